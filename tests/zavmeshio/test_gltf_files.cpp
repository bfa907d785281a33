// glTF files, binary and text, checked by the Khronos validator and by
// their bytes. Their contents (positions, colours, indices) are decoded
// independently by the Python tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "mesh_fixtures.h"
#include "print_capture.h"

using namespace mesh_test;

namespace {

class GltfFiles : public tarvex_test::TempDirTest {};

// Reads a little-endian 32-bit word whatever the host's byte order, with byte offset+3 the most
// significant. For example, bytes 02 00 00 00 give 2.
uint32_t word_at(const std::string &bytes, size_t offset) {
    uint32_t value = 0;
    for (int k = 3; k >= 0; --k)
        value = value << 8 | static_cast<unsigned char>(bytes[offset + k]);
    return value;
}

// The JSON chunk of a .glb file, after checking its frame: header, a JSON
// chunk, a binary chunk, lengths that add up to the file's.
std::string glb_json(const std::string &glb) {
    // 28 is the 12-byte file header plus two 8-byte chunk headers, the smallest frame possible.
    // Returning early keeps word_at from reading past the end of a shorter file.
    EXPECT_GE(glb.size(), 28u);
    if (glb.size() < 28) return "";
    EXPECT_EQ(glb.compare(0, 4, "glTF"), 0);
    // Version 2, and the total length stored in the header must equal the file's size.
    EXPECT_EQ(word_at(glb, 4), 2u);
    EXPECT_EQ(word_at(glb, 8), glb.size());
    const uint32_t json_length = word_at(glb, 12);
    // The chunk type the glTF binary format gives a JSON chunk.
    EXPECT_EQ(word_at(glb, 16), 0x4E4F534Au);
    EXPECT_EQ(json_length % 4, 0u);
    // The binary chunk's header starts after the 12-byte file header, the 8-byte JSON chunk header
    // and the JSON itself.
    const size_t bin = 20 + size_t(json_length);
    EXPECT_EQ(word_at(glb, bin + 4), 0x004E4942u);
    // The binary chunk must end exactly where the file ends.
    EXPECT_EQ(bin + 8 + word_at(glb, bin), glb.size());
    return glb.substr(20, json_length);
}

size_t count_of(const std::string &text, const std::string &what) {
    size_t n = 0;
    // Each search resumes one character past the last match, so overlapping matches are counted.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// One object of every kind and colouring, and text, which glTF leaves out.
void every_kind(Objects *objects) {
    // Objects get indices 0 to 7. The text at index 6 is left out, and the translucent square at 7
    // is the only blended material.
    objects->add(square());
    objects->add(two_polygons());
    colour_each((*objects)[1], PER_ITEM_COLOURS, {make_Colour(255, 0, 0), make_Colour(0, 0, 255)});
    objects->add(grid(4, 5, true, false));
    std::vector<Colour> shades;
    // One shade for each of the grid's 20 vertices; v * 12 peaks at 228, within a byte.
    for (int v = 0; v < 20; ++v)
        shades.push_back(make_Colour(v * 12, 255 - v * 12, 7));
    colour_each((*objects)[2], PER_VERTEX_COLOURS, shades);
    objects->add(polyline({point(0, 0, 0), point(1, 0, 0), point(1, 1, 0)}, {{0, 1, 2}, {2, 0}}));
    colour_each((*objects)[3], PER_ITEM_COLOURS,
                {make_Colour(0, 255, 0), make_Colour(255, 255, 0)});
    objects->add(marker(BOX_MARKER, point(1, 2, 3), 2.0));
    objects->add(marker(SPHERE_MARKER, point(0, 0, 0), 0.5));
    objects->add(text("left out"));
    objects->add(square(make_rgba_Colour(0, 128, 255, 100)));
}

} // namespace

TEST_F(GltfFiles, EveryKindInBothFormsPassesTheValidator) {
    Objects objects;
    every_kind(&objects);
    tarvex_test::CapturePrint capture;
    ASSERT_EQ(output_mesh_file(dir.file("scene.glb").c_str(), GLB_FILE, "scene.obj",
                               make_Colour(0, 0, 0), objects.n(), objects.list()),
              OK);
    ASSERT_EQ(output_mesh_file(dir.file("scene.gltf").c_str(), GLTF_FILE, "scene.obj",
                               make_Colour(0, 0, 0), objects.n(), objects.list()),
              OK);
    // The same note appears twice because each of the two files reports the text once.
    EXPECT_EQ(capture.err(), "glTF: object 6 (Text (left out)) is left out: models, text and "
                             "pixel images are not converted.\n"
                             "glTF: object 6 (Text (left out)) is left out: models, text and "
                             "pixel images are not converted.\n");

    const std::string json = glb_json(tarvex_test::read_file(dir.file("scene.glb")));
    const std::string text = tarvex_test::read_file(dir.file("scene.gltf"));
    for (const std::string *document : {&json, &text}) {
        EXPECT_NE(document->find("\"extras\":{\"units\":\"millimetres\",\"source\":\"scene.obj\"}"),
                  std::string::npos);
        // Seven of the eight objects are written; only the text is missing.
        EXPECT_EQ(count_of(*document, "\"mesh\":"), 7u); // one node per object written
        // The last square keeps its own index 7 even though index 6 is skipped.
        EXPECT_NE(document->find("\"extras\":{\"object_index\":7,\"object_type\":\"polygons\"}"),
                  std::string::npos);
        // Mode 1 is glTF's line primitive, used only by the polyline.
        EXPECT_EQ(count_of(*document, "\"mode\":1"), 1u); // the polyline set
        EXPECT_EQ(count_of(*document, "\"alphaMode\":\"BLEND\""), 1u);
    }
    // The .gltf embeds its buffer as a base64 data URI, while the .glb keeps it in the binary
    // chunk and names no uri.
    EXPECT_NE(text.find("\"uri\":\"data:application/octet-stream;base64,"), std::string::npos);
    EXPECT_EQ(json.find("\"uri\""), std::string::npos);
    expect_valid_gltf(dir, {dir.file("scene.glb"), dir.file("scene.gltf")});
}

// 16-bit indices as long as every index fits below 65535, the value glTF
// keeps for restarting strips; 32-bit beyond.
TEST_F(GltfFiles, IndicesAreSixteenBitsWhileTheVerticesAllow) {
    struct Case {
        const char *name;
        int m, n;
        int component_type;
    } cases[] = {{"65535.glb", 255, 257, 5123}, {"65536.glb", 256, 256, 5125}};
    std::vector<std::string> files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Objects objects{grid(c.m, c.n)};
        ASSERT_EQ(output_mesh_file(dir.file(c.name).c_str(), GLB_FILE, nullptr, 0, objects.n(),
                                   objects.list()),
                  OK);
        const std::string json = glb_json(tarvex_test::read_file(dir.file(c.name)));
        // Two triangles per grid cell give 6 indices per cell over (m-1)(n-1) cells.
        EXPECT_NE(json.find("\"componentType\":" + std::to_string(c.component_type) +
                            ",\"count\":" + std::to_string(6 * (c.m - 1) * (c.n - 1)) +
                            ",\"type\":\"SCALAR\""),
                  std::string::npos);
        files.push_back(dir.file(c.name));
    }
    expect_valid_gltf(dir, files);
}

