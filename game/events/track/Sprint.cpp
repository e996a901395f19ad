/*
 * Sets up the sprint on the shared run-up base and supplies only its scene, resources and result.
 * The constructor fills the hooks the base reads, Init loads the pictures and sounds, and OnDraw
 * hands the four scene resources to the base's drawing. No tick code is needed here, since the
 * phases run in the base under the state numbers given to m_States.
 */
#include "game/events/track/Sprint.h"

#include "engine/devices/SoundDevice.h"
#include "game/contest/SportTable.h"

ENGINE_IMPLEMENT_CLASS(CSprint, CContest)

CSprint::CSprint() : m_pBackground(nullptr), m_pGrass(nullptr), m_pTrackTiles(nullptr), m_pTrackMap(nullptr) {
    m_nSport = CSportTable::SPORT_SPRINT;
    m_States = {STATE_MARKS, STATE_GUN, STATE_RUNNING, STATE_FALSESTART, STATE_IDLE};
    m_fFinishOffset = 50.0f;
    m_szIdleSound = "Data/Sounds/Sprint/SP_Idle1.ogg";
    m_bShowTime = 1;
}

CSprint::~CSprint() {}

// The base goes first, and any failed load returns 0 at once, so the ambient loop starts only when
// everything is loaded.
int CSprint::Init(CContestHost* pGame) {
    if (!CRunUpEvent::Init(pGame)) return 0;
    const Load aScene[] = {{0.1f, "Data/Surfaces/Run/Grass.tga", &m_pGrass},
                           {-1.0f, "Data/Surfaces/Run/Track.tga", &m_pBackground},
                           {0.2f, "Track_Tiles", &m_pTrackTiles},
                           {-1.0f, "Track", &m_pTrackMap}};
    if (!LoadResources(aScene, sizeof aScene / sizeof aScene[0])) return 0;
    if (!LoadRunUpSprites(0.3f, 0.4f, 0.5f, 0.6f)) return 0;
    ShowProgress(0.7f);
    if (!LoadDisplaySprites()) return 0;
    if (!LoadRunUpSounds(0.8f, 0.9f)) return 0;
    PlaySound(m_apSounds[SND_AMB_N], CSoundDevice::PLAY_LOOP);
    m_nAmbChannel = -1;
    return 1;
}

void CSprint::Exit() {
    m_nResult = m_nClock;
    static const Tuning kTuning[] = {{"GoMinTime", 1000.0f, 0, -1},     {"GoMaxTime", 1000.0f, 0, -1},
                                     {"DistanceAdd", 1000.0f, 0, -1},   {"DistanceFac", 1000.0f, 0, -1},
                                     {"FinishDistance", 1000.0f, 0, -1}, {"FMin%02d", 1000.0f, 1, LEVEL_COUNT},
                                     {"Pulse%02d", 1000.0f, 0, LEVEL_COUNT}};
    AppendTuning(kTuning, sizeof kTuning / sizeof kTuning[0]);
    CRunUpEvent::Exit();
    LogOutcome("Sprint", "time", " us", "false starts", m_nTry);
}

// The contest base draws last, so its display lies over the scene and texts.
void CSprint::OnDraw(const CApplication::Frame& frame) {
    DrawTrackScene(m_pBackground, m_pGrass, m_pTrackTiles, m_pTrackMap);
    DrawStartTexts();
    CContest::OnDraw(frame);
}
