#include "gltf_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "text_escapes.h"

namespace {

const int GL_FLOAT = 5126;
const int GL_UNSIGNED_SHORT = 5123;
const int GL_UNSIGNED_INT = 5125;
const int ARRAY_BUFFER = 34962;
const int ELEMENT_ARRAY_BUFFER = 34963;
const int MODE_LINES = 1;
const int MODE_TRIANGLES = 4;

// glTF stores colours as linear light; ours are the sRGB bytes a display
// shows, so they are converted on the way out.
double linear_of_byte(unsigned byte) {
    const double c = byte / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// 16 bits keep every byte value apart: the darkest steps differ by about 20.
const std::array<uint16_t, 256> &linear_shorts() {
    static const std::array<uint16_t, 256> table = [] {
        std::array<uint16_t, 256> t{};
        for (unsigned b = 0; b < 256; ++b)
            t[b] = uint16_t(std::lround(linear_of_byte(b) * 65535.0));
        return t;
    }();
    return table;
}

template <typename T>
void append_little_endian(std::vector<unsigned char> *buffer, const T *values, size_t n) {
    const size_t start = buffer->size();
    buffer->resize(start + n * sizeof(T));
    unsigned char *out = buffer->data() + start;
    if (n > 0) memcpy(out, values, n * sizeof(T));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    for (size_t i = 0; i < n; ++i)
        std::reverse(out + i * sizeof(T), out + (i + 1) * sizeof(T));
#endif
}

void pad_to_four(std::vector<unsigned char> *buffer) {
    buffer->resize((buffer->size() + 3) / 4 * 4, 0);
}

// Collects the buffer views and accessors as they are added, as JSON items.
class Layout {
  public:
    explicit Layout(std::vector<unsigned char> *buffer) : buffer_(buffer) {}

    template <typename T> int add_view(const std::vector<T> &values, int target) {
        const size_t offset = buffer_->size();
        append_little_endian(buffer_, values.data(), values.size());
        pad_to_four(buffer_);
        separate(&views_);
        views_ += "{\"buffer\":0,\"byteOffset\":" + std::to_string(offset) +
                  ",\"byteLength\":" + std::to_string(values.size() * sizeof(T)) +
                  ",\"target\":" + std::to_string(target) + "}";
        return n_views_++;
    }

    // bounds: the "min" and "max" members, or empty.
    int add_accessor(int view, int component_type, size_t count, const char *type,
                     bool normalized, const std::string &bounds = "") {
        separate(&accessors_);
        accessors_ += "{\"bufferView\":" + std::to_string(view) +
                      ",\"componentType\":" + std::to_string(component_type) +
                      ",\"count\":" + std::to_string(count) + ",\"type\":\"" + type + "\"";
        if (normalized) accessors_ += ",\"normalized\":true";
        accessors_ += bounds + "}";
        return n_accessors_++;
    }

    const std::string &views() const { return views_; }
    const std::string &accessors() const { return accessors_; }

  private:
    static void separate(std::string *list) {
        if (!list->empty()) list->push_back(',');
    }
    std::vector<unsigned char> *buffer_;
    std::string views_, accessors_;
    int n_views_ = 0, n_accessors_ = 0;
};

void append_number_list(std::string *out, const double *values, int n) {
    out->push_back('[');
    for (int k = 0; k < n; ++k) {
        if (k > 0) out->push_back(',');
        append_json_number(out, values[k]);
    }
    out->push_back(']');
}

// The "min" and "max" members a POSITION accessor must have: the float
// values themselves, written so that they read back exactly.
std::string position_bounds(const std::vector<float> &positions) {
    double low[3], high[3];
    for (int k = 0; k < 3; ++k)
        low[k] = high[k] = positions[k];
    for (size_t i = 0; i < positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], double(positions[i + k]));
            high[k] = std::max(high[k], double(positions[i + k]));
        }
    }
    std::string bounds = ",\"min\":";
    append_number_list(&bounds, low, 3);
    bounds += ",\"max\":";
    append_number_list(&bounds, high, 3);
    return bounds;
}

std::vector<uint16_t> linear_colours(const std::vector<Colour> &colours, bool *translucent) {
    const std::array<uint16_t, 256> &linear = linear_shorts();
    std::vector<uint16_t> values(4 * colours.size());
    for (size_t v = 0; v < colours.size(); ++v) {
        const Colour c = colours[v];
        values[4 * v + 0] = linear[(c >> 24) & 0xFF];
        values[4 * v + 1] = linear[(c >> 16) & 0xFF];
        values[4 * v + 2] = linear[(c >> 8) & 0xFF];
        values[4 * v + 3] = uint16_t((c & 0xFF) * 257); // alpha is stored as it is
        if ((c & 0xFF) != 0xFF) *translucent = true;
    }
    return values;
}

std::string material(const mesh_part_struct &part, bool translucent) {
    double factor[4] = {1, 1, 1, 1};
    if (part.colouring == PART_ONE_COLOUR) {
        factor[0] = linear_of_byte((part.colour >> 24) & 0xFF);
        factor[1] = linear_of_byte((part.colour >> 16) & 0xFF);
        factor[2] = linear_of_byte((part.colour >> 8) & 0xFF);
        factor[3] = (part.colour & 0xFF) / 255.0;
        translucent = (part.colour & 0xFF) != 0xFF;
    }
    std::string json = "{\"name\":";
    append_json_string(&json, part.name.c_str());
    json += ",\"pbrMetallicRoughness\":{\"baseColorFactor\":";
    append_number_list(&json, factor, 4);
    json += ",\"metallicFactor\":0,\"roughnessFactor\":1},\"doubleSided\":true";
    if (translucent) json += ",\"alphaMode\":\"BLEND\"";
    return json + "}";
}

