// The track events draw each copy of their repeated strips only where no
// later copy covers it and only between the display's bars (CStripBand).
// On the real art, at every scroll position, the scene must come out the
// same as with every copy drawn whole.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/devices/sdl/RenderDeviceSDL.h"
#include "engine/media/Surface.h"
#include "game/events/track/StripBand.h"
#include "tests/assets/AssetFixture.h"

namespace {

const int kSceneTop = 65, kSceneBottom = 535;

// One strip picture of a scene: its first copy at (2m + nX, nY - m) for the
// scroll position m.
struct Layer {
    const char* szPicture;
    int nX, nY;
};

struct Scene {
    const char* szWhat;
    std::vector<Layer> layers;  // drawn copy by copy, layer after layer
    int nStepX, nStepY, nCopies, nPeriod;
};

class StripBandTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        m_pDev = static_cast<CRenderDeviceSDL*>(CObject::StaticConstructObject(CRenderDeviceSDL::StaticGetClass()));
        ASSERT_EQ(1, m_pDev->Init(nullptr, 800, 600, 32, 0, 0, nullptr));
    }
    void TearDown() override {
        if (m_pDev) m_pDev->Exit();
        delete m_pDev;
    }
    // The scene rows of the back buffer after a draw.
    std::vector<unsigned char> SceneRows() {
        SDL_Surface* bb = m_pDev->GetBackBuffer();
        std::vector<unsigned char> rows;
        for (int y = kSceneTop; y < kSceneBottom; ++y) {
            const unsigned char* p = static_cast<const unsigned char*>(bb->pixels) + static_cast<size_t>(y) * bb->pitch;
            rows.insert(rows.end(), p, p + 800 * 4);
        }
        return rows;
    }

    CRenderDeviceSDL* m_pDev = nullptr;
};

int DifferingPixels(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b) {
    int n = 0;
    for (size_t i = 0; i + 4 <= a.size() && i + 4 <= b.size(); i += 4) n += memcmp(&a[i], &b[i], 4) != 0;
    return n;
}

}  // namespace

TEST_F(StripBandTest, CutCopiesDrawTheSceneAsWholeCopiesDo) {
    const Scene scenes[] = {
        {"sprint and hurdles grass", {{"Data/Surfaces/Run/Grass.tga", -940, 385}}, 290, -145, 4, 145},
        {"long jump far and near side",
         {{"Data/Surfaces/Jump/Track_01.tga", -900, 365}, {"Data/Surfaces/Jump/Track_02.tga", -350, 485}},
         300, -150, 5, 150},
        {"javelin far and near side",
         {{"Data/Surfaces/Javelin/Track_01.tga", -900, 365}, {"Data/Surfaces/Javelin/Track_02.tga", -350, 485}},
         300, -150, 5, 150},
    };
    // A colour no picture has, so that a hole in the band shows.
    const unsigned long clear = 0x00FF00FF;
    for (const Scene& sc : scenes) {
        SCOPED_TRACE(sc.szWhat);
        std::vector<CSurface*> pics;
        for (const Layer& l : sc.layers) {
            CSurface* s = Load<CSurface>(l.szPicture);
            ASSERT_NE(nullptr, s) << l.szPicture;
            s->SetColorKey(m_pDev->ColorToBBColor(0x00FF00));
            pics.push_back(s);
        }
        const CStripBand band(sc.nStepX, sc.nStepY, sc.nCopies, kSceneTop, kSceneBottom);
        int bad = 0, firstBad = -1;
        for (int m = 0; m < sc.nPeriod; ++m) {
            m_pDev->Clear(0, clear, 0, 0);
            for (int i = 0; i < sc.nCopies; ++i)
                for (size_t k = 0; k < pics.size(); ++k)
                    m_pDev->DrawSurface(2 * m + sc.layers[k].nX + sc.nStepX * i, sc.layers[k].nY - m + sc.nStepY * i,
                                        pics[k], CRenderDevice::DRAW_COLORKEY, nullptr);
            std::vector<unsigned char> whole = SceneRows();
            m_pDev->Clear(0, clear, 0, 0);
            for (int i = 0; i < band.GetCopies(); ++i)
                for (size_t k = 0; k < pics.size(); ++k)
                    band.DrawCopy(m_pDev, pics[k], 2 * m + sc.layers[k].nX, sc.layers[k].nY - m, i);
            int n = DifferingPixels(whole, SceneRows());
            if (n && firstBad < 0) firstBad = m;
            bad += n;
        }
        EXPECT_EQ(0, bad) << "first at scroll position " << firstBad;
        for (CSurface* s : pics) s->Release();
    }
}
