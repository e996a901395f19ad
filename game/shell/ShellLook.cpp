// The shell's finishing touches: pictures beyond the Part's screen list
// (two champions on the top step, the highlight of a new table row, the
// training medal on the results, the name fields' frame and box), the name
// fields' width rule, and the results in a player's units.
#include <cstdio>

#include "engine/devices/RenderDevice.h"
#include "engine/media/Sprite.h"
#include "engine/media/Surface.h"
#include "engine/ui/Edit.h"
#include "game/contest/SportTable.h"
#include "game/highscore/Highscores.h"
#include "game/shell/Kelvadon.h"

static_assert(static_cast<int>(CKelvadon::NAME_MAX_LENGTH) < static_cast<int>(CHighscores::NAME_SIZE), "a name must fit the highscore store");

void CKelvadon::LoadShellExtras() {
    // LoadResource logs what is missing; the screens then go without it.
    if (!m_pAwardTie) m_pAwardTie = LoadSprite("Data/Surfaces/UI/AWARD_Tie.spr", 1);
    if (!m_pRowMark) m_pRowMark = LoadSprite("Data/Surfaces/UI/HIGH_Mark.spr", 1);
    if (!m_pResultMedals) m_pResultMedals = LoadSprite("Data/Surfaces/UI/HIGH_Medals.spr", 1);
    if (!m_pFieldFrame)
        m_pFieldFrame = static_cast<CSurface*>(LoadResource(&CSurface::ms_Class, "Data/Surfaces/UI/NAME_Frame.tga"));
    if (!m_pFieldBox)
        m_pFieldBox = static_cast<CSurface*>(LoadResource(&CSurface::ms_Class, "Data/Surfaces/UI/NAME_Box.tga"));
    if (m_pRenderDevice) {
        if (m_pFieldFrame) m_pFieldFrame->PreCache(m_pRenderDevice);
        if (m_pFieldBox) m_pFieldBox->PreCache(m_pRenderDevice);
    }
    StyleNameField(m_pNameField);
    for (CEdit* p : m_apPlayerFields) StyleNameField(p);
}

void CKelvadon::StyleNameField(CEdit* p) {
    if (!p) return;
    // A name is as long as the field shows it whole.
    p->SetFitWidth(1);
    if (m_pFieldFrame) p->SetBorderSurface(m_pFieldFrame);
    if (m_pFieldBox) p->SetBKSurface(m_pFieldBox);
}

int CKelvadon::GetTrainingMedal() {
    if (!m_pHighscores) return 0;
    // As the contests rate it: the points compared as unsigned numbers.
    float f = static_cast<float>(static_cast<unsigned>(m_pHighscores->GetTrainingPoints()));
    if (GetVarFloat("g_TrainThresholdGold") <= f) return 3;
    if (GetVarFloat("g_TrainThresholdSilver") <= f) return 2;
    if (GetVarFloat("g_TrainThresholdBronze") <= f) return 1;
    return 0;
}

const char* CKelvadon::FormatResult(char* szBuf, unsigned nSize, int nSport, int64_t nResult) const {
    if (!szBuf || nSize == 0 || nSport < 0 || nSport >= SPORT_COUNT || nResult <= 0) return nullptr;
    // Jumps and throws hand over thousandths of a metre, the others the
    // microseconds of their attempt.
    if (nSport >= CSportTable::SPORT_JUMP) {
        const char* sz = FindText("menu_results_range");
        if (!sz) return nullptr;
        char szValue[32];
        snprintf(szValue, sizeof(szValue), "%lld.%02lld m", static_cast<long long>(nResult / 1000),
                 static_cast<long long>((nResult % 1000) / 10));
        snprintf(szBuf, nSize, "%s %s", sz, szValue);
        return szBuf;
    }
    const char* sz = FindText("menu_results_time");
    if (!sz) return nullptr;
    long long nHundredths = static_cast<long long>(nResult / 10000);
    long long nSeconds = nHundredths / 100;
    char szValue[32];
    if (nSeconds >= 60)
        snprintf(szValue, sizeof(szValue), "%lld:%02lld.%02lld", nSeconds / 60, nSeconds % 60, nHundredths % 100);
    else
        snprintf(szValue, sizeof(szValue), "%lld.%02lld s", nSeconds, nHundredths % 100);
    snprintf(szBuf, nSize, "%s %s", sz, szValue);
    return szBuf;
}
