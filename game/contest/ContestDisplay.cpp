// The head-up display every event shares, drawn over the event's scene.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/NumberUtil.h"
#include "engine/devices/RenderDevice.h"
#include "engine/media/Font.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "game/contest/Contest.h"
#include "game/contest/SportTable.h"
#include "game/contest/TextFormat.h"

namespace {
const unsigned kFlagsLeft = CContest::TEXT_LEFT_TOP;
const unsigned kFlagsCentred = CContest::TEXT_CENTRED;
const unsigned kFlagsCentredOne = CContest::TEXT_CENTRED_ONE;
const unsigned kFlagsCentredMulti = CContest::TEXT_CENTRED_MULTI;
const int kScreenW = 800, kScreenH = 600;
// Just below the key help's panel (y 380 to 510).
const int kKeyNamesY = 508;
}  // namespace

// Adds up the rectangle widths of the letters the font has; a letter it lacks adds nothing.
// Counting stops at nLength or at the terminator, whichever comes first, so FitWholeLetters can
// measure one letter by passing 1.
int CContest::GetTextWidth(CFont* pFont, const char* szText, unsigned int nLength) {
    if (!pFont || !szText || !nLength) return 0;
    int w = 0;
    CFont::FindChar fc;
    for (unsigned i = 0; i < nLength && szText[i]; ++i)
        if (pFont->FindCharacter(static_cast<unsigned char>(szText[i]), &fc)) w += fc.rect.right - fc.rect.left;
    return w;
}

// nClock is in microseconds and is cut, not rounded: 83456789 gives s = 83 and h = 8345 % 100 =
// 45, so the text is "01:23.45".
void CContest::FormatClock(char* szBuf, unsigned int nSize, int64_t nClock, int bJudged) {
    // One microsecond short of 100 minutes; from there the minutes would need a third digit. This
    // test comes first, so a clock that far on shows the limit even when bJudged is set.
    if (nClock >= 5999999999LL) {
        snprintf(szBuf, nSize, "99:59.99");
    } else if (bJudged) {
        snprintf(szBuf, nSize, "--:--.--");
    } else {
        int64_t s = static_cast<int64_t>(static_cast<double>(nClock) * 0.000001);
        int64_t h = static_cast<int64_t>(static_cast<double>(nClock) * 0.0001) % 100;
        snprintf(szBuf, nSize, "%02d:%02d.%02d", static_cast<int>(s / 60), static_cast<int>(s % 60),
                 static_cast<int>(h));
    }
}

int CContest::GetPowerbarFrame(unsigned int i, unsigned int nLevel) {
    // Has to match the x that OnDraw gives the same bar. Bars 0 to 3 fall in group 0, 4 to 7 in
    // group 1 and the rest in group 2. Frames 3 to 5 are the same groups for bars past the level:
    // bar 5 at level 4 has x = 397, group 1, so frame 4.
    int x = 247 + 30 * static_cast<int>(i);
    int group = x < 367 ? 0 : x < 487 ? 1 : 2;
    return i < nLevel ? group : group + 3;
}

// Here a frame's hot spot is its place on the screen, whereas DrawFrame subtracts it from a given
// position. A negative nFrame draws all the sprite's frames in order.
void CContest::DrawInPlace(CSprite* pSprite, int nFrame, unsigned int nFlags) {
    CRenderDevice* r = GetRenderer();
    if (!pSprite || !r) return;
    int first = nFrame < 0 ? 0 : nFrame, last = nFrame < 0 ? pSprite->GetFrameCount() : nFrame + 1;
    // A frame the sprite does not have is skipped.
    if (last > pSprite->GetFrameCount()) return;
    for (int i = first; i < last; ++i) {
        CSprite::Frame* f = pSprite->GetFrame(static_cast<unsigned>(i));
        r->DrawSurface(f->nHotSpotX, f->nHotSpotY, pSprite->GetSurface(f->nSurface), nFlags, &f->rect);
    }
}

