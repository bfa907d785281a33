// VORN version 2 files (HDF5): any input that starts with the HDF5
// signature is written to a file and read through the whole library
// (vorn_read_all.h).

#include <cstdint>
#include <cstring>

#include "vorn_read_all.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const char signature[] = "\x89HDF\r\n\x1a\n";
    // Other inputs would only test netCDF's refusal of them.
    if (size < 8 || memcmp(data, signature, 8) != 0) return 0;
    vorn_fuzz::read_whole_file(data, size);
    return 0;
}
