// The speed-level machine, points and bonuses, ratings, training and kids
// adjustments, and the contest's tuning list.
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/core/NumberUtil.h"
#include "engine/devices/SoundDevice.h"
#include "game/contest/Contest.h"

namespace {

// "int" configuration values are the float truncated toward zero (NaN and
// infinities as 0, past the int range clamped); negative values wrap as the
// unsigned fields they land in.
unsigned int ToUnsigned(float f) { return static_cast<unsigned int>(EngineFloatToInt(f)); }

// Tuning values go into the list as whole thousandths, so 1.25 becomes 1250. Working in double
// keeps the product from losing digits before it is rounded.
int Milli(float v) { return EngineFloatToInt(std::floor(static_cast<double>(v) * 1000.0 + 0.5)); }
// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int Round(float v) { return EngineFloatToInt(std::floor(static_cast<double>(v) + 0.5)); }

}  // namespace

// Keys count from 01 but the array from 0, so m_afFMin[k - 1] is the rate, in presses per second,
// that level k asks for.
void CContest::ReadFMin(const char* szPrefix) {
    char key[64];
    for (int k = 1; k <= LEVEL_COUNT; ++k) {
        snprintf(key, sizeof key, "g_%s_FMin%02d", szPrefix, k);
        m_afFMin[k - 1] = GetVarFloat(key);
    }
}

// Overwrites the thresholds, points and pulses that ApplyTraining and ApplyKidsMode adjust in
// place, so it has to run before them; a later call would undo their changes.
void CContest::ReadTables(const char* szPrefix) {
    char key[64];
    snprintf(key, sizeof key, "g_%s_Fall", szPrefix);
    m_nFall = EngineFloatToInt(GetVarFloat(key));
    ReadFMin(szPrefix);
    for (int k = 1; k <= LEVEL_COUNT; ++k) {
        snprintf(key, sizeof key, "g_%s_SMin%02d", szPrefix, k);
        m_anSMin[k - 1] = ToUnsigned(GetVarFloat(key));
        snprintf(key, sizeof key, "g_%s_SMax%02d", szPrefix, k);
        m_anSMax[k - 1] = ToUnsigned(GetVarFloat(key));
        snprintf(key, sizeof key, "g_%s_FPen%02d", szPrefix, k);
        m_afFPen[k - 1] = GetVarFloat(key);
        snprintf(key, sizeof key, "g_%s_TDwn%02d", szPrefix, k);
        m_afTDwn[k - 1] = GetVarFloat(key);
        snprintf(key, sizeof key, "g_%s_Score%02d", szPrefix, k);
        m_anScore[k - 1] = ToUnsigned(GetVarFloat(key));
    }
    snprintf(key, sizeof key, "g_%s_ScoreDiffFac", szPrefix);
    m_fScoreDiffFac = GetVarFloat(key);
    for (int g = 0; g < 3; ++g) {
        snprintf(key, sizeof key, "g_%s_Score_SIA%d", szPrefix, g);
        m_anSIA[g] = ToUnsigned(GetVarFloat(key));
        snprintf(key, sizeof key, "g_%s_Score_SIA%d_Time", szPrefix, g);
        m_afSIATime[g] = GetVarFloat(key);
    }
    snprintf(key, sizeof key, "g_%s_ScoreFair", szPrefix);
    m_nScoreFair = ToUnsigned(GetVarFloat(key));
    snprintf(key, sizeof key, "g_%s_ScoreGood", szPrefix);
    m_nScoreGood = ToUnsigned(GetVarFloat(key));
    // One entry more than the other tables, because level 0 has a pulse too.
    for (int l = 0; l <= LEVEL_COUNT; ++l) {
        snprintf(key, sizeof key, "g_%s_Pulse%02d", szPrefix, l);
        m_afPulse[l] = GetVarFloat(key);
    }
    snprintf(key, sizeof key, "g_%s_PulseAcc", szPrefix);
    m_fPulseAcc = GetVarFloat(key);
    snprintf(key, sizeof key, "g_%s_PulseDec", szPrefix);
    m_fPulseDec = GetVarFloat(key);
    // Negative or broken values mean off.
    snprintf(key, sizeof key, "g_%s_PulseRate", szPrefix);
    m_fPulseRate = GetVarFloat(key);
    // The negated comparison also catches NaN; infinity passes it and needs the second test.
    if (!(m_fPulseRate > 0.0f) || !std::isfinite(m_fPulseRate)) m_fPulseRate = 0.0f;
    snprintf(key, sizeof key, "g_%s_ScoreRateMax", szPrefix);
    m_fScoreRateMax = GetVarFloat(key);
    if (!(m_fScoreRateMax > 0.0f) || !std::isfinite(m_fScoreRateMax)) m_fScoreRateMax = 0.0f;
}

