// STL files (binary and ASCII) read from a stream in memory into a polygon mesh,
// which is written back as glTF and PLY and freed. Reading must end in OK
// or ERROR, never in a crash, a hang, a leak or an allocation sized by a
// count the input merely states.

#include <cstdint>

#include "mesh_read_back.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    return fuzz_support::read_mesh_input(data, size, [](FILE *file, polygons_struct *polygons) {
        return input_stl(file, "fuzz.stl", STL_MERGE_TOLERANCE, polygons);
    });
}
