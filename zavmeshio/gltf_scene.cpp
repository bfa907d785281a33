#include "gltf_scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "Prog_utils/json_document.h"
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

// Values that outlive the contents, as the file stores them
// (little-endian): borrowed where they lie on a little-endian host.
template <typename T> void add_values(FileContents *buffer, const std::vector<T> &values) {
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::string bytes(reinterpret_cast<const char *>(values.data()), values.size() * sizeof(T));
    for (size_t i = 0; i < values.size(); ++i)
        std::reverse(&bytes[i * sizeof(T)], &bytes[(i + 1) * sizeof(T)]);
    buffer->own(std::move(bytes));
#else
    buffer->borrow(values.data(), values.size() * sizeof(T));
#endif
}

// Values made for the file, which the contents keep.
template <typename T> void add_values(FileContents *buffer, std::vector<T> &&values) {
    FileContents kept;
    add_values(&kept, values);
    buffer->own(kept.joined());
}

// Collects the buffer's runs, and its views and accessors as JSON items.
class Layout {
  public:
    explicit Layout(FileContents *buffer) : buffer_(buffer) {}

    // A view of the values: borrowed by the buffer when they are the
    // parts' (which outlive it), kept by it when made for the file.
    template <typename Values> int add_view(Values &&values, int target) {
        const size_t offset = buffer_->size();
        const size_t size = values.size() * sizeof(values[0]);
        add_values(buffer_, std::forward<Values>(values));
        buffer_->pad_to_four();
        json_document view;
        view["buffer"] = 0;
        view["byteOffset"] = offset;
        view["byteLength"] = size;
        view["target"] = target;
        views_.push_back(std::move(view));
        return int(views_.size()) - 1;
    }

    // bounds: an object with the "min" and "max" members, or null.
    int add_accessor(int view, int component_type, size_t count, const char *type, bool normalized,
                     const json_document &bounds = nullptr) {
        json_document accessor;
        accessor["bufferView"] = view;
        accessor["componentType"] = component_type;
        accessor["count"] = count;
        accessor["type"] = type;
        if (normalized) accessor["normalized"] = true;
        if (bounds.is_object()) accessor.update(bounds);
        accessors_.push_back(std::move(accessor));
        return int(accessors_.size()) - 1;
    }

    const json_document &views() const { return views_; }
    const json_document &accessors() const { return accessors_; }

  private:
    FileContents *buffer_;
    json_document views_ = json_document::array(), accessors_ = json_document::array();
};

// glTF numbers must be finite: a value that is not is written as 0.
json_document number_list(const double *values, int n) {
    json_document list = json_document::array();
    for (int k = 0; k < n; ++k)
        list.push_back(std::isfinite(values[k]) ? values[k] : 0.0);
    return list;
}

// The "min" and "max" members a POSITION accessor must have: the float
// values themselves, written so that they read back exactly.
json_document position_bounds(const std::vector<float> &positions) {
    double low[3], high[3];
    for (int k = 0; k < 3; ++k)
        low[k] = high[k] = positions[k];
    for (size_t i = 0; i < positions.size(); i += 3) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], double(positions[i + k]));
            high[k] = std::max(high[k], double(positions[i + k]));
        }
    }
    json_document bounds;
    bounds["min"] = number_list(low, 3);
    bounds["max"] = number_list(high, 3);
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

