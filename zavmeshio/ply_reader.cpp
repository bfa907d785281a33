// PLY files of other tools into polygon meshes: ASCII and binary of either
// byte order, with any elements and properties. The vertex element gives
// the points (x, y, z), their normals (nx, ny, nz) and colours (red, green,
// blue and alpha); the face element gives the polygons (vertex_indices or
// vertex_index) and their colours. Everything else is read past.

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

#include "byte_source.h"
#include "little_endian.h"
#include "mesh_readers.h"
#include "ply_format.h"
#include "read_mesh.h"

namespace {

const size_t LONGEST_HEADER_LINE = 65536;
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
        if (reason_.empty()) reason_ = reason;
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
            if (end == nullptr ||
                std::from_chars(words[2].data(), end, element.count).ptr != end ||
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
            if (!known) return failure->set("its property line \"" + line + "\" is not one we read");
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
        switch (type) {
        case PLY_INT8:
            *value = int8_t(*at);
            break;
        case PLY_UINT8:
            *value = *at;
            break;
        case PLY_INT16:
            *value = get_stored<int16_t>(at, little_);
            break;
        case PLY_UINT16:
            *value = get_stored<uint16_t>(at, little_);
            break;
        case PLY_INT32:
            *value = get_stored<int32_t>(at, little_);
            break;
        case PLY_UINT32:
            *value = get_stored<uint32_t>(at, little_);
            break;
        case PLY_FLOAT32:
            *value = get_stored<float>(at, little_);
            break;
        default:
            *value = get_stored<double>(at, little_);
            break;
        }
        return true;
    }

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
        if (std::from_chars(word_.data(), end, *value).ptr != end) return false;
        return !ply_types[type].integer || *value == std::floor(*value);
    }

  private:
    ByteSource *in_;
    std::string word_;
};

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
        std::vector<double> record(element.properties.size());
        for (int64_t r = 0; r < element.count; ++r) {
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
    bool ended(const Element &element, int64_t record) {
        return failure_->set("it ends inside record " + std::to_string(record) + " of its " +
                             element.name + " element, or a value there is not a number");
    }

    // A list's items; those of the faces' index list become a polygon.
    bool read_list(const Property &property, bool polygon) {
        double count_value;
        if (!values_->next(property.count_type, &count_value)) return false;
        if (count_value < 0) return failure_->set("a list has a negative length");
        const int64_t count = int64_t(count_value);
        const bool keep = polygon && count >= 3;
        if (polygon && count < 3) ++short_faces_;
        if (keep && int64_t(mesh_->indices.size()) + count > INT_MAX)
            return failure_->set("its faces hold more indices than a mesh can");
        for (int64_t k = 0; k < count; ++k) {
            double value;
            if (!values_->next(property.type, &value)) return false;
            if (keep) {
                if (!(value >= 0 && value <= INT_MAX))
                    return failure_->set("a face has the vertex index " + std::to_string(value));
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
                bytes[k] = colour_byte(element.properties[roles.colour[k]].type,
                                       record[roles.colour[k]]);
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
    for (int index : mesh->indices)
        if (index >= n_points)
            return failure->set("a face has the vertex index " + std::to_string(index) +
                                ", past its " + std::to_string(n_points) + " vertices");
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
        print_error("Error: the PLY file \"%s\" cannot be read: %s.\n", name,
                    failure.reason().c_str());
        return ERROR;
    }
    if (short_faces > 0)
        print_error("PLY file \"%s\": %lld faces of fewer than 3 vertices are left out.\n", name,
                    (long long)short_faces);
    polygons_from_read_mesh(mesh, polygons);
    return OK;
}
