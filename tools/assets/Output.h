// Where the generator's files go and how they are written: TGA pictures with
// the colour key resolved, sprite, font and tile-map descriptions in the
// engine's script syntax (CR LF, Windows-1252), sprite sheets packed from
// single frames, and Ogg files. Every file written is remembered by family so
// that the contact-sheet command can show one family at a time.
#pragma once

#include "tools/assets/Canvas.h"

#include <map>
#include <string>
#include <vector>

namespace assets {

struct Frame {
    int x = 0, y = 0, w = 0, h = 0;  // rectangle in the picture
    int hx = 0, hy = 0;              // hot spot (anchor, or screen position for "in place" sprites)
};

// How visible and transparent pixels are resolved when a picture is written.
struct KeyMode {
    uint32_t key = kKeyGreen;  // colour of transparent pixels
    uint32_t matte = pal::Ink; // colour an edge pixel's uncovered part is blended with
    double threshold = 0.42;   // alpha below which a pixel is transparent
    bool opaque = false;       // no transparency at all: blend everything over the matte
};

// Collects frames and packs them into one picture in rows.
class Sheet {
public:
    explicit Sheet(int maxWidth = 2048, int gap = 2) : m_nMax(maxWidth), m_nGap(gap) {}
    // Takes a frame drawn in its own picture; hot spot relative to its top left.
    void Add(Image&& img, int hx, int hy);
    // A frame the shell draws at its rectangle's corner minus its hot spot:
    // the hot spot becomes (sheet position - screen position).
    void AddAt(Image&& img, int screenX, int screenY);
    // A frame with an empty rectangle (unused numbers of a frame table).
    void AddEmpty();
    // Lays the frames out; returns the sheet and fills frames in add order.
    Image Build(std::vector<Frame>& frames, uint32_t background = kKeyGreen);
    size_t Count() const { return m_aImages.size(); }

private:
    int m_nMax, m_nGap;
    std::vector<Image> m_aImages;
    std::vector<std::pair<int, int>> m_aHot;
    std::vector<int> m_aKind;  // 0 anchor, 1 screen position, 2 empty
};

class Output {
public:
    explicit Output(std::string root);

    void SetFamily(const std::string& f) { m_szFamily = f; }
    const std::string& Root() const { return m_szRoot; }

    // Raw bytes to root/rel (directories made as needed).
    void WriteFile(const std::string& rel, const std::string& bytes);
    // Windows-1252 text with LF line ends in; written with CR LF.
    void WriteText(const std::string& rel, const std::string& text);
    // An uncompressed 24-bit TGA (bottom-up rows).
    void WriteTga(const std::string& rel, Image& img, const KeyMode& mode = KeyMode());
    // Sprite: one surface with its frames.
    void WriteSprite(const std::string& rel, double fps, const std::string& tga,
                     const std::vector<Frame>& frames);
    // Packs the sheet into rel's picture (same name, .tga) and writes the sprite.
    void WriteSheetSprite(const std::string& rel, double fps, Sheet& sheet,
                          const KeyMode& mode = KeyMode());
    struct Glyph {
        unsigned code;
        int x, y, w;
    };
    void WriteFont(const std::string& rel, int height, const std::string& tga,
                   const std::vector<Glyph>& glyphs);
    void WriteTileMap(const std::string& rel, int w, int h, const std::vector<int>& ids);

    // Every sprite and font written, by family (for contact sheets and checks).
    const std::map<std::string, std::vector<std::string>>& Families() const { return m_mFamilies; }
    // Every sound written (WriteSound), in order.
    const std::vector<std::string>& Sounds() const { return m_aSounds; }
    void WriteSound(const std::string& rel, const std::string& ogg) {
        WriteFile(rel, ogg);
        m_aSounds.push_back(rel);
    }

private:
    std::string m_szRoot;
    std::string m_szFamily = "misc";
    std::map<std::string, std::vector<std::string>> m_mFamilies;
    std::vector<std::string> m_aSounds;
};

std::string FormatNum(double v);

}  // namespace assets