json_document material(const mesh_part_struct &part, bool translucent) {
    double factor[4] = {1, 1, 1, 1};
    if (part.colouring == PART_ONE_COLOUR) {
        factor[0] = linear_of_byte((part.colour >> 24) & 0xFF);
        factor[1] = linear_of_byte((part.colour >> 16) & 0xFF);
        factor[2] = linear_of_byte((part.colour >> 8) & 0xFF);
        factor[3] = (part.colour & 0xFF) / 255.0;
        translucent = (part.colour & 0xFF) != 0xFF;
    }
    json_document json;
    json["name"] = json_text(part.name);
    json_document &pbr = json["pbrMetallicRoughness"];
    pbr["baseColorFactor"] = number_list(factor, 4);
    pbr["metallicFactor"] = 0;
    pbr["roughnessFactor"] = 1;
    json["doubleSided"] = true;
    if (translucent) json["alphaMode"] = "BLEND";
    return json;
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

namespace {

// The parts as JSON items, their data laid out in the buffer.
struct gltf_items_struct {
    json_document nodes = json_document::array(), meshes = json_document::array(),
                  materials = json_document::array(), node_list = json_document::array(), views,
                  accessors;
};

void lay_out(std::vector<mesh_part_struct> *parts, FileContents *buffer, gltf_items_struct *items) {
    Layout layout(buffer);
    for (size_t p = 0; p < parts->size(); ++p) {
        mesh_part_struct &part = (*parts)[p];
        split_item_colours(&part);
        const size_t n_vertices = part.n_vertices();

        json_document attributes;
        attributes["POSITION"] =
            layout.add_accessor(layout.add_view(part.positions, ARRAY_BUFFER), GL_FLOAT, n_vertices,
                                "VEC3", false, position_bounds(part.positions));
        if (!part.normals.empty())
            attributes["NORMAL"] = layout.add_accessor(layout.add_view(part.normals, ARRAY_BUFFER),
                                                       GL_FLOAT, n_vertices, "VEC3", false);
        bool translucent = false;
        if (part.colouring == PART_VERTEX_COLOURS)
            attributes["COLOR_0"] = layout.add_accessor(
                layout.add_view(linear_colours(part.colours, &translucent), ARRAY_BUFFER),
                GL_UNSIGNED_SHORT, n_vertices, "VEC4", true);

        // 65535 is kept for restarting strips, which glTF forbids in indices.
        int indices;
        if (n_vertices <= 65535) {
            std::vector<uint16_t> shorts(part.indices.begin(), part.indices.end());
            indices = layout.add_accessor(layout.add_view(std::move(shorts), ELEMENT_ARRAY_BUFFER),
                                          GL_UNSIGNED_SHORT, part.indices.size(), "SCALAR", false);
        } else {
            indices = layout.add_accessor(layout.add_view(part.indices, ELEMENT_ARRAY_BUFFER),
                                          GL_UNSIGNED_INT, part.indices.size(), "SCALAR", false);
        }

        items->node_list.push_back(p);
        items->materials.push_back(material(part, translucent));

        json_document primitive;
        primitive["attributes"] = std::move(attributes);
        primitive["indices"] = indices;
        primitive["material"] = p;
        primitive["mode"] = part.segments ? MODE_LINES : MODE_TRIANGLES;
        json_document mesh;
        mesh["name"] = json_text(part.name);
        mesh["primitives"] = json_document::array({std::move(primitive)});
        items->meshes.push_back(std::move(mesh));

        json_document node;
        node["name"] = json_text(part.name);
        node["mesh"] = p;
        node["extras"]["object_index"] = part.object_index;
        node["extras"]["object_type"] = kind_name(part.object_type);
        items->nodes.push_back(std::move(node));
    }
    items->views = layout.views();
    items->accessors = layout.accessors();
}

// The document; uri, when not empty, is the buffer's data URI.
std::string gltf_document(gltf_items_struct *items, const char *source_name, size_t buffer_size,
                          std::string uri) {
    json_document json;
    json["asset"]["version"] = "2.0";
    json["asset"]["generator"] = "tarvex";
    json["asset"]["extras"]["units"] = "millimetres";
    if (source_name != nullptr) json["asset"]["extras"]["source"] = json_text(source_name);
    json["scene"] = 0;
    json_document scene;
    scene["nodes"] = std::move(items->node_list);
    json["scenes"] = json_document::array({std::move(scene)});
    json["nodes"] = std::move(items->nodes);
    json["meshes"] = std::move(items->meshes);
    json["materials"] = std::move(items->materials);
    json_document buffer;
    buffer["byteLength"] = buffer_size;
    if (!uri.empty()) buffer["uri"] = std::move(uri);
    json["buffers"] = json_document::array({std::move(buffer)});
    json["bufferViews"] = std::move(items->views);
    json["accessors"] = std::move(items->accessors);
    return json_line(json);
}

template <typename T> void append_little_endian_value(std::string *out, T value) {
    char bytes[sizeof(T)];
    memcpy(bytes, &value, sizeof(T));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::reverse(bytes, bytes + sizeof(T));
#endif
    out->append(bytes, sizeof(T));
}

} // namespace

bool gltf_file_contents(std::vector<mesh_part_struct> *parts, const char *source_name, bool binary,
                        FileContents *contents) {
    gltf_items_struct items;
    if (!binary) {
        // The buffer goes inside the document: laid out apart, then encoded.
        FileContents buffer;
        lay_out(parts, &buffer, &items);
        const std::string bytes = buffer.joined();
        std::string uri = "data:application/octet-stream;base64,";
        append_base64(&uri, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
        contents->own(gltf_document(&items, source_name, bytes.size(), std::move(uri)));
        return true;
    }
    // The header and the JSON chunk come first but depend on the layout:
    // their run is filled in once the buffer's runs follow it. Being a
    // multiple of four bytes long, it keeps the buffer's alignment.
    const size_t head_run = contents->own("");
    lay_out(parts, contents, &items);
    const size_t buffer_size = contents->size();
    std::string json = gltf_document(&items, source_name, buffer_size, "");
    json.resize((json.size() + 3) / 4 * 4, ' '); // the JSON chunk is padded with blanks
    const uint64_t total = 12 + 8 + uint64_t(json.size()) + 8 + buffer_size;
    if (total > UINT32_MAX) return false;
    std::string head;
    append_little_endian_value(&head, uint32_t(0x46546C67)); // "glTF"
    append_little_endian_value(&head, uint32_t(2));
    append_little_endian_value(&head, uint32_t(total));
    append_little_endian_value(&head, uint32_t(json.size()));
    append_little_endian_value(&head, uint32_t(0x4E4F534A)); // "JSON"
    head += json;
    append_little_endian_value(&head, uint32_t(buffer_size));
    append_little_endian_value(&head, uint32_t(0x004E4942)); // "BIN"
    contents->replace(head_run, std::move(head));
    return true;
}
