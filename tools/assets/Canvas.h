// Drawing helpers of the asset generator: an ARGB picture drawn with cairo,
// and the small shape, gradient, outline and text helpers the recipes share.
// Colours are 0xRRGGBB; alpha is given separately where it matters.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <vector>

namespace assets {

// The house palette: every recipe picks from here so the game reads as one.
namespace pal {
constexpr uint32_t Ink = 0x2B1D3A;        // outlines and dark text
constexpr uint32_t White = 0xFFFFFF;
constexpr uint32_t Cream = 0xFFF4D6;
constexpr uint32_t Sky = 0x5EC8F2;
constexpr uint32_t SkyLight = 0xC9F0FF;
constexpr uint32_t Grass = 0x5DBB3F;
constexpr uint32_t GrassDark = 0x3E9A2C;
constexpr uint32_t Track = 0xD9573B;
constexpr uint32_t TrackDark = 0xB5432C;
constexpr uint32_t Orange = 0xFF9A1F;
constexpr uint32_t Yellow = 0xFFD93B;
constexpr uint32_t Red = 0xE8383D;
constexpr uint32_t Pink = 0xFF6F9C;
constexpr uint32_t Purple = 0x7A4FD6;
constexpr uint32_t Blue = 0x2E7FE0;
constexpr uint32_t Teal = 0x22B8A8;
constexpr uint32_t Skin = 0xFFC99A;
constexpr uint32_t SkinShade = 0xE9A877;
constexpr uint32_t Brown = 0x8A4B22;
constexpr uint32_t Gold = 0xFFC61A;
constexpr uint32_t Silver = 0xC9D3DE;
constexpr uint32_t Bronze = 0xD07F3A;
}  // namespace pal

// Pure green is the engine's transparent colour; nothing visible may use it.
constexpr uint32_t kKeyGreen = 0x00FF00;

uint32_t Mix(uint32_t a, uint32_t b, double t);
uint32_t Lighten(uint32_t c, double t);
uint32_t Darken(uint32_t c, double t);

class Image {
public:
    Image(int w, int h);
    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;
    Image(Image&& o) noexcept;

    int Width() const { return m_nW; }
    int Height() const { return m_nH; }
    cairo_t* Cr() { return m_pCr; }
    cairo_surface_t* Surface() { return m_pSurf; }
    // Premultiplied ARGB32 pixel (cairo's native order) at x, y.
    uint32_t At(int x, int y);
    // Copies src (all of it) to x, y.
    void Blit(Image& src, int x, int y);

private:
    int m_nW, m_nH;
    cairo_surface_t* m_pSurf;
    cairo_t* m_pCr;
};

// Deterministic generator (xorshift) so art is the same on every build.
class Rng {
public:
    explicit Rng(uint32_t seed) : m_n(seed ? seed : 1) {}
    uint32_t Next();
    double Uniform(double a, double b);  // [a, b)
    int Int(int a, int b);               // [a, b]
private:
    uint32_t m_n;
};

void SetColor(cairo_t* cr, uint32_t rgb, double a = 1.0);
void RoundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void FillStroke(cairo_t* cr, uint32_t fill, uint32_t line, double width);
void VGradient(cairo_t* cr, double y0, double y1, uint32_t c0, uint32_t c1);
void HGradient(cairo_t* cr, double x0, double x1, uint32_t c0, uint32_t c1);
void Star(cairo_t* cr, double cx, double cy, double r0, double r1, int points, double rot = 0);
void Cloud(cairo_t* cr, double cx, double cy, double s);

// A glossy cartoon panel: rounded, a vertical gradient, a light top shine and
// an ink outline.
void Panel(cairo_t* cr, double x, double y, double w, double h, double r, uint32_t top,
           uint32_t bottom, double line = 3.0);

enum FontFace { FACE_COMIC_BOLD, FACE_COMIC_REGULAR, FACE_DEJAVU_BOLD, FACE_DEJAVU_SANS,
                FACE_DEJAVU_MONO_BOLD };
// Sets the cairo font face (FreeType through cairo-ft) and size in pixels.
void SetFont(cairo_t* cr, FontFace face, double size);
// Text converted from Windows-1252 bytes to UTF-8 for cairo.
std::string Utf8FromCp1252(const std::string& s);
double TextWidth(cairo_t* cr, const std::string& utf8);
// Draws UTF-8 text with its baseline at y, aligned by align (0 left, 0.5
// centre, 1 right), with an outline of width outline (0: none) and a drop shadow.
void OutlinedText(cairo_t* cr, const std::string& utf8, double x, double y, double align,
                  uint32_t fill, uint32_t line, double outline, double shadow = 0);

// Whether the face has a glyph for the Unicode code point.
bool HasGlyph(FontFace face, unsigned unicode);
// Unicode code point of a Windows-1252 byte (0 where the code page has none).
unsigned UnicodeFromCp1252(unsigned char c);

void ShutdownFonts();

}  // namespace assets
