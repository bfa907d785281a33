/*
 * Finds a font file through fontconfig once per process, opens it with a FreeType library given
 * its own memory functions, and renders UTF-8 text into an 8-bit coverage mask. open must succeed
 * before glyph or render can draw anything. glyph caches rendered glyphs by pixel size and code
 * point. render places those glyphs along a pen kept in 64ths of a pixel. Both change the face's
 * pixel size only when asked for another one, tracking it in size_, so these const methods still
 * alter the face and the cache.
 */
#include "Text/font.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_MODULE_H

#include "Prog_utils/utf8_text.h"

namespace {

FT_Library library_of(void *library) {
    return static_cast<FT_Library>(library);
}
FT_Face face_of(void *face) {
    return static_cast<FT_Face>(face);
}

// FreeType's memory, given by hand: a library made this way takes no
// properties from the environment, as one made by FT_Init_FreeType would.
void *ft_alloc(FT_Memory, long size) {
    return malloc((size_t)size);
}
void ft_free(FT_Memory, void *block) {
    free(block);
}
void *ft_realloc(FT_Memory, long, long size, void *block) {
    return realloc(block, (size_t)size);
}
// The fields follow FT_MemoryRec_ order: user data, then alloc, free and realloc.
FT_MemoryRec_ ft_memory = {nullptr, ft_alloc, ft_free, ft_realloc};

bool has_family(FcPattern *match, const char *family) {
    FcChar8 *name = nullptr;
    // Fontconfig lists a match's families by index, and the loop stops at the first index that has
    // none.
    for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
        if (strcmp(reinterpret_cast<const char *>(name), family) == 0) return true;
    return false;
}

// The file fontconfig matches to the pattern, and whether its family is
// the one asked for; false when it gives none.
bool match_font(FcConfig *config, const char *name, const char *family, std::string *file,
                int *index, bool *same_family) {
    FcPattern *pattern = FcNameParse(reinterpret_cast<const FcChar8 *>(name));
    if (pattern == nullptr) return false;
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern *match = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    if (match == nullptr) return false;
    FcChar8 *path = nullptr;
    bool found = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch;
    if (found) {
        *file = reinterpret_cast<const char *>(path);
        // A match without a face index means the file's first face.
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch) *index = 0;
        *same_family = family == nullptr || has_family(match, family);
    }
    FcPatternDestroy(match);
    return found;
}

} // namespace

std::vector<unsigned> decode_utf8(const std::string &text) {
    std::vector<unsigned> points;
    const unsigned char *s = reinterpret_cast<const unsigned char *>(text.data());
    for (size_t i = 0; i < text.size();) {
        unsigned point = 0xfffd;
        const size_t n = utf8_character(s + i, text.size() - i, &point);
        // Where utf8_character consumes nothing, U+FFFD is kept and one byte skipped, so the loop
        // always moves on.
        points.push_back(n > 0 ? point : 0xfffd);
        i += n > 0 ? n : 1;
    }
    return points;
}

namespace {

// The search itself; fontconfig answers the same within a run.
bool search_font_file(std::string *file, int *index) {
    bool same = false, found = false;
    // First with a fixed configuration: the system's font folders and
    // cache, no aliases, no user's fonts or settings, so that the same
    // installed font is found whoever runs the program. It reads no
    // configuration files, which also makes it quick.
    FcConfig *config = FcConfigCreate();
    static const char fixed[] = "<?xml version=\"1.0\"?><fontconfig>"
                                "<dir>/usr/share/fonts</dir><dir>/usr/local/share/fonts</dir>"
                                "<cachedir>/var/cache/fontconfig</cachedir></fontconfig>";
    // Any failure in making, loading or building the fixed configuration leaves found false, so
    // the full configuration is tried next.
    if (config != nullptr &&
        FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(fixed), FcFalse) &&
        FcConfigBuildFonts(config))
        found = match_font(config, "DejaVu Sans:style=Book", "DejaVu Sans", file, index, &same);
    if (config != nullptr) FcConfigDestroy(config);
    // Else whatever sans-serif font the full configuration offers.
    if (!found || !same) {
        config = FcInitLoadConfigAndFonts();
        found = config != nullptr && match_font(config, "sans-serif", nullptr, file, index, &same);
        if (config != nullptr) FcConfigDestroy(config);
    }
    return found;
}

} // namespace

bool find_font_file(std::string *file, int *index, std::string *why) {
    // Found once a process: a caller drawing many pictures pays for the
    // search once.
    static std::once_flag searched;
    static bool found = false;
    static std::string found_file;
    static int found_index = 0;
    // call_once makes concurrent first callers wait for a single search, and a failed search is
    // not repeated.
    std::call_once(searched, [] { found = search_font_file(&found_file, &found_index); });
    if (!found) {
        *why = "no font for the picture's text: fontconfig matches none";
        return false;
    }
    *file = found_file;
    *index = found_index;
    return true;
}

