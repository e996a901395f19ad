// The phases of CSkipping's attempt: standing ready with its idles and
// blinks, the start, normal and fast skipping, the fall, the stop, the
// breathless animations and the finished state.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/devices/SoundDevice.h"
#include "engine/media/Sound.h"
#include "engine/media/Sprite.h"
#include "game/events/stationary/Skipping.h"

void CSkipping::TickReady() {
    // The start comes first: a player whose presses are waiting is never
    // defaulted in the same tick.
    if (m_nLevel > 0 || (m_nPresses > 0 && !m_bStarted)) {
        StartRun();
        return;
    }
    if (IsTimeUp()) {
        Finish();
        StartBreathless(m_nBLessCntY);
        return;
    }
    if (m_nStandingTime > kDefaultWait) {
        PlaySound(m_apSounds[SND_DEFAULTED]);
        m_bRunning = 0;
        m_nState = STATE_DISQUALIFIED;
        m_pOverlay = nullptr;
        m_fOverlayPos = -1.0f;
        return;
    }
    if (m_nStandingTime > kCrowdWait && !m_bAmbAPlayed) {
        m_bAmbAPlayed = 1;
        PlaySound(m_apSounds[SND_AMB_A]);
    }
    if (m_pOverlay) return;
    if (ChanceOf(m_fIdle0BlinkPsb, 5000.0f)) {
        StartOverlay(SPR_IDLE_BLINK);
    } else if (ChanceOf(m_fIdle1Psb, 5000.0f)) {
        m_nState = STATE_IDLE1;
        SetAnim(SPR_IDLE1_START);
        m_nRepeatsWanted = rand() % 4;
        m_nRepeatsDone = 0;
        m_bIdle = 1;
    } else if (ChanceOf(m_fIdle2Psb, 5000.0f)) {
        m_nState = STATE_IDLE2;
        SetAnim(SPR_IDLE2_START);
        m_nRepeatsWanted = rand() % 3;
        m_nRepeatsDone = 0;
        m_bIdle = 1;
    }
}

void CSkipping::TickSkipping(float s) {
    if (m_nLevel > 4) m_bFastReached = 1;
    unsigned int level = std::min(m_nLevel, static_cast<unsigned int>(LEVEL_COUNT));
    if (AdvanceLoop(s * m_afFps[level], "g_RS_Snd_FStep_Normal", RS_FSTEP, "g_RS_Snd_RopeN", RS_ROPE_N)) {
        int timeUp = IsTimeUp();
        if ((m_bFastReached && m_nLevel < 5) || m_nLevel == 0 || timeUp) {
            m_nState = STATE_STOP;
            SetAnim(SPR_ROPE_STOP);
            if (m_nLevel != 0) PlayRatingReaction();
            return;
        }
    }
    if (m_nLevel >= 9) {
        m_nState = STATE_FAST;
        SetAnim(SPR_ROPE_FAST);
        m_nFastTime = 0;
        // The excited crowd is started once per fast phase at most: its
        // channel is kept, and it is not stacked while it still plays.
        CSoundDevice* d = GetSounds();
        int playing = d && m_nAmbChannel >= 0 && m_apSounds[SND_AMB_E] && d->IsPlaying(m_nAmbChannel) &&
                      d->IsPlaying(m_apSounds[SND_AMB_E]);
        if (!playing) {
            m_nAmbChannel = PlaySound(m_apSounds[SND_AMB_E]);
            m_bAmbEPlayed = 1;
        }
    }
}

void CSkipping::TickFast(int64_t nElapsed, float s) {
    unsigned int level = std::min(m_nLevel, static_cast<unsigned int>(LEVEL_COUNT));
    AdvanceLoop(s * m_afFps[level], "g_RS_Snd_FStep_Fast", RS_FSTEP, "g_RS_Snd_RopeF", RS_ROPE_F);
    if (IsTimeUp()) {
        m_nState = STATE_STOP;
        SetAnim(SPR_ROPE_STOP);
        PlayRatingReaction();
        return;
    }
    if (m_nLevel <= 8) {
        // TGreenSave is in seconds, the fast time in microseconds.
        double green = static_cast<double>(GetVarFloat("g_RS_TGreenSave")) * 1000000.0;
        if (m_nFall == 0 && static_cast<double>(m_nFastTime) >= green) {
            m_nState = STATE_FALL;
            SetAnim(SPR_ROPE_FALL);
            m_bRunning = 0;
            m_bFell = 1;
            PlaySound(m_apSounds[SND_AMB_S]);
        } else {
            m_nState = STATE_SKIPPING;
            SetAnim(SPR_ROPE_CYCLE);
            if (m_nFall > 0) --m_nFall;
            m_nFastTime = 0;
        }
        return;
    }
    m_nFastTime += nElapsed;
}