// A surface of one colour: its material's factor is the colour in linear
// light (glTF's), each channel its own, the alpha as it is.
TEST_F(GltfFiles, OneColourIsTheMaterialsFactorInLinearLight) {
    Objects objects{square(make_rgba_Colour(200, 100, 50, 128))};
    ASSERT_EQ(output_mesh_file(dir.file("one.glb").c_str(), GLB_FILE, nullptr, 0, objects.n(),
                               objects.list()),
              OK);
    const std::string json = glb_json(tarvex_test::read_file(dir.file("one.glb")));
    const size_t at = json.find("\"baseColorFactor\":[");
    ASSERT_NE(at, std::string::npos) << json;
    const char *text = json.c_str() + at + strlen("\"baseColorFactor\":[");
    double factor[4];
    for (double &value : factor) {
        char *end;
        value = strtod(text, &end);
        ASSERT_NE(end, text) << json;
        // Steps past the comma, or past the closing bracket after the fourth number.
        text = end + 1; // past the comma
    }
    // The sRGB-to-linear transfer. For example, 200/255 ≈ 0.784 gives ((0.784 + 0.055) /
    // 1.055)^2.4 ≈ 0.578.
    auto linear = [](double byte) {
        const double c = byte / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    EXPECT_NEAR(factor[0], linear(200), 1e-6);
    EXPECT_NEAR(factor[1], linear(100), 1e-6);
    EXPECT_NEAR(factor[2], linear(50), 1e-6);
    // Alpha is not converted: 128/255 ≈ 0.502.
    EXPECT_NEAR(factor[3], 128 / 255.0, 1e-6);
}

// Labels and file names may hold any bytes: the JSON stays valid UTF-8.
TEST_F(GltfFiles, NamesAreEscapedAndMadeValidUtf8) {
    // The label holds quotes, a backslash, a newline, control byte 0x01, a stray 0xff byte, and a
    // valid two-byte sequence.
    Objects objects{marker(BOX_MARKER, point(0, 0, 0), 1, make_Colour(1, 2, 3),
                           "a \"quoted\"\\ label\nwith\x01 bytes \xff\xc3\xa9")};
    // The source name ends in an incomplete multi-byte sequence of two bytes.
    ASSERT_EQ(output_mesh_file(dir.file("names.gltf").c_str(), GLTF_FILE, "source \xe2\x82", 0,
                               objects.n(), objects.list()),
              OK);
    const std::string json = tarvex_test::read_file(dir.file("names.gltf"));
    // Quotes, the backslash, the newline and 0x01 are escaped. The stray byte becomes the
    // replacement character (EF BF BD), and the valid sequence is kept as it is.
    EXPECT_NE(
        json.find(
            "\"name\":\"a \\\"quoted\\\"\\\\ label\\nwith\\u0001 bytes \xef\xbf\xbd\xc3\xa9:"),
        std::string::npos)
        << json.substr(0, 400);
    // Each of the two bytes of the incomplete sequence becomes its own replacement character.
    EXPECT_NE(json.find("\"source\":\"source \xef\xbf\xbd\xef\xbf\xbd\""), std::string::npos);
    expect_valid_gltf(dir, {dir.file("names.gltf")});
}