float CContest::GetPulseTarget() const {
    float target = m_afPulse[m_nLevel <= static_cast<unsigned>(LEVEL_COUNT) ? m_nLevel : static_cast<unsigned>(LEVEL_COUNT)];
    // Hammering beyond the top level's rate costs breath, not only speed.
    float over = m_fRate - m_afFMin[LEVEL_COUNT - 1];
    // With a top threshold of 10, a rate of 12 and a pulse rate of 0.1, the target rises by 0.2.
    if (m_fPulseRate > 0.0f && over > 0.0f) target += over * m_fPulseRate;
    return target;
}

void CContest::ReadTextRows(const char* szPrefix) {
    // The names must stay in the order of the TXT_ constants, since DrawRow looks up its height by
    // that index.
    static const char* const kRows[TXT_COUNT] = {"Sport",       "Name",     "Finished", "RangeTime", "Disqualified",
                                                 "Blackout",    "Result",   "Bonus",    "Try"};
    char key[64];
    for (int i = 0; i < TXT_COUNT; ++i) {
        snprintf(key, sizeof key, "g_%s_TxtY%s", szPrefix, kRows[i]);
        m_afTxtY[i] = GetVarFloat(key);
    }
}

// Counts the thresholds met from the bottom up and stops at the first one missed, so they have to
// ascend: with 3, 4 and 5, a rate of 4.5 gives 2.
unsigned int CContest::GetRateLevel(float fRate) const {
    unsigned int r = 0;
    while (r < LEVEL_COUNT && fRate >= m_afFMin[r]) ++r;
    return r;
}

