// PLY files of other tools into polygon meshes: ASCII and binary of either
// byte order, with any elements and properties. The vertex element gives
// the points (x, y, z), their normals (nx, ny, nz) and colours (red, green,
// blue and alpha); the face element gives the polygons (vertex_indices or
// vertex_index) and their colours. Everything else is read past.

#include <charconv>
#include <climits>
#include <cmath>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "byte_source.h"
#include "little_endian.h"
#include "mesh_readers.h"
#include "ply_format.h"
#include "read_mesh.h"

namespace {

const size_t LONGEST_HEADER_LINE = 65536;
const bool HOST_IS_LITTLE_ENDIAN = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
const size_t LONGEST_HEADER = 1 << 20;
const size_t LONGEST_WORD = 256;

struct Property {
    std::string name;
    Ply_types type = PLY_FLOAT32;
    bool list = false;
    Ply_types count_type = PLY_UINT8;
};

struct Element {
    std::string name;
    int64_t count = 0;
    std::vector<Property> properties;

    int find(const char *property_name) const {
        for (size_t p = 0; p < properties.size(); ++p)
            if (properties[p].name == property_name) return int(p);
        return -1;
    }
};

struct Header {
    Ply_encodings encoding = PLY_ASCII;
    std::vector<Element> elements;
};

std::vector<std::string> words_of(const std::string &line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t", at);
        if (at == std::string::npos) return words;
        size_t end = line.find_first_of(" \t", at);
        words.push_back(line.substr(at, end - at));
        if (end == std::string::npos) return words;
        at = end;
    }
}

bool type_of(const std::string &name, Ply_types *type) {
    for (int t = 0; t < N_PLY_TYPES; ++t) {
        if (name == ply_types[t].name || name == ply_types[t].old_name) {
            *type = Ply_types(t);
            return true;
        }
    }
    return false;
}

// Reasons for refusing a file are kept here and reported once, with the
// file's name.
class Failure {
  public:
    bool set(const std::string &reason) {
        if (!reason_.empty()) return false;
        // Quoted header text may hold any byte: control bytes are written
        // as \xNN, so that a NUL cannot end the message early.
        for (unsigned char c : reason)
            if (c < 0x20 || c == 0x7f) {
                char code[5];
                snprintf(code, sizeof code, "\\x%02x", c);
                reason_ += code;
            } else {
                reason_ += char(c);
            }
        return false;
    }
    const std::string &reason() const { return reason_; }

  private:
    std::string reason_;
};

bool read_header(ByteSource *in, Header *header, Failure *failure) {
    std::string line;
    if (!in->line(&line, LONGEST_HEADER_LINE) || line != "ply")
        return failure->set("it does not begin with the line \"ply\"");
    bool have_format = false;
    size_t header_size = line.size();
    while (true) {
        if (!in->line(&line, LONGEST_HEADER_LINE))
            return failure->set("its header has no end (no \"end_header\" line)");
        header_size += line.size() + 1;
        if (header_size > LONGEST_HEADER)
            return failure->set("its header is longer than a megabyte");
        std::vector<std::string> words = words_of(line);
        if (words.empty() || words[0] == "comment" || words[0] == "obj_info") continue;
        if (words[0] == "end_header") break;
        if (words[0] == "format") {
            int e = 0;
            while (e < 3 && (words.size() < 2 || words[1] != ply_encoding_names[e]))
                ++e;
            if (words.size() != 3 || e == 3 || words[2].compare(0, 1, "1") != 0)
                return failure->set("its format line \"" + line + "\" is not one we read");
            header->encoding = Ply_encodings(e);
            have_format = true;
        } else if (words[0] == "element") {
            Element element;
            const char *end = words.size() == 3 ? words[2].data() + words[2].size() : nullptr;
            if (end == nullptr || std::from_chars(words[2].data(), end, element.count).ptr != end ||
                element.count < 0)
                return failure->set("its element line \"" + line + "\" has no count");
            element.name = words[1];
            header->elements.push_back(element);
        } else if (words[0] == "property") {
            Property property;
            bool known = !header->elements.empty();
            if (words.size() == 5 && words[1] == "list") {
                property.list = true;
                known = known && type_of(words[2], &property.count_type) &&
                        ply_types[property.count_type].integer && type_of(words[3], &property.type);
                property.name = words[4];
            } else {
                known = known && words.size() == 3 && type_of(words[1], &property.type);
                property.name = words.size() == 3 ? words[2] : "";
            }
            if (!known)
                return failure->set("its property line \"" + line + "\" is not one we read");
            header->elements.back().properties.push_back(property);
        } else {
            return failure->set("its header line \"" + line + "\" is not one we read");
        }
    }
    if (!have_format) return failure->set("its header has no format line");
    return true;
}

