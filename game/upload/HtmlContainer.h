// CHtmlContainer: one laid-out page of a CHtmlView and litehtml's callbacks
// for it. It owns the litehtml context (with the view's own master style
// sheet: litehtml brings none) and the document. While the view records,
// the drawing callbacks append fills and text runs to the view's list,
// cut to the clip that litehtml asks for; nothing is drawn directly.
// Images and imported style sheets are never loaded, and element creation
// is litehtml's own (a script element is inert there).
#pragma once

#include <litehtml.h>

#include <string>
#include <vector>

#include "engine/core/Rect.h"

class CHtmlView;

class CHtmlContainer final : public litehtml::document_container {
public:
    explicit CHtmlContainer(CHtmlView* pView);
    ~CHtmlContainer() = default;

    // Parses UTF-8 text and lays it out nWidth wide; 0 when litehtml gave no
    // document. Page height after it through GetHeight.
    int Load(const std::string& szUtf8, int nWidth);
    int GetHeight() const;
    // Appends the page's drawing steps to the view's list.
    void Record();
    // Mouse in page coordinates; 1 when a hover style changed.
    int MouseMove(int x, int y);
    // Press and release at (x, y); the address of the link, else empty.
    std::string Click(int x, int y);
    // The cursor litehtml asked for last ("pointer" over a link).
    const std::string& GetCursor() const { return m_szCursor; }

    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    // The viewport's height that fixed boxes and media queries see.
    enum { CLIENT_HEIGHT = 600 };
    struct Font {
        int nFont;  // CHtmlView::FONT_*
        int bUnderline;
    };
    void AddFill(const RECT& rc, const litehtml::web_color& c);
    RECT Clip() const;

    CHtmlView* m_pView;
    litehtml::context m_context;
    litehtml::document::ptr m_pDoc;
    std::vector<Font> m_aFonts;
    std::vector<RECT> m_aClips;
    std::string m_szCursor;
    std::string m_szClicked;
    int m_bRecording;
};
