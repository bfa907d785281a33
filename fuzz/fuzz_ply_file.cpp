// PLY files (ASCII and binary of either byte order) read from a stream in memory into a polygon
// mesh, which is written back as glTF and PLY and freed. Reading must end in OK or ERROR, never in
// a crash, a hang, a leak or an allocation sized by a count the input merely states.

#include <cstdint>
#include <cstdio>

#include <zavmeshio.h>

#include "harness_support.h"
#include "mesh_read_back.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_support::silence_messages();
    if (size == 0) return 0; // a stream in memory needs a byte to exist

    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (file == nullptr) return 0;
    polygons_struct polygons;
    Status status = input_ply(file, "fuzz.ply", &polygons);
    fclose(file);
    if (status == OK) fuzz_support::write_back_and_free(&polygons);
    return 0;
}