// One value of each kind of storage.
class BinaryValues {
  public:
    BinaryValues(ByteSource *in, bool little) : in_(in), little_(little) {}

    bool next(Ply_types type, double *value) {
        const unsigned char *at = in_->take(ply_types[type].size);
        if (at == nullptr) return false;
        *value = with_ply_type(type, [&](auto stored) -> double {
            return double(get_stored<decltype(stored)>(at, little_));
        });
        return true;
    }

    ByteSource *in() const { return in_; }
    bool little() const { return little_; }

  private:
    ByteSource *in_;
    bool little_;
};

class AsciiValues {
  public:
    explicit AsciiValues(ByteSource *in) : in_(in) {}

    // Numbers are read the same in every locale; an integer property
    // must hold an integer.
    bool next(Ply_types type, double *value) {
        if (!in_->word(&word_, LONGEST_WORD)) return false;
        const char *end = word_.data() + word_.size();
        const std::from_chars_result read = std::from_chars(word_.data(), end, *value);
        if (read.ptr != end || read.ec != std::errc()) return false;
        // An integer property holds an integer its type can store, as in binary.
        const ply_type_struct &t = ply_types[type];
        return !t.integer ||
               (*value == std::floor(*value) && *value >= t.lowest && *value <= t.highest);
    }

  private:
    ByteSource *in_;
    std::string word_;
};

// One property's values from n fixed-size records of a block: the value at
// offset in each record of stride bytes, to out, out_stride apart.
template <typename T, typename D>
void take_column(const unsigned char *block, size_t n, size_t stride, size_t offset, bool little,
                 D *out, size_t out_stride) {
    if (little == HOST_IS_LITTLE_ENDIAN) {
        // The common case, in the host's own order: plain loads.
        for (size_t i = 0; i < n; ++i) {
            T value;
            memcpy(&value, block + i * stride + offset, sizeof value);
            out[i * out_stride] = D(value);
        }
        return;
    }
    for (size_t i = 0; i < n; ++i)
        out[i * out_stride] = D(get_stored<T>(block + i * stride + offset, little));
}

template <typename D>
void take_column(Ply_types type, const unsigned char *block, size_t n, size_t stride, size_t offset,
                 bool little, D *out, size_t out_stride) {
    with_ply_type(type, [&](auto stored) {
        take_column<decltype(stored)>(block, n, stride, offset, little, out, out_stride);
    });
}

// A stored integer of the type as a 64-bit one.
int64_t stored_integer(Ply_types type, const unsigned char *at, bool little) {
    return with_ply_type(type, [&](auto stored) -> int64_t {
        return int64_t(get_stored<decltype(stored)>(at, little));
    });
}

// Where the properties that matter sit in the vertex and face records.
struct Roles {
    int position[3] = {-1, -1, -1};
    int normal[3] = {-1, -1, -1};
    int colour[4] = {-1, -1, -1, -1};
    int indices = -1;

    Roles(const Element &element, bool is_vertex) {
        const char *colour_names[4] = {"red", "green", "blue", "alpha"};
        for (int k = 0; k < 4; ++k)
            colour[k] = element.find(colour_names[k]);
        if (is_vertex) {
            const char *position_names[3] = {"x", "y", "z"}, *normal_names[3] = {"nx", "ny", "nz"};
            for (int k = 0; k < 3; ++k) {
                position[k] = element.find(position_names[k]);
                normal[k] = element.find(normal_names[k]);
            }
        } else {
            indices = element.find("vertex_indices");
            if (indices < 0) indices = element.find("vertex_index");
        }
    }
    bool has_normals() const { return normal[0] >= 0 && normal[1] >= 0 && normal[2] >= 0; }
    bool has_colours() const { return colour[0] >= 0 && colour[1] >= 0 && colour[2] >= 0; }
};

// A colour component: integers are bytes already, reals run from 0 to 1.
unsigned colour_byte(Ply_types type, double value) {
    double byte = ply_types[type].integer ? value : std::round(value * 255.0);
    return byte >= 255.0 ? 255u : byte > 0.0 ? unsigned(byte) : 0u;
}