// Works in a fixed order: first the rate, then at most one level up or down, then the bonus
// timers, then the points for a new press, which use the level just reached. nElapsed is in
// microseconds.
void CContest::EvaluateRhythm(int64_t nElapsed) {
    bool newPress = false;
    if (m_nPresses <= 1) {
        // The first press only marks the time: no rate, no points.
        if (m_nLastPress > m_nPrevPress) m_nPrevPress = m_nLastPress;
    } else if (m_nLastPress > m_nPrevPress) {
        int64_t interval = m_nLastPress - m_nPrevPress;
        m_nPrevPress = m_nLastPress;
        // The interval is above 0 by the test that led here. Presses 200000 microseconds apart
        // give a rate of 5.0.
        m_fRate = 1000000.0f / static_cast<float>(interval);
        newPress = true;
    } else if (m_nClock > m_nPrevPress) {
        // With no new press the rate can only sink, to what a press right now would give. After a
        // rate of 5.0 it holds for 200000 microseconds and is down to 2.5 at 400000.
        float sinking = 1000000.0f / static_cast<float>(m_nClock - m_nPrevPress);
        if (sinking < m_fRate) m_fRate = sinking;
    }

    if (m_nPresses > 1 || newPress) {
        unsigned int L = m_nLevel;
        if (L < LEVEL_COUNT && m_fRate >= m_afFMin[L]) {
            // Leaving level 0 takes only the rate; higher up, m_anSMin presses must first have
            // been counted at the present level.
            if (L == 0 || m_nLevelHits >= m_anSMin[L - 1]) {
                ++m_nLevel;
                m_nLevelHits = 0;
            } else if (newPress) {
                ++m_nLevelHits;
            }
        } else if (L >= 2 && m_fRate >= m_afFMin[L - 1] && m_nLevelHits < m_anSMax[L - 1]) {
            // A rate that holds the level but does not reach the next is good for m_anSMax
            // presses. Once they are used up, the drop timer below runs even though the rate still
            // holds.
            if (newPress) ++m_nLevelHits;
        } else if (L > 0) {
            if (static_cast<double>(m_nDropTimer) > m_afTDwn[L - 1] * 1000000.0) {
                // Losing level L raises the thresholds of L and all levels above it, so winning it
                // back takes a faster rhythm. The rises add up until ResetForNextAttempt puts back
                // the values KeepFMin stored.
                for (unsigned int k = L; k <= LEVEL_COUNT; ++k) m_afFMin[k - 1] += m_afFPen[k - 1];
                --m_nLevel;
                m_nLevelHits = 0;
                m_nDropTimer = 0;
            } else {
                // The time adds up over separate lapses: a recovered rhythm pauses the timer but
                // does not clear it.
                m_nDropTimer += nElapsed;
            }
        }
    }

    unsigned int L = m_nLevel;
    // Levels 1 to 4 are group 0, 5 to 8 group 1 and 9 to 12 group 2. At level 0 the unsigned
    // subtraction wraps, so the next line sets -1 instead.
    int group = static_cast<int>((L - 1u) / 4u);
    if (L == 0) group = -1;
    // Bonus time counts only while the level stays within one group; moving between levels 5 and 8
    // keeps it, falling to 4 clears it.
    if (group != ms_nPrevGroup) {
        for (float& t : m_afSIATimer) t = 0.0f;
        ms_nPrevGroup = group;
    }
    if (L == 0) return;
    m_afSIATimer[group] += static_cast<float>(nElapsed) * 0.000001f;
    for (int g = 0; g < 3; ++g) {
        // The timer restarts after each award, so staying in the group earns the bonus again. A
        // bonus worth 0 points is off.
        if (m_afSIATimer[g] >= m_afSIATime[g] && m_anSIA[g] > 0) {
            AddScore(m_anSIA[g]);
            m_afSIATimer[g] = 0.0f;
            m_fBonusTimer = 1.0f;
            m_nBonusIndex = g;
            PlaySound(m_apSounds[SND_BONUS]);
        }
    }
    if (newPress) {
        unsigned int R = GetRateLevel(m_fRate);
        int diff = static_cast<int>(L) - static_cast<int>(R);
        if (diff < 0) diff = -diff;
        // A press earns most when its rate matches the level. At level 5 worth 100, with a factor
        // of 10 and a rate worth level 7, it earns 100 - 20 = 80.
        double full = static_cast<double>(m_anScore[L - 1]) - static_cast<double>(diff) * m_fScoreDiffFac;
        // Above the cap every press earns its share of the cap's points per
        // second, so tapping faster than that pays no more.
        if (m_fScoreRateMax > 0.0f && m_fRate > m_fScoreRateMax) full *= static_cast<double>(m_fScoreRateMax / m_fRate);
        int points = EngineFloatToInt(full);
        // A large difference can push the result below zero, which as an unsigned number would be
        // a huge gain.
        if (points > 0) AddScore(static_cast<unsigned int>(points));
    }
}

// Both limits are exclusive: a score equal to m_nScoreGood is still class 1.
int CContest::GetRatingClass(unsigned int nScore) const {
    if (nScore > m_nScoreGood) return 2;
    if (nScore > m_nScoreFair) return 1;
    return 0;
}

const char* CContest::GetRatingText(unsigned int nScore) {
    static const char* const kCount[3] = {"g_RatingsBad", "g_RatingsFair", "g_RatingsGood"};
    static const char* const kFormat[3] = {"game_rating_bad%02d", "game_rating_fair%02d", "game_rating_good%02d"};
    static const char* const kKidsFormat[3] = {"game_rating_kids_bad%02d", "game_rating_kids_fair%02d",
                                               "game_rating_kids_good%02d"};
    int c = GetRatingClass(nScore);
    int n = EngineFloatToInt(GetVarFloat(kCount[c]));
    // A count below 1 would divide by zero: it means the class has one text.
    if (n < 1) n = 1;
    // Texts are numbered from 00, so a count of 3 in the middle class picks between
    // game_rating_fair00 and game_rating_fair02.
    int i = rand() % n;
    char key[64];
    snprintf(key, sizeof key, IsKidsEdition() ? kKidsFormat[c] : kFormat[c], i);
    return FindText(key);
}

void CContest::PlayRatingReaction() {
    static const int kReaction[3] = {SND_AMB_RB, SND_AMB_RN, SND_AMB_RG};
    // Uses the same class as the rating text, so the sound and the words agree.
    PlaySound(m_apSounds[kReaction[GetRatingClass(m_nScore)]]);
}

