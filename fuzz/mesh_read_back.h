#ifndef TARVEX_FUZZ_MESH_READ_BACK_H
#define TARVEX_FUZZ_MESH_READ_BACK_H

// What the PLY and STL harnesses share: a mesh read is written again as
// binary glTF and as PLY into memory (the writers meet whatever the reader
// let through), then freed.

#include <cstdio>
#include <cstdlib>

#include <zavmeshio.h>

namespace fuzz_support {

inline void write_back_and_free(polygons_struct *polygons) {
    object_struct *object = create_object(POLYGONS);
    object->specific.polygons = *polygons;
    for (Mesh_file_formats format : {GLB_FILE, PLY_FILE}) {
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        if (out == nullptr) break;
        (void)output_mesh_stream(out, format, "fuzz", 0, 1, &object);
        fclose(out);
        free(buffer);
    }
    delete_object(object);
}

} // namespace fuzz_support

#endif