template <typename Values> class ElementReader {
  public:
    ElementReader(Values *values, read_mesh_struct *mesh, Failure *failure)
        : values_(values), mesh_(mesh), failure_(failure) {}

    bool read(const Element &element, bool is_vertex, bool is_face) {
        // A record of no properties takes no room: there is nothing to read.
        if (element.properties.empty()) return true;
        Roles roles(element, is_vertex);
        // Binary records are taken apart in blocks where their form allows;
        // what is left (the end of a short file) goes value by value, which
        // names where the file ends.
        int64_t first = 0;
        if constexpr (std::is_same_v<Values, BinaryValues>) {
            if (is_face && element.properties.size() == 1 && roles.indices == 0) {
                first = read_index_lists(element);
                if (first < 0) return false;
            } else if (!is_face) {
                first = read_blocks(element, roles, is_vertex);
            }
        }
        std::vector<double> record(element.properties.size());
        for (int64_t r = first; r < element.count; ++r) {
            for (size_t p = 0; p < element.properties.size(); ++p) {
                const Property &property = element.properties[p];
                if (!property.list) {
                    if (!values_->next(property.type, &record[p])) return ended(element, r);
                } else if (!read_list(property, is_face && int(p) == roles.indices)) {
                    return failure_->reason().empty() ? ended(element, r) : false;
                }
            }
            if (is_vertex)
                take_vertex(element, roles, record);
            else if (is_face)
                take_face_colour(element, roles, record);
        }
        return true;
    }

    int64_t short_faces() const { return short_faces_; }

  private:
    // Records of fixed size (no lists), a block at a time, the vertices'
    // values taken column by column; answers how many records were read.
    int64_t read_blocks(const Element &element, const Roles &roles, bool is_vertex) {
        std::vector<size_t> offsets;
        size_t stride = 0;
        for (const Property &property : element.properties) {
            if (property.list) return 0;
            offsets.push_back(stride);
            stride += ply_types[property.type].size;
        }
        const int64_t per_block = std::max<int64_t>(1, int64_t(65536 / stride));
        if (is_vertex) reserve_vertices(roles, records_that_fit(element.count, stride));
        int64_t done = 0;
        while (done < element.count) {
            const int64_t n = std::min(per_block, element.count - done);
            const unsigned char *block = values_->in()->take(size_t(n) * stride);
            if (block == nullptr) break;
            if (is_vertex) take_vertex_block(element, roles, offsets, stride, block, size_t(n));
            done += n;
        }
        return done;
    }

    void take_vertex_block(const Element &element, const Roles &roles,
                           const std::vector<size_t> &offsets, size_t stride,
                           const unsigned char *block, size_t n) {
        const bool little = values_->little();
        auto column = [&](int property, float *out, size_t out_stride) {
            take_column(element.properties[property].type, block, n, stride, offsets[property],
                        little, out, out_stride);
        };
        // Three floats side by side in the host's order (as we write them)
        // are copied whole.
        auto take_triples = [&](const int property[3], LibraryArray<float> *values) {
            const size_t first = values->size();
            values->resize(first + 3 * n);
            float *out = values->data() + first;
            bool side_by_side = little == HOST_IS_LITTLE_ENDIAN;
            for (int k = 0; k < 3; ++k)
                side_by_side = side_by_side &&
                               element.properties[property[k]].type == PLY_FLOAT32 &&
                               offsets[property[k]] == offsets[property[0]] + 4 * k;
            if (side_by_side) {
                for (size_t i = 0; i < n; ++i)
                    memcpy(out + 3 * i, block + i * stride + offsets[property[0]], 12);
                return;
            }
            for (int k = 0; k < 3; ++k)
                column(property[k], out + k, 3);
        };
        take_triples(roles.position, &mesh_->points);
        if (roles.has_normals()) take_triples(roles.normal, &mesh_->normals);
        bool byte_colours = roles.has_colours();
        for (int k = 0; k < 4; ++k)
            if (roles.colour[k] >= 0 && element.properties[roles.colour[k]].type != PLY_UINT8)
                byte_colours = false;
        if (byte_colours) {
            // Bytes already, as our files and most others store them.
            const size_t at = mesh_->point_colours.size();
            mesh_->point_colours.resize(at + n);
            Colour *out = mesh_->point_colours.data() + at;
            for (size_t i = 0; i < n; ++i) {
                const unsigned char *r = block + i * stride;
                out[i] = Colour(uint32_t(r[offsets[roles.colour[0]]]) << 24 |
                                uint32_t(r[offsets[roles.colour[1]]]) << 16 |
                                uint32_t(r[offsets[roles.colour[2]]]) << 8 |
                                (roles.colour[3] >= 0 ? r[offsets[roles.colour[3]]] : 255u));
            }
        } else if (roles.has_colours()) {
            std::vector<double> components(4 * n, 255.0);
            for (int k = 0; k < 4; ++k)
                if (roles.colour[k] >= 0)
                    take_column(element.properties[roles.colour[k]].type, block, n, stride,
                                offsets[roles.colour[k]], little, &components[k], 4);
            for (size_t i = 0; i < n; ++i) {
                unsigned bytes[4];
                for (int k = 0; k < 4; ++k)
                    bytes[k] = roles.colour[k] < 0
                                   ? 255u
                                   : colour_byte(element.properties[roles.colour[k]].type,
                                                 components[4 * i + k]);
                mesh_->point_colours.push_back(
                    Colour(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]));
            }
        }
    }

    // Of count records of at least record_size bytes, those the rest of the
    // file can hold: a bound for sizing arrays (0 when the file's length is
    // unknown), never the count the file merely states.
    int64_t records_that_fit(int64_t count, size_t record_size) const {
        const int64_t left = values_->in()->bytes_left();
        return left < 0 ? 0 : std::min(count, left / int64_t(record_size));
    }

    void reserve_vertices(const Roles &roles, int64_t n) {
        const size_t at = mesh_->points.size() / 3;
        mesh_->points.reserve(3 * (at + size_t(n)));
        if (roles.has_normals()) mesh_->normals.reserve(3 * (at + size_t(n)));
        if (roles.has_colours()) mesh_->point_colours.reserve(at + size_t(n));
    }

    // Faces that hold nothing but their index list, list by list; answers
    // how many were read, or -1 after a failure. A list too long to take
    // in one piece is left to the value-by-value reading.
    int64_t read_index_lists(const Element &element) {
        const Property &list = element.properties[0];
        const size_t count_size = ply_types[list.count_type].size;
        const size_t index_size = ply_types[list.type].size;
        const bool little = values_->little();
        if (!ply_types[list.type].integer) return 0;
        // With the vertices read already, indices are checked as they come,
        // while still in the cache; the check at the end starts after them.
        const uint32_t n_points = uint32_t(mesh_->points.size() / 3);
        bool check_now = n_points > 0 && validated_ == mesh_->indices.size();
        const bool plain_triangles =
            list.count_type == PLY_UINT8 && index_size == 4 && little == HOST_IS_LITTLE_ENDIAN;
        if (plain_triangles) {
            const int64_t faces = records_that_fit(element.count, 13);
            mesh_->indices.reserve(mesh_->indices.size() + 3 * size_t(faces));
            mesh_->end_indices.reserve(mesh_->end_indices.size() + size_t(faces));
        }
        for (int64_t r = 0; r < element.count; ++r) {
            if (plain_triangles) {
                r += read_triangle_run(element.count - r, n_points, &check_now);
                if (r == element.count) break;
            }
            const unsigned char *count_at = values_->in()->take(count_size);
            if (count_at == nullptr) return failed_in(element, r);
            const int64_t count = list.count_type == PLY_UINT8
                                      ? int64_t(*count_at)
                                      : stored_integer(list.count_type, count_at, little);
            if (count < 0) return failed(failure_->set("a list has a negative length"));
            if (count > 4096) {
                if (!read_list_items(list, count, true)) return failed_in(element, r);
                check_now = false; // these are checked at the end
                continue;
            }
            const unsigned char *items = values_->in()->take(size_t(count) * index_size);
            if (items == nullptr) return failed_in(element, r);
            if (count < 3) {
                ++short_faces_;
                continue;
            }
            if (int64_t(mesh_->indices.size()) + count > INT_MAX)
                return failed(failure_->set("its faces hold more indices than a mesh can"));
            const size_t at = mesh_->indices.size();
            mesh_->indices.resize(at + size_t(count));
            int *out = mesh_->indices.data() + at;
            if (index_size == 4 && little == HOST_IS_LITTLE_ENDIAN) {
                // Negative ones, and unsigned ones past 2^31, are refused at the end.
                if (count == 3)
                    memcpy(out, items, 12); // triangles, most often: a fixed-size copy
                else
                    memcpy(out, items, size_t(count) * 4);
            } else {
                for (int64_t k = 0; k < count; ++k) {
                    const int64_t index = stored_integer(list.type, items + k * index_size, little);
                    out[k] = index > INT_MAX ? -1 : int(index);
                }
            }
            mesh_->end_indices.push_back(int(mesh_->indices.size()));
            if (check_now) {
                for (int64_t k = 0; k < count; ++k)
                    if (uint32_t(out[k]) >= n_points) check_now = false; // reported at the end
                if (check_now) validated_ = mesh_->indices.size();
            }
        }
        return element.count;
    }

    // The faces at hand in the buffer that are triangles with a one-byte
    // count and 32-bit indices in the host's order (our own form), up to
    // most of them: taken in one go. Answers how many; the face after them,
    // if any, is left for the caller.
    int64_t read_triangle_run(int64_t most, uint32_t n_points, bool *check_now) {
        const size_t record = 1 + 12;
        size_t available;
        const unsigned char *at = values_->in()->peek(65536 * record, &available);
        const int64_t fit = std::min<int64_t>(most, int64_t(available / record));
        if (fit == 0 || int64_t(mesh_->indices.size()) + 3 * fit > INT_MAX) return 0;
        const size_t first_index = mesh_->indices.size(), first_face = mesh_->end_indices.size();
        mesh_->indices.resize(first_index + 3 * size_t(fit));
        mesh_->end_indices.resize(first_face + size_t(fit));
        int *indices = mesh_->indices.data() + first_index;
        int *ends = mesh_->end_indices.data() + first_face;
        uint32_t largest = 0;
        int64_t n = 0;
        for (; n < fit && at[n * record] == 3; ++n) {
            memcpy(indices + 3 * n, at + n * record + 1, 12);
            for (int k = 0; k < 3; ++k)
                largest = std::max(largest, uint32_t(indices[3 * n + k]));
            ends[n] = int(first_index + 3 * (n + 1));
        }
        mesh_->indices.resize(first_index + 3 * size_t(n));
        mesh_->end_indices.resize(first_face + size_t(n));
        values_->in()->skip(size_t(n) * record);
        // Negative indices read as large ones: one comparison sees both.
        if (*check_now && n > 0) {
            if (largest < n_points)
                validated_ = mesh_->indices.size();
            else
                *check_now = false; // reported at the end
        }
        return n;
    }

  public:
    // How many of the indices, from the first, are known to lie within the
    // vertices.
    size_t validated() const { return validated_; }

  private:
    // -1, the failure's answer, once the reason is set.
    static int64_t failed(bool) { return -1; }
    int64_t failed_in(const Element &element, int64_t record) {
        if (failure_->reason().empty()) ended(element, record);
        return -1;
    }

    bool ended(const Element &element, int64_t record) {
        return failure_->set("it ends inside record " + std::to_string(record) + " of its " +
                             element.name + " element, or a value there is not a number");
    }

    // A list's items; those of the faces' index list become a polygon.
    bool read_list(const Property &property, bool polygon) {
        double count_value;
        if (!values_->next(property.count_type, &count_value)) return false;
        if (count_value < 0) return failure_->set("a list has a negative length");
        return read_list_items(property, int64_t(count_value), polygon);
    }

    // The items of a list of count items, value by value.
    bool read_list_items(const Property &property, int64_t count, bool polygon) {
        const bool keep = polygon && count >= 3;
        if (polygon && count < 3) ++short_faces_;
        if (keep && int64_t(mesh_->indices.size()) + count > INT_MAX)
            return failure_->set("its faces hold more indices than a mesh can");
        for (int64_t k = 0; k < count; ++k) {
            double value;
            if (!values_->next(property.type, &value)) return false;
            if (keep) {
                if (!(value >= INT_MIN && value <= INT_MAX))
                    return failure_->set("a face has a vertex index beyond 32 bits");
                mesh_->indices.push_back(int(value));
            }
        }
        if (polygon) {
            if (keep) mesh_->end_indices.push_back(int(mesh_->indices.size()));
            kept_face_ = keep;
        }
        return true;
    }

    static Colour colour_of(const Element &element, const Roles &roles,
                            const std::vector<double> &record) {
        unsigned bytes[4] = {0, 0, 0, 255};
        for (int k = 0; k < 4; ++k)
            if (roles.colour[k] >= 0)
                bytes[k] =
                    colour_byte(element.properties[roles.colour[k]].type, record[roles.colour[k]]);
        return Colour(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
    }

    void take_vertex(const Element &element, const Roles &roles,
                     const std::vector<double> &record) {
        for (int k = 0; k < 3; ++k)
            mesh_->points.push_back(float(record[roles.position[k]]));
        if (roles.has_normals())
            for (int k = 0; k < 3; ++k)
                mesh_->normals.push_back(float(record[roles.normal[k]]));
        if (roles.has_colours()) mesh_->point_colours.push_back(colour_of(element, roles, record));
    }

    void take_face_colour(const Element &element, const Roles &roles,
                          const std::vector<double> &record) {
        if (kept_face_ && roles.has_colours())
            mesh_->polygon_colours.push_back(colour_of(element, roles, record));
    }

    Values *values_;
    read_mesh_struct *mesh_;
    Failure *failure_;
    int64_t short_faces_ = 0;
    bool kept_face_ = false;
    size_t validated_ = 0;
};