int CContest::GetTrainingMedal() {
    float points = static_cast<float>(static_cast<unsigned int>(GetTrainingPoints()));
    // The highest medal is tested first and a threshold counts as met when equalled.
    if (GetVarFloat("g_TrainThresholdGold") <= points) return 3;
    if (GetVarFloat("g_TrainThresholdSilver") <= points) return 2;
    if (GetVarFloat("g_TrainThresholdBronze") <= points) return 1;
    return 0;
}

void CContest::ApplyTraining() {
    int G = EngineFloatToInt(GetVarFloat("g_TrainThresholdGold"));
    int S = EngineFloatToInt(GetVarFloat("g_TrainThresholdSilver"));
    int B = EngineFloatToInt(GetVarFloat("g_TrainThresholdBronze"));
    int p = GetTrainingPoints();
    int64_t n = static_cast<int64_t>(G) - p;
    if (n < 0) n = 0;
    float incSilver = GetVarFloat("g_TrainIncrementSilver");
    float incBronze = GetVarFloat("g_TrainIncrementBronze");
    float incNone = GetVarFloat("g_TrainIncrementNoMedal");
    float sum = 0.0f;
    for (int64_t i = 0; i < n; ++i) {
        // Walks the points still missing for gold from the top down, each priced by the medal band
        // it lies in. With thresholds 100, 60 and 30 and 50 points, 50 are missing: 40 at the
        // silver increment and 10 at the bronze one.
        if (i < static_cast<int64_t>(G) - S) sum += incSilver;
        else if (i < static_cast<int64_t>(G) - B) sum += incBronze;
        else sum += incNone;
    }
    float mul = GetTrainingMultiplier();
    // At gold or above the sum is 0 and only the multiplier acts. The change is made in place, so
    // a second call would add it again.
    for (float& v : m_afPulse) v = v * mul + sum;
    if (GetVarFloat("g_TrainThresholdGold") <= static_cast<float>(p)) m_bBlackoutEnabled = 0;
}

void CContest::ApplyKidsMode() {
    if (!IsKidsEdition()) return;
    for (int i = 0; i < LEVEL_COUNT; ++i) {
        // Also in place, so it may run only once per reading of the tables. KeepFMin has to come
        // after it, or the next attempt would get the unlowered thresholds back.
        m_afFMin[i] -= 2.0f;
        m_anScore[i] >>= 1;
        m_afPulse[i] -= 2.0f;
    }
    m_bBlackoutEnabled = 0;
}

// The list holds bare numbers without names, so a value is known only by its position: adding or
// moving a line shifts all that follow.
void CContest::AppendBaseParams() {
    for (unsigned int v : m_anSMin) m_anParams.Append(static_cast<int>(v));
    for (unsigned int v : m_anSMax) m_anParams.Append(static_cast<int>(v));
    for (float v : m_afFPen) m_anParams.Append(Milli(v));
    for (float v : m_afTDwn) m_anParams.Append(Milli(v));
    for (unsigned int v : m_anScore) m_anParams.Append(static_cast<int>(v));
    m_anParams.Append(Milli(m_fScoreDiffFac));
    for (int g = 0; g < 3; ++g) m_anParams.Append(static_cast<int>(m_anSIA[g]));
    for (int g = 0; g < 3; ++g) m_anParams.Append(Milli(m_afSIATime[g]));
    m_anParams.Append(Milli(m_fPulseAcc));
    m_anParams.Append(Milli(m_fPulseDec));
    for (const char* k : {"g_TrainThresholdGold", "g_TrainThresholdSilver", "g_TrainThresholdBronze"})
        m_anParams.Append(Round(GetVarFloat(k)));
    for (const char* k : {"g_TrainIncrementSilver", "g_TrainIncrementBronze", "g_TrainIncrementNoMedal",
                          "g_TrainBlackoutPulse", "g_TrainMultiplierMin", "g_TrainMultiplierMax"})
        m_anParams.Append(Milli(GetVarFloat(k)));
    for (const char* k : {"g_TrainIncrementScoreGold", "g_TrainIncrementScoreSilver", "g_TrainIncrementScoreBronze",
                          "g_TrainIncrementScoreNoMedal"})
        m_anParams.Append(Round(GetVarFloat(k)));
}
