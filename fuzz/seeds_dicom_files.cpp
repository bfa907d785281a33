// Seed corpus of the DICOM harness: small files laid out byte by byte here
// (the project writes no DICOM of its own): an explicit little-endian image
// with position and orientation, the same implicit and big endian, one
// with 8-bit pixels and a rescale, and an enhanced object of two frames
// whose per-frame functional groups give each frame its position.
// Usage: seeds_dicom_files HARNESS DIR

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Prints what went wrong on standard error and exits with status 1; every error in this program
// ends here, so any file that cannot be made shows up as a failing exit.
[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "seeds_dicom_files: %s\n", what.c_str());
    exit(1);
}

// Collects the bytes of a DICOM stream; big sets the byte order of u16 and u32, and implicit_vr
// drops the two VR letters from each element header. Sequences are built in separate writers that
// copy both flags, so their bytes follow the same syntax as the dataset.
struct writer {
    std::vector<uint8_t> bytes;
    bool big = false, implicit_vr = false;

    // For example, 0x1234 becomes 34 12 when little-endian and 12 34 when big.
    void u16(uint16_t v) {
        if (big) bytes.insert(bytes.end(), {uint8_t(v >> 8), uint8_t(v)});
        else bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8)});
    }
    // The same as u16 over four bytes: 0x00000018 becomes 18 00 00 00 little-endian or 00 00 00 18
    // big.
    void u32(uint32_t v) {
        if (big) bytes.insert(bytes.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        else bytes.insert(bytes.end(), {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    }
    // One element; text values padded to an even length.
    void element(uint16_t group, uint16_t elem, const char *vr, const std::vector<uint8_t> &value,
                 bool meta = false) {
        // Meta elements are always explicit little-endian, whatever syntax the dataset uses, so
        // the flags are forced here and put back at the end, and the elements after them keep the
        // dataset's syntax.
        bool was_big = big, was_implicit = implicit_vr;
        if (meta) big = false, implicit_vr = false;
        u16(group);
        u16(elem);
        std::string v(vr);
        // These VRs take two reserved zero bytes and a 32-bit length; all others take a 16-bit
        // length.
        bool long_form = v == "OB" || v == "OW" || v == "SQ" || v == "UN" || v == "UT";
        // Implicit VR: the tag is followed directly by a 32-bit length, with no VR letters.
        if (implicit_vr) {
            u32((uint32_t)value.size());
        } else {
            bytes.push_back((uint8_t)vr[0]);
            bytes.push_back((uint8_t)vr[1]);
            if (long_form) {
                u16(0);
                u32((uint32_t)value.size());
            } else {
                // The length is cast to 16 bits, so short-form values must stay under 65536 bytes.
                u16((uint16_t)value.size());
            }
        }
        bytes.insert(bytes.end(), value.begin(), value.end());
        big = was_big, implicit_vr = was_implicit;
    }
    void text(uint16_t group, uint16_t elem, const char *vr, std::string value, bool meta = false) {
        // Odd values get one padding byte: "2.5" becomes "2.5 ", and the UI value "1.2.3.4.5"
        // (nine characters) gets a trailing NUL.
        if (value.size() % 2) value += (std::string(vr) == "UI" ? '\0' : ' ');
        element(group, elem, vr, std::vector<uint8_t>(value.begin(), value.end()), meta);
    }
    // The value goes through a scratch writer with the same byte order, so its two bytes follow
    // big. It is never written as a meta element.
    void ushort(uint16_t group, uint16_t elem, uint16_t value) {
        writer w;
        w.big = big;
        w.u16(value);
        element(group, elem, "US", w.bytes);
    }
};

// Writes a 128-byte zero preamble and "DICM", then the one meta element. The dataset follows, in
// the requested syntax. The pixel loop below writes 12 samples a frame, matching the two ushort
// values 3 and 4.
std::vector<uint8_t> image_file(const char *syntax, bool big, bool implicit_vr, int bits,
                                const char *position, int frames) {
    writer w;
    w.bytes.assign(128, 0);
    for (char c : std::string("DICM"))
        w.bytes.push_back((uint8_t)c);
    w.text(0x0002, 0x0010, "UI", syntax, true);
    // These flags are set only after the meta element, so only the dataset uses the chosen byte
    // order and VR form.
    w.big = big;
    w.implicit_vr = implicit_vr;
    w.text(0x0008, 0x0008, "CS", "ORIGINAL\\PRIMARY\\M");
    w.text(0x0008, 0x0016, "UI", "1.2.840.10008.5.1.4.1.1.4");
    w.text(0x0008, 0x0032, "TM", "101500.250000");
    w.text(0x0008, 0x0060, "CS", "MR");
    w.text(0x0008, 0x103e, "LO", "seed series");
    w.text(0x0018, 0x0050, "DS", "2.5");
    w.text(0x0018, 0x0080, "DS", "2000");
    w.text(0x0020, 0x000e, "UI", "1.2.3.4.5");
    w.text(0x0020, 0x0011, "IS", "7");
    w.text(0x0020, 0x0032, "DS", position);
    w.text(0x0020, 0x0037, "DS", "1\\0\\0\\0\\1\\0");
    w.ushort(0x0028, 0x0002, 1);
    w.text(0x0028, 0x0004, "CS", "MONOCHROME2");
    if (frames > 1) w.text(0x0028, 0x0008, "IS", std::to_string(frames));
    w.ushort(0x0028, 0x0010, 3);
    w.ushort(0x0028, 0x0011, 4);
    w.text(0x0028, 0x0030, "DS", "0.5\\0.75");
    w.ushort(0x0028, 0x0100, (uint16_t)bits);
    w.ushort(0x0028, 0x0101, (uint16_t)bits);
    // The third value is bits - 1, so 15 for 16-bit samples and 7 for 8-bit ones.
    w.ushort(0x0028, 0x0102, (uint16_t)(bits - 1));
    w.ushort(0x0028, 0x0103, 0);
    w.text(0x0028, 0x1052, "DS", "-3");
    w.text(0x0028, 0x1053, "DS", "0.5");
    if (frames > 1) {
        // Per-frame functional groups: one item a frame, each with a plane
        // position sequence of one item.
        writer items;
        items.big = big;
        items.implicit_vr = implicit_vr;
        for (int f = 0; f < frames; ++f) {
            writer position_item;
            position_item.big = big;
            position_item.implicit_vr = implicit_vr;
            // Frame f lies at z = 3f: frame 0 is "0\\0\\0" and frame 1 is "0\\0\\3".
            position_item.text(0x0020, 0x0032, "DS", "0\\0\\" + std::to_string(f * 3));
            writer inner;
            inner.big = big;
            inner.implicit_vr = implicit_vr;
            // Item headers are a fixed tag and a 32-bit length with no VR, even in explicit
            // syntax. That is why they are written by hand rather than with element.
            inner.u16(0xfffe), inner.u16(0xe000), inner.u32((uint32_t)position_item.bytes.size());
            inner.bytes.insert(inner.bytes.end(), position_item.bytes.begin(),
                               position_item.bytes.end());
            writer frame_item;
            frame_item.big = big;
            frame_item.implicit_vr = implicit_vr;
            // element writes SQ in long form, holding the item built above as its value.
            frame_item.element(0x0020, 0x9113, "SQ", inner.bytes);
            items.u16(0xfffe), items.u16(0xe000), items.u32((uint32_t)frame_item.bytes.size());
            items.bytes.insert(items.bytes.end(), frame_item.bytes.begin(), frame_item.bytes.end());
        }
        w.element(0x5200, 0x9230, "SQ", items.bytes);
    }
    // Only the byte order matters for raw samples, so implicit_vr is left unset.
    writer pixels;
    pixels.big = big;
    for (int i = 0; i < 12 * frames; ++i) {
        // Samples wrap at their width: at i = 20, an 8-bit sample is 260 mod 256 = 4, and at i =
        // 11, a 16-bit sample is 10747.
        if (bits == 8) pixels.bytes.push_back((uint8_t)(i * 13));
        else pixels.u16((uint16_t)(i * 977));
    }
    // Both OB and OW take the long form. The values are 12 bytes a frame for 8-bit samples and 24
    // for 16-bit samples, so both are even.
    w.element(0x7fe0, 0x0010, bits == 8 ? "OB" : "OW", pixels.bytes);
    return w.bytes;
}

// Fails on an open error, a short write or a failed close.
void write_file(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        fclose(file) != 0)
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) fail("usage: seeds_dicom_files HARNESS DIR");
    std::string dir = argv[2];
    // These strings are used only as the values of the transfer syntax element; the flags passed
    // with each one set the actual encoding.
    const char *explicit_le = "1.2.840.10008.1.2.1", *implicit_le = "1.2.840.10008.1.2",
               *explicit_be = "1.2.840.10008.1.2.2";
    // The three syntaxes differ in the last position coordinate (2.5, 5, 7.5). bytes.dcm takes the
    // 8-bit path, and enhanced.dcm takes the two-frame path with per-frame items.
    write_file(dir + "/explicit_little.dcm", image_file(explicit_le, false, false, 16, "-10\\5\\2.5", 1));
    write_file(dir + "/implicit_little.dcm", image_file(implicit_le, false, true, 16, "-10\\5\\5", 1));
    write_file(dir + "/explicit_big.dcm", image_file(explicit_be, true, false, 16, "-10\\5\\7.5", 1));
    write_file(dir + "/bytes.dcm", image_file(explicit_le, false, false, 8, "1\\2\\3", 1));
    write_file(dir + "/enhanced.dcm", image_file(explicit_le, false, false, 16, "0\\0\\0", 2));
    return 0;
}