bool check_roles(const Header &header, int *vertex, int *face, Failure *failure) {
    *vertex = *face = -1;
    for (size_t e = 0; e < header.elements.size(); ++e) {
        if (header.elements[e].name == "vertex" && *vertex < 0) *vertex = int(e);
        if (header.elements[e].name == "face" && *face < 0) *face = int(e);
    }
    if (*vertex < 0) return failure->set("it has no vertex element");
    if (*face < 0) return failure->set("it has no face element: a mesh needs polygons");
    const Element &vertices = header.elements[*vertex];
    Roles roles(vertices, true);
    for (int k = 0; k < 3; ++k)
        if (roles.position[k] < 0 || vertices.properties[roles.position[k]].list)
            return failure->set("its vertices have no x, y and z");
    if (vertices.count > INT_MAX) return failure->set("it has more vertices than a mesh can hold");
    Roles face_roles(header.elements[*face], false);
    if (face_roles.indices < 0 || !header.elements[*face].properties[face_roles.indices].list)
        return failure->set("its faces have no list of vertex indices");
    if (header.elements[*face].count > INT_MAX)
        return failure->set("it has more faces than a mesh can hold");
    for (int e : {*vertex, *face}) {
        const Element &element = header.elements[e];
        Roles some(element, e == *vertex);
        for (int p : {some.normal[0], some.normal[1], some.normal[2], some.colour[0],
                      some.colour[1], some.colour[2], some.colour[3]})
            if (p >= 0 && element.properties[p].list)
                return failure->set("a normal or colour property is a list, not one number");
    }
    return true;
}

