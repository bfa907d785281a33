// Checks of a file's bytes before GDCM reads it. GDCM believes the lengths
// a file states and allocates what they ask for, so a damaged file could
// make it ask for gigabytes or read past the end; here every element's
// length (and every nested item's) is walked once and must fit in the file.
// This only measures; GDCM does all the parsing.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

#include "Volume_files/Dicom/dicom_internal.h"

namespace {

const uint32_t undefined_length = 0xffffffffu;
const int deepest_nesting = 64;

// The value representations of the standard: an element with any other is
// damaged, and GDCM would guess at its length.
bool known_vr(const char *vr) {
    static const char *const all[] = {"AE", "AS", "AT", "CS", "DA", "DS", "DT", "FD", "FL", "IS",
                                      "LO", "LT", "OB", "OD", "OF", "OL", "OV", "OW", "PN", "SH",
                                      "SL", "SQ", "SS", "ST", "SV", "TM", "UC", "UI", "UL", "UN",
                                      "UR", "US", "UT", "UV"};
    for (const char *known : all)
        if (vr[0] == known[0] && vr[1] == known[1]) return true;
    return false;
}

bool letters(const unsigned char *p) {
    return p[0] >= 'A' && p[0] <= 'Z' && p[1] >= 'A' && p[1] <= 'Z';
}

struct byte_walk {
    const unsigned char *bytes;
    size_t size;
    bool big_endian;
    bool explicit_vr;
    std::string problem;
    bool pixels_seen = false;

    uint16_t u16(size_t at) const {
        return big_endian ? (uint16_t)(bytes[at] << 8 | bytes[at + 1])
                          : (uint16_t)(bytes[at] | bytes[at + 1] << 8);
    }
    uint32_t u32(size_t at) const {
        return big_endian ? (uint32_t)bytes[at] << 24 | (uint32_t)bytes[at + 1] << 16 |
                                (uint32_t)bytes[at + 2] << 8 | bytes[at + 3]
                          : (uint32_t)bytes[at + 3] << 24 | (uint32_t)bytes[at + 2] << 16 |
                                (uint32_t)bytes[at + 1] << 8 | bytes[at];
    }

    bool fail(const char *what, uint16_t group, uint16_t element) {
        char text[96];
        snprintf(text, sizeof text, "%s at (%04x,%04x)", what, group, element);
        problem = text;
        return false;
    }

    // Items of an undefined-length element until its delimiter; raw items
    // (pixel data fragments) hold bytes, not elements.
    bool items(size_t *at, int depth, bool raw) {
        while (*at + 8 <= size) {
            uint16_t group = u16(*at), element = u16(*at + 2);
            uint32_t length = u32(*at + 4);
            *at += 8;
            if (group == 0xfffe && element == 0xe0dd) return true; // sequence ends
            if (group != 0xfffe || element != 0xe000)
                return fail("damaged DICOM file (not an item)", group, element);
            if (length == undefined_length) {
                if (raw) return fail("damaged DICOM file (a fragment without a length)", group,
                                     element);
                if (!elements(at, size, depth + 1, true)) return false;
            } else {
                if (length > size - *at) return fail("truncated DICOM file", group, element);
                if (raw)
                    *at += length;
                else if (!elements(at, *at + length, depth + 1, false))
                    return false;
            }
        }
        return fail("truncated DICOM file (a sequence without its end)", 0xfffe, 0xe0dd);
    }

