#ifndef TARVEX_FUZZ_MESH_READ_BACK_H
#define TARVEX_FUZZ_MESH_READ_BACK_H

// What the mesh harnesses share: the input read from a stream in memory by
// the harness's reader; a mesh read is written again as binary glTF and as
// PLY into memory (the writers meet whatever the reader let through), then
// freed.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <zavmeshio.h>

#include "harness_support.h"

namespace fuzz_support {

// Writes the object as binary glTF and as PLY into memory.
inline void write_back(object_struct *object) {
    for (Mesh_file_formats format : {GLB_FILE, PLY_FILE}) {
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        if (out == nullptr) break;
        (void)output_mesh_stream(out, format, "fuzz", 0, 1, &object);
        fclose(out);
        free(buffer);
    }
}

inline void write_back_and_free(polygons_struct *polygons) {
    object_struct *object = create_object(POLYGONS);
    object->specific.polygons = *polygons;
    write_back(object);
    delete_object(object);
}

// Reads the input with read(file, &polygons), a reader's call.
template <typename Read> int read_mesh_input(const uint8_t *data, size_t size, Read read) {
    silence_messages();
    if (size == 0) return 0; // a stream in memory needs a byte to exist

    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (file == nullptr) return 0;
    polygons_struct polygons;
    Status status = read(file, &polygons);
    fclose(file);
    if (status == OK) write_back_and_free(&polygons);
    return 0;
}

} // namespace fuzz_support

#endif