template <typename Values>
bool read_body(Values *values, const Header &header, read_mesh_struct *mesh, int64_t *short_faces,
               Failure *failure) {
    int vertex, face;
    if (!check_roles(header, &vertex, &face, failure)) return false;
    ElementReader<Values> reader(values, mesh, failure);
    for (size_t e = 0; e < header.elements.size(); ++e)
        if (!reader.read(header.elements[e], int(e) == vertex, int(e) == face)) return false;
    *short_faces = reader.short_faces();
    if (mesh->end_indices.empty()) return failure->set("it holds no face of 3 or more vertices");
    const int n_points = int(mesh->points.size() / 3);
    for (size_t i = reader.validated(); i < mesh->indices.size(); ++i)
        if (const int index = mesh->indices[i]; index < 0 || index >= n_points)
            return failure->set("a face has the vertex index " + std::to_string(index) +
                                ", outside its " + std::to_string(n_points) + " vertices");
    return true;
}

} // namespace

Status input_ply(FILE *file, const char *name, polygons_struct *polygons) {
    ByteSource in(file);
    Header header;
    read_mesh_struct mesh;
    Failure failure;
    int64_t short_faces = 0;
    bool read = read_header(&in, &header, &failure);
    if (read && header.encoding == PLY_ASCII) {
        AsciiValues values(&in);
        read = read_body(&values, header, &mesh, &short_faces, &failure);
    } else if (read) {
        BinaryValues values(&in, header.encoding == PLY_BINARY_LITTLE_ENDIAN);
        read = read_body(&values, header, &mesh, &short_faces, &failure);
    }
    if (!read) {
        // Every refusal sets its reason; a missing one is our fault, and
        // still no message ends without one.
        print_error("Error: the PLY file \"%s\" cannot be read: %s.\n", name,
                    failure.reason().empty() ? "it is damaged" : failure.reason().c_str());
        return ERROR;
    }
    if (short_faces > 0)
        print_error("PLY file \"%s\": %lld faces of fewer than 3 vertices are left out.\n", name,
                    (long long)short_faces);
    polygons_from_read_mesh(&mesh, polygons);
    return OK;
}