const char *kind_name(Object_types type) {
    switch (type) {
    case LINES:
        return "lines";
    case MARKER:
        return "marker";
    case QUADMESH:
        return "quadmesh";
    default:
        return "polygons";
    }
}

} // namespace

void build_gltf_scene(std::vector<mesh_part_struct> *parts, const char *source_name,
                      bool embed_buffer, gltf_scene_struct *scene) {
    scene->buffer.clear();
    Layout layout(&scene->buffer);
    std::string nodes, meshes, materials, node_list;
    for (size_t p = 0; p < parts->size(); ++p) {
        mesh_part_struct &part = (*parts)[p];
        split_item_colours(&part);
        const size_t n_vertices = part.n_vertices();

        std::string attributes = "\"POSITION\":" +
                                 std::to_string(layout.add_accessor(
                                     layout.add_view(part.positions, ARRAY_BUFFER), GL_FLOAT,
                                     n_vertices, "VEC3", false, position_bounds(part.positions)));
        if (!part.normals.empty())
            attributes += ",\"NORMAL\":" + std::to_string(layout.add_accessor(
                                               layout.add_view(part.normals, ARRAY_BUFFER), GL_FLOAT,
                                               n_vertices, "VEC3", false));
        bool translucent = false;
        if (part.colouring == PART_VERTEX_COLOURS)
            attributes +=
                ",\"COLOR_0\":" +
                std::to_string(layout.add_accessor(
                    layout.add_view(linear_colours(part.colours, &translucent), ARRAY_BUFFER),
                    GL_UNSIGNED_SHORT, n_vertices, "VEC4", true));

        // 65535 is kept for restarting strips, which glTF forbids in indices.
        int indices;
        if (n_vertices <= 65535) {
            std::vector<uint16_t> shorts(part.indices.begin(), part.indices.end());
            indices = layout.add_accessor(layout.add_view(shorts, ELEMENT_ARRAY_BUFFER),
                                          GL_UNSIGNED_SHORT, shorts.size(), "SCALAR", false);
        } else {
            indices = layout.add_accessor(layout.add_view(part.indices, ELEMENT_ARRAY_BUFFER),
                                          GL_UNSIGNED_INT, part.indices.size(), "SCALAR", false);
        }

        const std::string index = std::to_string(p);
        if (p > 0) nodes += ",", meshes += ",", materials += ",", node_list += ",";
        node_list += index;
        materials += material(part, translucent);
        meshes += "{\"name\":";
        append_json_string(&meshes, part.name.c_str());
        meshes += ",\"primitives\":[{\"attributes\":{" + attributes +
                  "},\"indices\":" + std::to_string(indices) + ",\"material\":" + index +
                  ",\"mode\":" + std::to_string(part.segments ? MODE_LINES : MODE_TRIANGLES) +
                  "}]}";
        nodes += "{\"name\":";
        append_json_string(&nodes, part.name.c_str());
        nodes += ",\"mesh\":" + index + ",\"extras\":{\"object_index\":" +
                 std::to_string(part.object_index) + ",\"object_type\":\"" +
                 kind_name(part.object_type) + "\"}}";
    }

    std::string &json = scene->json;
    json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"tarvex\","
           "\"extras\":{\"units\":\"millimetres\"";
    if (source_name != nullptr) {
        json += ",\"source\":";
        append_json_string(&json, source_name);
    }
    json += "}},\"scene\":0,\"scenes\":[{\"nodes\":[" + node_list + "]}],\"nodes\":[" + nodes +
            "],\"meshes\":[" + meshes + "],\"materials\":[" + materials +
            "],\"buffers\":[{\"byteLength\":" + std::to_string(scene->buffer.size());
    if (embed_buffer) {
        json += ",\"uri\":\"data:application/octet-stream;base64,";
        append_base64(&json, scene->buffer.data(), scene->buffer.size());
        json += "\"";
    }
    json += "}],\"bufferViews\":[" + layout.views() + "],\"accessors\":[" + layout.accessors() +
            "]}";
}

bool assemble_glb(const gltf_scene_struct &scene, std::string *bytes) {
    const uint64_t json_length = (scene.json.size() + 3) / 4 * 4;
    const uint64_t total = 12 + 8 + json_length + 8 + scene.buffer.size();
    if (total > UINT32_MAX) return false;
    const uint32_t words[] = {
        0x46546C67u, 2, uint32_t(total),                // "glTF", version 2, length
        uint32_t(json_length), 0x4E4F534Au,             // the JSON chunk
    };
    const uint32_t bin_header[] = {uint32_t(scene.buffer.size()), 0x004E4942u}; // "BIN"
    std::vector<unsigned char> out;
    out.reserve(total);
    append_little_endian(&out, words, 5);
    out.insert(out.end(), scene.json.begin(), scene.json.end());
    out.resize(20 + json_length, ' '); // the JSON chunk is padded with blanks
    append_little_endian(&out, bin_header, 2);
    out.insert(out.end(), scene.buffer.begin(), scene.buffer.end());
    bytes->assign(reinterpret_cast<const char *>(out.data()), out.size());
    return true;
}
