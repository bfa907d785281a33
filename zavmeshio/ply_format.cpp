/*
 * Holds the PLY tables that both reading and writing use: each value type's two names, byte size
 * and integer range, the format line's encoding keywords, and the vertex properties and face list
 * written out.
 */
#include "ply_format.h"

// Indexed by Ply_types, so rows must keep the enum's order; lowest and highest bound the integers
// an ASCII value may hold, and are unused for the two real types.
const ply_type_struct ply_types[N_PLY_TYPES] = {
    {"char", "int8", 1, true, -128, 127},
    {"uchar", "uint8", 1, true, 0, 255},
    {"short", "int16", 2, true, -32768, 32767},
    {"ushort", "uint16", 2, true, 0, 65535},
    {"int", "int32", 4, true, -2147483648.0, 2147483647.0},
    {"uint", "uint32", 4, true, 0, 4294967295.0},
    {"float", "float32", 4, false, 0, 0},
    {"double", "float64", 8, false, 0, 0},
};

// read_header turns a keyword's position here into Ply_encodings, so the order must match that
// enum.
const char *const ply_encoding_names[3] = {"ascii", "binary_little_endian", "binary_big_endian"};

const ply_property_layout_struct ply_written_vertex[10] = {
    {"x", PLY_FLOAT32},  {"y", PLY_FLOAT32},   {"z", PLY_FLOAT32}, {"nx", PLY_FLOAT32},
    {"ny", PLY_FLOAT32}, {"nz", PLY_FLOAT32},  {"red", PLY_UINT8}, {"green", PLY_UINT8},
    {"blue", PLY_UINT8}, {"alpha", PLY_UINT8},
};

const char *const PLY_FACE_INDICES = "vertex_indices";