// Finds the unbroken run of letters that lie wholly inside a box nBox wide when the text starts at
// nOffset, and returns the x of the first. With letters 10 wide, offset -15 and box 140, letters 0
// and 1 start at -15 and -5 and are skipped; the run starts with letter 2 at x = 5 and has 13
// letters.
int CContest::FitWholeLetters(CFont* pFont, const char* szText, int nOffset, int nBox, int* pnFirst, int* pnCount) {
    *pnFirst = 0;
    *pnCount = 0;
    if (!pFont || !szText) return 0;
    int x = nOffset, nStartX = 0;
    for (int i = 0; szText[i]; ++i) {
        int w = GetTextWidth(pFont, szText + i, 1);
        if (x >= 0 && x + w <= nBox) {
            if (*pnCount == 0) {
                *pnFirst = i;
                nStartX = x;
            }
            ++*pnCount;
        } else if (*pnCount > 0) {
            // The run has to stay unbroken, because the caller draws it as one piece from *pnFirst
            // for *pnCount letters.
            break;
        }
        x += w;
    }
    return nStartX;
}

// Null text draws nothing, so callers can pass the result of FindText or an unset note straight
// in.
void CContest::DrawTextAt(CFont* pFont, const char* szText, int l, int t, int rgt, int b, unsigned int nFlags,
                          int nOffsetX) {
    CRenderDevice* r = GetRenderer();
    if (!r || !pFont || !szText) return;
    RECT rc = {l, t, rgt, b};
    POINT off = {nOffsetX, 0};
    r->DrawText(szText, static_cast<unsigned>(strlen(szText)), pFont, &rc, nFlags, &off);
}

// The keys the player bound, under the key help's pictures (which show the
// default keys): pad buttons once the last press came from a pad.
void CContest::DrawKeyNames() {
    const char* szFormat = FindText("game_keys_hint");
    if (!m_pGame || !szFormat) return;
    char aszKeys[3][96];
    const int anActions[3] = {CContestHost::KEYS_START, CContestHost::KEYS_RHYTHM_LEFT, CContestHost::KEYS_RHYTHM_RIGHT};
    // One action without a description drops the whole line, since the format needs all three
    // names. The host's default DescribeKeys returns null, so such a host shows no line.
    for (int i = 0; i < 3; ++i)
        if (!m_pGame->DescribeKeys(anActions[i], aszKeys[i], sizeof aszKeys[i])) return;
    char szLine[400];
    FormatText(szLine, sizeof szLine, szFormat, "sss", aszKeys[0], aszKeys[1], aszKeys[2]);
    DrawTextAt(GetFont(CContestHost::FONT_NORMAL), szLine, 0, kKeyNamesY, kScreenW, kScreenH, kFlagsCentredOne);
}

void CContest::DrawRow(CFont* pFont, const char* szText, int nRow, unsigned int nFlags) {
    DrawTextAt(pFont, szText, 0, EngineFloatToInt(m_afTxtY[nRow]), kScreenW, kScreenH, nFlags);
}

