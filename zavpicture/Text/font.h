#ifndef ZAVPICTURE_TEXT_FONT_H
#define ZAVPICTURE_TEXT_FONT_H

// Text for pictures: one font found through fontconfig, drawn by FreeType
// as anti-aliased coverage. Glyphs are never hinted and the library's
// defaults are not taken from the environment, so that the same text gives
// the same pixels on every run.

#include <map>
#include <string>
#include <utility>
#include <vector>

// A line of text as coverage from 0 (none) to 255 (full), one byte a pixel,
// the top row first. The box is the font's line: ascent above the baseline
// and descent below, from the pen's start to its end.
struct TextMask {
    int width = 0, height = 0;
    int baseline = 0; // rows from the top to the baseline
    std::vector<unsigned char> coverage;

    unsigned char at(int x, int y) const { return coverage[(size_t)y * width + x]; }
};

// The font file the pictures use: DejaVu Sans (Book), as fontconfig finds
// it in the system's font folders (/usr/share/fonts, /usr/local/share/fonts)
// with no configuration but those folders, so that neither a user's fonts
// nor settings change a picture; when it is not installed there, the font
// the full configuration matches to sans-serif. False with *why on one
// line when there is none.
bool find_font_file(std::string *file, int *index, std::string *why);

class TextFont {
  public:
    TextFont() = default;
    ~TextFont();
    TextFont(const TextFont &) = delete;
    TextFont &operator=(const TextFont &) = delete;

    // Finds and opens the font; false with *why on one line when it cannot.
    bool open(std::string *why);
    bool is_open() const { return face_ != nullptr; }

    // The text (UTF-8; a byte that does not decode shows as U+FFFD) with
    // lines of `pixels` pixels from ascent to descent, roughly.
    TextMask render(const std::string &utf8, int pixels) const;
    // The width render gives, without drawing.
    int width(const std::string &utf8, int pixels) const;

  private:
    // A glyph drawn once at a size: its coverage, placed from the pen and
    // the baseline (y down), and how far it moves the pen (64ths).
    struct Glyph {
        int left = 0, top = 0, width = 0, rows = 0;
        long advance = 0;
        std::vector<unsigned char> coverage;
    };
    const Glyph *glyph(unsigned point, int pixels) const;

    void *library_ = nullptr; // FT_Library
    void *face_ = nullptr;    // FT_Face
    // Pictures repeat a few glyphs many times: each is drawn once.
    mutable std::map<std::pair<int, unsigned>, Glyph> glyphs_;
    mutable int size_ = 0; // the face's pixel size now
};

// The code points of UTF-8 text; malformed bytes become U+FFFD.
std::vector<unsigned> decode_utf8(const std::string &text);

#endif
