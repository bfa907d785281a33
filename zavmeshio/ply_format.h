#ifndef ZAVMESHIO_PLY_FORMAT_H
#define ZAVMESHIO_PLY_FORMAT_H

// The PLY format as the reader and the writer both see it: the value types
// with their names and sizes, and the layout of the files we write.
//
// A PLY file is a header of text lines ("ply", "format ...", "element NAME
// COUNT", "property TYPE NAME", "property list COUNT_TYPE ITEM_TYPE NAME",
// "comment ...", "obj_info ...", "end_header") followed by each element's
// records in header order: in binary little- or big-endian, or in ASCII,
// numbers separated by white space.

#include <cstddef>
#include <cstdint>

enum Ply_types : int {
    PLY_INT8,
    PLY_UINT8,
    PLY_INT16,
    PLY_UINT16,
    PLY_INT32,
    PLY_UINT32,
    PLY_FLOAT32,
    PLY_FLOAT64,
    N_PLY_TYPES
};

enum Ply_encodings : int { PLY_ASCII, PLY_BINARY_LITTLE_ENDIAN, PLY_BINARY_BIG_ENDIAN };

struct ply_type_struct {
    const char *name;     // as we write it
    const char *old_name; // the older name, also read
    size_t size;          // bytes in binary
    bool integer;
    double lowest, highest; // the range of an integer type
};

extern const ply_type_struct ply_types[N_PLY_TYPES];

// Calls f with a value of the C++ type that stores the PLY type
// (f(int8_t()) for PLY_INT8, ...) and answers what f answers.
template <typename F> auto with_ply_type(Ply_types type, F f) {
    switch (type) {
    case PLY_INT8:
        return f(int8_t());
    case PLY_UINT8:
        return f(uint8_t());
    case PLY_INT16:
        return f(int16_t());
    case PLY_UINT16:
        return f(uint16_t());
    case PLY_INT32:
        return f(int32_t());
    case PLY_UINT32:
        return f(uint32_t());
    case PLY_FLOAT32:
        return f(float());
    default:
        return f(double());
    }
}

// The format line's keyword for each encoding.
extern const char *const ply_encoding_names[3];

// The vertex properties we write, in order: position, unit normal, colour.
struct ply_property_layout_struct {
    const char *name;
    Ply_types type;
};
extern const ply_property_layout_struct ply_written_vertex[10];

// Our faces: "property list uchar int vertex_indices", always triangles.
extern const char *const PLY_FACE_INDICES;
const Ply_types PLY_FACE_COUNT_TYPE = PLY_UINT8;
const Ply_types PLY_FACE_INDEX_TYPE = PLY_INT32;

#endif
