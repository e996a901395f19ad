// CSportTable: the seven sports by sport index (the order single-player and
// multiplayer games play them in). One row holds everything the game keys
// by sport: the event's class name, its configuration file, its prefix (in
// configuration keys and file names), its upload code, its menu text and
// the folder of its pictures and sounds. The event's top display and key
// help are "Data/Surfaces/<folder>/<prefix>_Display_T.spr" and "..._Keys.spr".
//
// Classes are looked up in the registry by name on first use and kept; tests
// may put other classes in their place.
#pragma once

class CClass;

class CSportTable {
public:
    enum { SPORT_COUNT = 7 };
    enum { SPORT_ROPE, SPORT_WEIGHT, SPORT_SPRINT, SPORT_HURDLE, SPORT_JUMP, SPORT_JAVELIN, SPORT_HAMMER };

    struct Sport {
        const char* szClassName;   // "CSprint"
        const char* szConfigFile;  // "data/Sprint.cfg"
        const char* szPrefix;      // "SP": g_SP_... keys, SP_... files
        const char* szUploadCode;  // "SP"
        const char* szMenuText;    // "menu_sports_sprint"
        const char* szFolder;      // "Sprint": Data/Surfaces/Sprint, Data/Sounds/Sprint
    };

    // Row nSport; null outside 0 to 6.
    static const Sport* Get(int nSport);
    // Sport index of a class (-1 for any other or null), and back (null
    // outside 0 to 6 or when the class is not registered).
    static int IndexOf(CClass* pClass);
    static CClass* ClassOf(int nSport);
    // Replaces the sport classes (null restores the registered ones); for tests.
    static void StaticSetClasses(CClass* const apClasses[SPORT_COUNT]);
    // The path of an event's top display or key help: szWhat "Display_T" or
    // "Keys". 0 when nSport is outside the table or the buffer is too small.
    static int DisplaySpritePath(char* szBuf, unsigned int nSize, int nSport, const char* szWhat);
};