    // Elements from *at up to end (or an item delimiter when until_delimiter).
    bool elements(size_t *at, size_t end, int depth, bool until_delimiter) {
        if (depth > deepest_nesting) return fail("damaged DICOM file (nested too deep)", 0, 0);
        while (*at < end) {
            if (end - *at < 8) return fail("truncated DICOM file", 0, 0);
            uint16_t group = u16(*at), element = u16(*at + 2);
            if (group == 0xfffe && element == 0xe00d) { // item ends
                *at += 8;
                if (until_delimiter) return true;
                continue;
            }
            uint32_t length;
            bool sequence = false;
            // The file meta group is explicit little endian whatever follows.
            bool explicit_here = explicit_vr || group == 0x0002;
            bool big_here = big_endian && group != 0x0002;
            bool saved = big_endian;
            big_endian = big_here;
            if (group == 0xfffe) {
                // Items belong in sequences only: GDCM cannot read one among
                // a data set's elements, and falls back to guessing where
                // elements start, reading lengths from the middle of values.
                big_endian = saved;
                return fail("damaged DICOM file (an item outside a sequence)", group, element);
            } else if (explicit_here) {
                char vr[3] = {(char)bytes[*at + 4], (char)bytes[*at + 5], 0};
                if (!known_vr(vr)) {
                    big_endian = saved;
                    return fail("damaged DICOM file (an unknown value representation)", group,
                                element);
                }
                bool long_form = !strcmp(vr, "OB") || !strcmp(vr, "OW") || !strcmp(vr, "OF") ||
                                 !strcmp(vr, "SQ") || !strcmp(vr, "UT") || !strcmp(vr, "UN") ||
                                 !strcmp(vr, "OD") || !strcmp(vr, "OL") || !strcmp(vr, "OV") ||
                                 !strcmp(vr, "UC") || !strcmp(vr, "UR") || !strcmp(vr, "SV") ||
                                 !strcmp(vr, "UV");
                if (long_form) {
                    if (end - *at < 12) {
                        big_endian = saved;
                        return fail("truncated DICOM file", group, element);
                    }
                    length = u32(*at + 8);
                    *at += 12;
                } else {
                    length = u16(*at + 6);
                    *at += 8;
                }
                sequence = !strcmp(vr, "SQ");
                // GDCM asserts that pixel data is never a sequence.
                if (sequence && group == 0x7fe0 && element == 0x0010) {
                    big_endian = saved;
                    return fail("damaged DICOM file (pixel data as a sequence)", group, element);
                }
            } else {
                length = u32(*at + 4);
                *at += 8;
            }
            big_endian = saved;
            if (depth == 0 && group == 0x7fe0 &&
                (element == 0x0010 || element == 0x0008 || element == 0x0009))
                pixels_seen = true;
            if (length == undefined_length) {
                if (!items(at, depth, group == 0x7fe0)) return false;
                continue;
            }
            if (length > end - *at) return fail("truncated DICOM file", group, element);
            if (sequence) {
                size_t inner = *at;
                if (!items_defined(&inner, *at + length, depth)) return false;
            }
            *at += length;
        }
        return !until_delimiter || fail("truncated DICOM file (an item without its end)", 0, 0);
    }

    // Items inside a sequence of defined length.
    bool items_defined(size_t *at, size_t end, int depth) {
        while (*at + 8 <= end) {
            uint16_t group = u16(*at), element = u16(*at + 2);
            uint32_t length = u32(*at + 4);
            *at += 8;
            if (group != 0xfffe || element != 0xe000)
                return fail("damaged DICOM file (not an item)", group, element);
            if (length == undefined_length) {
                if (!elements(at, end, depth + 1, true)) return false;
            } else {
                if (length > end - *at) return fail("truncated DICOM file", group, element);
                if (!elements(at, *at + length, depth + 1, false)) return false;
            }
        }
        return true;
    }
};


// Where the meta element at `at` ends (explicit little endian), or the end
// of the file when its header does not fit.
size_t element_end(const byte_walk &walk, size_t at) {
    const unsigned char *p = walk.bytes + at;
    if (walk.size - at < 8 || !letters(p + 4)) return walk.size;
    char vr[3] = {(char)p[4], (char)p[5], 0};
    bool long_form = !strcmp(vr, "OB") || !strcmp(vr, "OW") || !strcmp(vr, "UN") ||
                     !strcmp(vr, "UT") || !strcmp(vr, "SQ");
    if (!long_form) return std::min(walk.size, at + 8 + (size_t)(p[6] | p[7] << 8));
    if (walk.size - at < 12) return walk.size;
    uint32_t length = (uint32_t)p[8] | (uint32_t)p[9] << 8 | (uint32_t)p[10] << 16 |
                      (uint32_t)p[11] << 24;
    if (length == undefined_length || length > walk.size - at - 12) return walk.size;
    return at + 12 + length;
}

} // namespace

