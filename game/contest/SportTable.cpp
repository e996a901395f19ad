/*
 * Translates between a sport index, its row of constant names and the class that runs the event.
 * Class pointers come from the registry or, once StaticSetClasses has been given an array, from
 * the override; ClassOf alone makes that choice, so IndexOf, which searches through it, follows an
 * override too. DisplaySpritePath builds a file path from the same rows.
 */
#include "game/contest/SportTable.h"

#include <cstdio>

#include "engine/core/Class.h"

namespace {

const CSportTable::Sport kSports[CSportTable::SPORT_COUNT] = {
    {"CSkipping", "data/rope.cfg", "RS", "RS", "menu_sports_rope", "Rope"},
    {"CWeightlifting", "data/Weight.cfg", "WL", "WL", "menu_sports_weight", "Weight"},
    {"CSprint", "data/Sprint.cfg", "SP", "SP", "menu_sports_sprint", "Sprint"},
    {"CHurdleRace", "data/Hurdle.cfg", "HR", "HR", "menu_sports_hurdle", "Hurdle"},
    {"CLongJump", "data/Jump.cfg", "JU", "JU", "menu_sports_jump", "Jump"},
    {"CJavelin", "data/Javelin.cfg", "JA", "JA", "menu_sports_javelin", "Javelin"},
    {"CShotput", "data/hammer.cfg", "HA", "HA", "menu_sports_hammer", "Hammer"},
};

CClass* g_apOverride[CSportTable::SPORT_COUNT];
int g_bOverride = 0;

}  // namespace

const CSportTable::Sport* CSportTable::Get(int nSport) {
    return nSport >= 0 && nSport < SPORT_COUNT ? &kSports[nSport] : nullptr;
}

CClass* CSportTable::ClassOf(int nSport) {
    if (nSport < 0 || nSport >= SPORT_COUNT) return nullptr;
    // An override wins even where its entry is null; the registry is not asked then.
    if (g_bOverride) return g_apOverride[nSport];
    // Class records are static and live as long as the program; the lookup
    // by name walks the registry, so a found class is kept (the contests ask
    // for their sport index every frame).
    static CClass* s_apFound[SPORT_COUNT];
    // A failed lookup stays null and is tried again on the next call.
    if (!s_apFound[nSport]) s_apFound[nSport] = CClass::StaticFindClass(kSports[nSport].szClassName);
    return s_apFound[nSport];
}

int CSportTable::IndexOf(CClass* pClass) {
    // Without this, null would match the first sport whose class is not found.
    if (!pClass) return -1;
    for (int i = 0; i < SPORT_COUNT; ++i)
        if (ClassOf(i) == pClass) return i;
    return -1;
}

void CSportTable::StaticSetClasses(CClass* const apClasses[SPORT_COUNT]) {
    g_bOverride = apClasses != nullptr;
    for (int i = 0; i < SPORT_COUNT; ++i) g_apOverride[i] = apClasses ? apClasses[i] : nullptr;
}

int CSportTable::DisplaySpritePath(char* szBuf, unsigned int nSize, int nSport, const char* szWhat) {
    const Sport* s = Get(nSport);
    if (!s || !szBuf || !szWhat) return 0;
    int n = snprintf(szBuf, nSize, "Data/Surfaces/%s/%s_%s.spr", s->szFolder, s->szPrefix, szWhat);
    // snprintf returns the full length without the terminator: a path of 30 characters needs nSize
    // 31.
    return n > 0 && static_cast<unsigned int>(n) < nSize;
}