TextFont::~TextFont() {
    if (face_ != nullptr) FT_Done_Face(face_of(face_));
    // The face is freed before the library that made it.
    if (library_ != nullptr) FT_Done_Library(library_of(library_));
}

bool TextFont::open(std::string *why) {
    std::string file;
    int index = 0;
    if (!find_font_file(&file, &index, why)) return false;
    FT_Library library = nullptr;
    if (FT_New_Library(&ft_memory, &library) != 0) {
        *why = "cannot start the font library";
        return false;
    }
    FT_Add_Default_Modules(library);
    // library_ is set before the face is made, so the destructor frees the library even when
    // reading the face fails.
    library_ = library;
    FT_Face face = nullptr;
    if (FT_New_Face(library, file.c_str(), index, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) {
        // The face is freed here because face_ is never set on this path.
        if (face != nullptr) FT_Done_Face(face);
        *why = "cannot read the font " + file;
        return false;
    }
    face_ = face;
    return true;
}

const TextFont::Glyph *TextFont::glyph(unsigned point, int pixels) const {
    auto known = glyphs_.find({pixels, point});
    if (known != glyphs_.end()) return &known->second;
    FT_Face face = face_of(face_);
    if (size_ != pixels) {
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels);
        size_ = pixels;
    }
    // The entry is made before rendering, so a glyph that fails to load stays cached empty and is
    // not tried again.
    Glyph &made = glyphs_[{pixels, point}];
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, point),
                      FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        return &made; // drawn as nothing
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    made.left = slot->bitmap_left;
    // top counts downwards from the baseline: a bitmap_top of 10 gives -10, ten rows above it.
    made.top = -slot->bitmap_top;
    made.width = (int)bitmap.width;
    made.rows = (int)bitmap.rows;
    made.advance = slot->advance.x;
    made.coverage.resize((size_t)made.width * made.rows);
    // With a negative pitch, memory holds the rows bottom first. top is then the start of the last
    // row in memory, and adding r times pitch steps back to row r from the top.
    const unsigned char *top = bitmap.pitch >= 0
                                   ? bitmap.buffer
                                   : bitmap.buffer + (ptrdiff_t)(made.rows - 1) * -bitmap.pitch;
    for (int r = 0; r < made.rows; ++r)
        memcpy(&made.coverage[(size_t)r * made.width], top + (ptrdiff_t)r * bitmap.pitch,
               (size_t)made.width);
    return &made;
}

TextMask TextFont::render(const std::string &utf8, int pixels) const {
    TextMask mask;
    if (face_ == nullptr) return mask;
    pixels = std::max(1, pixels);
    FT_Face face = face_of(face_);
    if (size_ != pixels) {
        FT_Set_Pixel_Sizes(face, 0, (FT_UInt)pixels);
        size_ = pixels;
    }
    // The metrics are 26.6 fixed point, and adding 63 before shifting by 6 rounds up to whole
    // pixels: 650 (10.16 px) gives 11.
    const int ascent = (int)((face->size->metrics.ascender + 63) >> 6);
    const int descent = (int)((-face->size->metrics.descender + 63) >> 6);

    // The pen moves by the unhinted advances, in 64ths of a pixel; each
    // glyph sits at the whole pixel nearest its pen position.
    std::vector<std::pair<int, const Glyph *>> placed;
    long pen = 0;
    int lo = 0, hi = 0;
    for (unsigned point : decode_utf8(utf8)) {
        const Glyph *g = glyph(point, pixels);
        // Adding 32 before the shift rounds the pen to the nearest pixel: pen 95 (1.48 px) places
        // the glyph at 1, and pen 96 at 2.
        int left = (int)((pen + 32) >> 6) + g->left;
        pen += g->advance;
        // Blank glyphs such as spaces still advance the pen but add no ink.
        if (g->width == 0) continue;
        // lo goes below zero when a glyph's left bearing is negative, and every column is then
        // shifted by -lo.
        lo = std::min(lo, left);
        hi = std::max(hi, left + g->width);
        placed.emplace_back(left, g);
    }
    // The width reaches at least to the pen's end, so trailing spaces count.
    hi = std::max(hi, (int)((pen + 63) >> 6));

    mask.width = hi - lo;
    mask.height = ascent + descent;
    mask.baseline = ascent;
    mask.coverage.assign((size_t)mask.width * mask.height, 0);
    for (const auto &[left, g] : placed)
        for (int r = 0; r < g->rows; ++r) {
            int y = mask.baseline + g->top + r;
            if (y < 0 || y >= mask.height) continue;
            for (int c = 0; c < g->width; ++c) {
                unsigned char &out = mask.coverage[(size_t)y * mask.width + left - lo + c];
                // Overlapping glyphs keep the greater coverage rather than the sum.
                out = std::max(out, g->coverage[(size_t)r * g->width + c]);
            }
        }
    return mask;
}

int TextFont::width(const std::string &utf8, int pixels) const {
    // The width comes from rendering the whole mask, so it costs as much as render.
    return render(utf8, pixels).width;
}
