// PLY files of mesh parts: every part's vertices and triangles in one mesh,
// with unit normals and colours per vertex.

#include <charconv>
#include <cstdint>
#include <cstring>

#include "little_endian.h"
#include "file_writers.h"
#include "ply_format.h"

namespace {

// A header line holds printable ASCII only: anything else in a name
// becomes "?", so a name can never end the line or the header early.
std::string header_text(const std::string &text) {
    std::string clean = text;
    // Bytes of 0x80 and above fall to c < 0x20 where char is signed and to c > 0x7E where it is
    // unsigned, so on either kind of platform they become "?".
    for (char &c : clean)
        if (c < 0x20 || c > 0x7E) c = '?';
    return clean;
}

// The counts passed in must be the totals the record writers emit: n_vertices sums every part's
// vertices and n_faces every part's triangles, since a reader trusts these element lines to split
// the body.
std::string ply_header(const std::vector<mesh_part_struct> &parts, bool binary,
                       const char *source_name, size_t n_vertices, size_t n_faces) {
    std::string header = "ply\nformat ";
    header += ply_encoding_names[binary ? PLY_BINARY_LITTLE_ENDIAN : PLY_ASCII];
    header += " 1.0\ncomment written by tarvex; coordinates in millimetres\n";
    if (source_name != nullptr) header += "comment source " + header_text(source_name) + "\n";
    for (const mesh_part_struct &part : parts)
        header += "comment object " + std::to_string(part.object_index) + ": " +
                  header_text(part.name) + "\n";
    header += "element vertex " + std::to_string(n_vertices) + "\n";
    // binary_records writes each vertex as three positions, three normals, then four colour bytes,
    // so this table must list its properties in that order with matching sizes.
    for (const ply_property_layout_struct &property : ply_written_vertex)
        header +=
            std::string("property ") + ply_types[property.type].name + " " + property.name + "\n";
    header += "element face " + std::to_string(n_faces) + "\n";
    header += std::string("property list ") + ply_types[PLY_FACE_COUNT_TYPE].name + " " +
              ply_types[PLY_FACE_INDEX_TYPE].name + " " + PLY_FACE_INDICES + "\n";
    return header + "end_header\n";
}

// Six 4-byte values plus four colour bytes give 28 bytes per vertex; a one-byte count plus three
// 4-byte indices give 13 bytes per face.
const size_t VERTEX_BYTES = 6 * 4 + 4;
const size_t FACE_BYTES = 1 + 3 * 4;

void binary_records(const std::vector<mesh_part_struct> &parts, size_t n_vertices, size_t n_faces,
                    std::string *bytes) {
    const size_t start = bytes->size();
    // The records are sized once from the totals, and out then writes with no bounds check, so the
    // totals must match what the parts hold.
    bytes->resize(start + n_vertices * VERTEX_BYTES + n_faces * FACE_BYTES);
    char *out = &(*bytes)[start];
    for (const mesh_part_struct &part : parts) {
        for (size_t v = 0; v < part.n_vertices(); ++v) {
            for (int k = 0; k < 3; ++k)
                out = put_little_endian(out, part.positions[3 * v + k]);
            for (int k = 0; k < 3; ++k)
                out = put_little_endian(out, part.normals[3 * v + k]);
            // Each colour is packed with red in the top byte, so 0xFF8000FF is written as 255,
            // 128, 0, 255.
            for (int shift = 24; shift >= 0; shift -= 8)
                *out++ = char((part.colours[v] >> shift) & 0xFF); // red, green, blue, alpha
        }
    }
    // Each part's indices count from its own first vertex, so the earlier parts' vertex counts are
    // added. With parts of 4 and 5 vertices, index 2 of the second part becomes 6. The vertex
    // limit checked in ply_file_contents keeps this within int32_t.
    int32_t offset = 0;
    for (const mesh_part_struct &part : parts) {
        for (size_t t = 0; t < part.indices.size(); t += 3) {
            *out++ = 3;
            for (int k = 0; k < 3; ++k)
                out = put_little_endian(out, int32_t(part.indices[t + k]) + offset);
        }
        offset += int32_t(part.n_vertices());
    }
}

// Without a format, to_chars writes the shortest text that reads back to the same value, and 32
// characters hold any float or integer written here.
template <typename T> void append_number(std::string *out, T value) {
    char text[32];
    std::to_chars_result result = std::to_chars(text, text + sizeof text, value);
    out->append(text, result.ptr);
}

void ascii_records(const std::vector<mesh_part_struct> &parts, std::string *bytes) {
    for (const mesh_part_struct &part : parts) {
        for (size_t v = 0; v < part.n_vertices(); ++v) {
            for (int k = 0; k < 3; ++k) {
                append_number(bytes, part.positions[3 * v + k]);
                bytes->push_back(' ');
            }
            for (int k = 0; k < 3; ++k) {
                append_number(bytes, part.normals[3 * v + k]);
                bytes->push_back(' ');
            }
            for (int shift = 24; shift >= 0; shift -= 8) {
                append_number(bytes, (part.colours[v] >> shift) & 0xFF);
                // Every vertex ends after its fourth colour value, so each vertex takes one line.
                bytes->push_back(shift > 0 ? ' ' : '\n');
            }
        }
    }
    // The same per-part offset as in binary_records.
    int64_t offset = 0;
    for (const mesh_part_struct &part : parts) {
        for (size_t t = 0; t < part.indices.size(); t += 3) {
            bytes->append("3");
            for (int k = 0; k < 3; ++k) {
                bytes->push_back(' ');
                append_number(bytes, part.indices[t + k] + offset);
            }
            bytes->push_back('\n');
        }
        offset += int64_t(part.n_vertices());
    }
}

} // namespace

Status ply_file_contents(std::vector<mesh_part_struct> *parts, bool binary, const char *source_name,
                         FileContents *contents) {
    size_t n_vertices = 0, n_faces = 0;
    // Each part's colours are changed in place before it is counted, and the writers then read one
    // colour per vertex; n_items is taken as the part's face count.
    for (mesh_part_struct &part : *parts) {
        split_item_colours(&part);
        spread_one_colour(&part);
        n_vertices += part.n_vertices();
        n_faces += part.n_items();
    }
    // Indices are written as 32-bit signed integers.
    if (n_vertices > size_t(INT32_MAX)) {
        print_error("PLY file: %zu vertices are more than a PLY file of ours can index.\n",
                    n_vertices);
        return ERROR;
    }
    contents->own(ply_header(*parts, binary, source_name, n_vertices, n_faces));
    std::string records;
    if (binary)
        binary_records(*parts, n_vertices, n_faces, &records);
    else
        ascii_records(*parts, &records);
    contents->own(std::move(records));
    return OK;
}