void CSkipping::TickFall(float s) {
    float prev = m_fAnimPos;
    int ended = AdvanceOnce(s);
    if (IsCueCrossed(m_fAnimPos, prev, "g_RS_Snd_FallS")) PlayRope(RS_FALL_S);
    if (IsCueCrossed(m_fAnimPos, prev, "g_RS_Snd_FallI")) PlayRope(RS_FALL_I);
    if (!ended) return;
    // Hold the last frame; a sprite without frames keeps position 0.
    m_fAnimPos = static_cast<float>(std::max(0, FrameCount(m_pAnim) - 1));
    Finish();
    m_bFell = 1;
}

void CSkipping::TickStop(float s) {
    if (!AdvanceOnce(s)) return;
    if (m_bFastReached || IsTimeUp()) {
        Finish();
        StartBreathless(m_nBLessCntY);
    } else if (m_nBLessCntR > 0) {
        m_nState = STATE_BREATHLESS;
        StartBreathless(m_nBLessCntR);
    } else {
        // A new start needs a new press, as after the breathless pause.
        m_nPresses = 0;
        m_bStarted = 0;
        EnterReady(1);
    }
}

int CSkipping::AdvanceBreathless(float s, float fFps, int bWithStop) {
    if (IsAnim(SPR_BLESS_START)) {
        if (AdvanceOnce(s)) {
            SetAnim(m_nRepeatsDone < m_nRepeatsWanted ? SPR_BLESS_CYCLE : bWithStop ? SPR_BLESS_STOP : SPR_BLESS_CYCLE);
            if (IsAnim(SPR_BLESS_CYCLE) && m_nRepeatsDone >= m_nRepeatsWanted)
                m_fAnimPos = static_cast<float>(std::max(0, FrameCount(m_pAnim) - 1));
        }
        return 0;
    }
    if (IsAnim(SPR_BLESS_CYCLE)) {
        if (m_nRepeatsDone >= m_nRepeatsWanted) return 0;  // held on the last frame
        if (AdvanceLoop(s * fFps, "g_RS_Snd_BLess", RS_BLESS, nullptr, -1)) {
            ++m_nRepeatsDone;
            if (m_nRepeatsDone >= m_nRepeatsWanted) {
                if (bWithStop) SetAnim(SPR_BLESS_STOP);
                else m_fAnimPos = static_cast<float>(std::max(0, FrameCount(m_pAnim) - 1));
            }
        }
        return 0;
    }
    if (IsAnim(SPR_BLESS_STOP) && bWithStop) {
        int n = FrameCount(m_pAnim);
        if (n <= 0) return 1;
        m_fAnimPos += s * fFps;
        return m_fAnimPos >= static_cast<float>(n);
    }
    return 0;
}

void CSkipping::TickFinished(float s) {
    if (m_bFell) {
        if (!m_pOverlay && ChanceOf(m_fFallBlinkPsb, 5000.0f)) StartOverlay(SPR_ROPE_FALL_BLINK);
        return;
    }
    float fps = std::max(0.0f, m_fBLessVelY - static_cast<float>(m_nRepeatsDone) * m_fBLessDecY);
    AdvanceBreathless(s, fps, 0);
}

void CSkipping::TickBreathless(float s) {
    if (m_nLevel > 0) {
        m_nState = STATE_START;
        SetAnim(SPR_ROPE_START);
        m_nStandingTime = 0;
        return;
    }
    if (IsTimeUp()) {
        Finish();
        return;
    }
    // The rate falls with every cycle; at 0 or below the animation would
    // freeze (or run backwards into negative frames), so it never goes
    // below a slow, positive rate.
    float fps = std::max(kMinBreathlessFps, m_fBLessVelR - static_cast<float>(m_nRepeatsDone) * m_fBLessDecR);
    if (AdvanceBreathless(s, fps, 1)) {
        m_nPresses = 0;
        m_bStarted = 0;
        EnterReady(1);
    }
}

void CSkipping::TickIdle(float s, int nStart, int nCycle, int nStop, int nBlink, const char* szCue, int nSound,
                         float fBlinkPsb) {
    if (IsAnim(nStart)) {
        if (AdvanceOnce(s)) SetAnim(m_nRepeatsWanted > 0 ? nCycle : nStop);
    } else if (IsAnim(nCycle)) {
        if (AdvanceLoop(s * (m_pAnim ? m_pAnim->GetFPS() : 0.0f), szCue, nSound, nullptr, -1)) {
            ++m_nRepeatsDone;
            if (!m_pOverlay && ChanceOf(fBlinkPsb, 100.0f)) StartOverlay(nBlink);
            if (m_nRepeatsDone >= m_nRepeatsWanted) SetAnim(nStop);
        }
    } else if (AdvanceOnce(s)) {
        EnterReady(0);
    }
}

void CSkipping::TickOverlay(float s) {
    if (!m_pOverlay) return;
    int n = FrameCount(m_pOverlay);
    float prev = m_fOverlayPos;
    m_fOverlayPos += m_pOverlay->GetFPS() * s;
    if (IsCueCrossed(m_fOverlayPos, prev, "g_RS_Snd_Blink")) PlaySound(m_apSounds[SND_BLINK]);
    if (m_fOverlayPos >= static_cast<float>(n)) {
        m_pOverlay = nullptr;
        m_fOverlayPos = -1.0f;
    }
}