void CContest::OnDraw(const CApplication::Frame& frame) {
    // Below zero a clock counts draws, not microseconds: each call brings it one nearer to 0,
    // however long the frame took.
    if (m_nClock < 0) ++m_nClock;
    if (m_nPhaseClock < 0) ++m_nPhaseClock;
    float dt = frame.fElapsed;
    CRenderDevice* r = GetRenderer();
    CFont* fNormal = GetFont(0);
    CFont* fMsg = GetFont(1);
    CFont* fScore = GetFont(2);
    char buf[256];

    if (r) {
        r->DrawRect(0, 0, 800, 20, r->ColorToBBColor(0x000000));
        r->DrawRect(0, 20, 800, 27, r->ColorToBBColor(0x5D2200));
        r->DrawRect(0, 47, 800, 15, r->ColorToBBColor(0x963802));
        r->DrawRect(0, 62, 800, 3, r->ColorToBBColor(0x5D2200));
    }
    DrawInPlace(m_pDisplayT, -1, 0);

    if (m_bShowTime) {
        FormatClock(buf, sizeof buf, m_nClock, m_nState == STATE_VERDICT);
        DrawTextAt(fScore, buf, 11, 26, kScreenW, kScreenH, kFlagsLeft);
    }
    if (m_bShowRanges) {
        static const int kX[3] = {11, 185, 360};
        for (int i = 0; i < 3; ++i) {
            // A negative range has no value yet and shows as dashes.
            if (m_afRange[i] >= 0) snprintf(buf, sizeof buf, "%02.02f", m_afRange[i]);
            else snprintf(buf, sizeof buf, "--.--");
            DrawTextAt(fScore, buf, kX[i], 26, kScreenW, kScreenH, kFlagsLeft);
        }
    }
    snprintf(buf, sizeof buf, "%06u", m_nScore == 0xFFFFFFFFu ? 0u : m_nScore);
    DrawTextAt(fScore, buf, 605, 26, kScreenW, kScreenH, kFlagsLeft);

    if (r) r->DrawRect(0, 535, 800, 65, 0);
    DrawInPlace(m_pDisplayB, -1, 0);

    const char* name = GetPlayerName();
    int w = GetTextWidth(fNormal, name, static_cast<unsigned>(strlen(name)));
    int offset = 0;
    if (w > 140) {
        double t = static_cast<double>(frame.nTime) * 0.000001;
        // The sine plus 1 runs from 0 to 2, so the name slides between its two ends and back. At w
        // = 200 the half excess is 30 and the offset moves between 0 and -60, where the name's end
        // meets the box's edge at 140.
        offset = -static_cast<int>(std::floor((std::sin(t) + 1.0) * static_cast<double>((w - 140) >> 1)));
    }
    // A letter half past the box's edge is not drawn at all rather than cut.
    int nFirst = 0, nCount = 0;
    int x = FitWholeLetters(fNormal, name, offset, 140, &nFirst, &nCount);
    if (r && fNormal && nCount > 0) {
        // The name's box starts at x = 100 and is 140 wide, hence the right edge at 240.
        RECT rc = {100 + x, 554, 240, 600};
        r->DrawText(name + nFirst, static_cast<unsigned>(nCount), fNormal, &rc, kFlagsLeft, nullptr);
    }

    // The head waits below its place until the clock has left its negative count, then rises 300
    // pixels a second and stops at offset 0.
    if (m_nClock >= 0 && m_fHeadOffset > 0) {
        m_fHeadOffset -= dt * 300.0f;
        if (m_fHeadOffset < 0) m_fHeadOffset = 0;
    }
    if (r && m_pHead) r->DrawSurface(0, EngineFloatToInt(m_fHeadOffset) + 518, m_pHead, CRenderDevice::DRAW_COLORKEY, nullptr);

    if (m_bRunning && !m_bPulseHeld) {
        float target = GetPulseTarget();
        // The pulse moves toward its target by a set amount per second; fmin and fmax stop it on
        // the target, so it does not swing around it.
        if (target > m_fPulse) m_fPulse = std::fmin(target, m_fPulse + m_fPulseAcc * dt);
        else m_fPulse = std::fmax(target, m_fPulse - m_fPulseDec * dt);
        // fmod, not a loop: a huge pulse from damaged data would never
        // step the phase back below 2 in float.
        m_fHeartPhase = std::fmod(m_fHeartPhase + m_fPulse * dt, 2.0f);
        // Written as a negated test so that NaN, which fmod returns for an infinite pulse, also
        // resets the phase.
        if (!(m_fHeartPhase >= 0.0f)) m_fHeartPhase = 0.0f;
    }
    int heartFrame = EngineFloatToInt(m_fHeartPhase);
    DrawInPlace(m_pHearts, heartFrame < 0 ? 0 : heartFrame, 0);
    // One heartbeat is a phase of 2, so a pulse of 2.0 is one beat a second, and times 30 it reads
    // "060" beats a minute.
    snprintf(buf, sizeof buf, "%03d", EngineFloatToInt(m_fPulse * 30.0f));
    DrawTextAt(fNormal, buf, 740, 554, kScreenW, kScreenH, kFlagsLeft);

    if (GetGameMode() != CContestHost::MODE_MULTIPLAYER) DrawInPlace(m_pMedals, GetTrainingMedal(), 0);

    unsigned int R = GetRateLevel(m_fRate);
    // Draws up to the higher of the level and the level the present rate would merit. At level 3
    // with a rate worth 5, bars 0 to 2 use the reached frames and bars 3 and 4 the others.
    for (unsigned int i = 0; i < R || i < m_nLevel; ++i) {
        int x = 247 + 30 * static_cast<int>(i);
        int f = GetPowerbarFrame(i, m_nLevel);
        if (r && m_pPowerbar && f < m_pPowerbar->GetFrameCount()) {
            CSprite::Frame* fr = m_pPowerbar->GetFrame(static_cast<unsigned>(f));
            r->DrawSurface(x, 554, m_pPowerbar->GetSurface(fr->nSurface), 0, &fr->rect);
        }
    }

    if (m_nBonusIndex >= 0 && m_nState != STATE_FINISHED) {
        if (m_fBonusTimer >= 0) {
            // Index 3 is an event's own bonus (the hurdle race's three clean
            // hurdles), with a text of its own rather than the rhythm bonus's.
            static const char* const kBonus[4] = {"game_bonus0", "game_bonus1", "game_bonus2", "game_bonus3"};
            const char* text = FindText(kBonus[m_nBonusIndex >= 0 && m_nBonusIndex < 4 ? m_nBonusIndex : 0]);
            snprintf(buf, sizeof buf, "%u %s", m_anSIA[m_nBonusIndex < 4 ? m_nBonusIndex : 0], text ? text : "");
            DrawRow(fMsg, buf, TXT_BONUS, kFlagsCentred);
            m_fBonusTimer -= dt;
        }
        // Clearing the index ends the display; EvaluateRhythm sets the timer to 1.0, so its bonus
        // stays up for about a second.
        if (m_fBonusTimer < 0) m_nBonusIndex = -1;
    }

    switch (m_nState) {
        case STATE_FINISHED: {
            DrawRow(fMsg, FindText("game_score"), TXT_FINISHED, kFlagsCentred);
            const char* fmt = FindText("game_score_format");
            if (fmt) {
                FormatText(buf, sizeof buf, fmt, "d", static_cast<int>(m_nScore));
                DrawRow(fMsg, buf, TXT_RANGETIME, kFlagsCentredOne);
            }
            // GetRatingText picks at random, so the text is kept after the first draw; asking
            // again each frame would make it flicker between ratings.
            if (!m_szRating) m_szRating = GetRatingText(m_nScore);
            DrawRow(fMsg, m_szRating, TXT_RESULT, kFlagsCentredMulti);
            break;
        }
        case STATE_DISQUALIFIED:
            DrawRow(fMsg, FindText("game_disqualified"), TXT_DISQUALIFIED, kFlagsCentred);
            DrawRow(fMsg, m_szDisqualifiedNote, TXT_RESULT, kFlagsCentred);
            break;
        case STATE_VERDICT: {
            static const char* const kVerdict[VERDICT_COUNT] = {"game_invalid_try", "game_passed_over", "game_idle",
                                                                "game_dropped"};
            if (m_nVerdict >= 0 && m_nVerdict < VERDICT_COUNT) DrawRow(fMsg, FindText(kVerdict[m_nVerdict]), TXT_DISQUALIFIED, kFlagsCentred);
            DrawRow(fMsg, m_szVerdictNote, TXT_RESULT, kFlagsCentred);
            break;
        }
        case STATE_BLACKOUT:
            DrawRow(fMsg, FindText("game_blackout"), TXT_BLACKOUT, kFlagsCentredMulti);
            DrawRow(fMsg, m_szBlackoutNote, TXT_RESULT, kFlagsCentred);
            break;
        default:
            break;
    }
    // The key help, player name and sport name belong only to the wait before the start.
    if (m_nState != STATE_BEFORE) return;

    if (m_pKeys && m_pKeys->GetFrameCount() > 0 &&
        static_cast<double>(m_nPhaseClock) > GetVarSeconds("g_KeyHelpTime", 60.0f) * 1000000.0 && m_nClock <= 0 &&
        m_bKeyHelp) {
        float n = static_cast<float>(m_pKeys->GetFrameCount());
        // The frame count was tested above, so n is not 0 here and the wrapped position stays a
        // valid frame for DrawInPlace.
        ms_fKeyHelpPos = std::fmod(ms_fKeyHelpPos + m_pKeys->GetFPS() * dt, n);
        if (!(ms_fKeyHelpPos >= 0.0f)) ms_fKeyHelpPos = 0.0f;
        DrawInPlace(m_pKeys, EngineFloatToInt(ms_fKeyHelpPos), CRenderDevice::DRAW_COLORKEY);
        DrawKeyNames();
    }
    DrawRow(fMsg, GetPlayerName(), TXT_NAME, kFlagsCentred);
    // Without a sport index of its own, the event is looked up by its class.
    const CSportTable::Sport* pSport = CSportTable::Get(m_nSport >= 0 ? m_nSport : CSportTable::IndexOf(GetClass()));
    if (pSport) DrawRow(fMsg, FindText(pSport->szMenuText), TXT_SPORT, kFlagsCentred);
}