bool dicom_bytes_plausible(const std::string &path, bool *damaged, std::string *why,
                           bool *has_pixels) {
    *damaged = false;
    *has_pixels = true;
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        *why = "cannot be read";
        *damaged = true;
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) {
        *why = "cannot be read";
        *damaged = true;
        return false;
    }
    const unsigned char *data = reinterpret_cast<const unsigned char *>(bytes.data());
    size_t start = 0;
    if (bytes.size() >= 132 && memcmp(data + 128, "DICM", 4) == 0) {
        start = 132;
    } else if (bytes.size() >= 8 && (data[1] == 0 && (data[0] == 0x08 || data[0] == 0x02) &&
                                     data[3] == 0)) {
        start = 0; // no preamble: a little-endian data set from group 2 or 8
    } else if (bytes.size() >= 8 && data[0] == 0 && data[1] == 0x08) {
        start = 0; // no preamble, big endian
    } else {
        *why = "not a DICOM file";
        return false;
    }
    byte_walk walk{data, bytes.size(), false, true, ""};
    // The transfer syntax: stated in the meta group, else guessed from the
    // first element of the data set.
    size_t at = start;
    std::string syntax;
    while (at + 8 <= bytes.size() && walk.u16(at) == 0x0002) {
        size_t element_at = at;
        if (!walk.elements(&at, element_end(walk, at), 0, false)) break;
        if (walk.u16(element_at + 2) == 0x0010 && at > element_at + 8) {
            syntax.assign(bytes.data() + element_at + 8, at - element_at - 8);
            while (!syntax.empty() && (syntax.back() == '\0' || syntax.back() == ' '))
                syntax.pop_back();
        }
    }
    if (!walk.problem.empty()) {
        *why = walk.problem;
        *damaged = true;
        return false;
    }
    // GDCM asserts on a meta group with nothing after it, and a transfer
    // syntax must be a UID (digits and dots).
    if (bytes.size() - std::min(bytes.size(), at) < 8) {
        *why = "truncated DICOM file (no data set after the file meta information)";
        *damaged = true;
        return false;
    }
    if (syntax.find_first_not_of("0123456789.") != std::string::npos) {
        *why = "damaged DICOM file (a transfer syntax that is not a UID)";
        *damaged = true;
        return false;
    }
    if (syntax == "1.2.840.10008.1.2.1.99") return true; // deflated: GDCM inflates, then reads
    if (syntax.empty()) {
        // Without a meta group: big endian only when the data set plainly
        // starts with group 0008 written that way.
        walk.big_endian = at + 2 <= bytes.size() && data[at] == 0 && data[at + 1] == 0x08;
        walk.explicit_vr = at + 6 <= bytes.size() && letters(data + at + 4);
    } else {
        walk.big_endian = syntax == "1.2.840.10008.1.2.2";
        walk.explicit_vr = syntax != "1.2.840.10008.1.2";
    }
    if (!walk.elements(&at, bytes.size(), 0, false)) {
        *why = walk.problem;
        *damaged = true;
        return false;
    }
    *has_pixels = walk.pixels_seen;
    return true;
}

bool dicom_sequence_bytes_plausible(const char *bytes, size_t size) {
    // Items of implicit little-endian elements, as GDCM reads them first.
    byte_walk walk{reinterpret_cast<const unsigned char *>(bytes), size, false, false, ""};
    size_t at = 0;
    return walk.items_defined(&at, size, 0) && at == size;
}
