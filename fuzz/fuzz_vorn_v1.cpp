// VORN version 1 files (netCDF-3): any input that starts like one is
// written to a file and read through the whole library (vorn_read_all.h).

#include <cstdint>
#include <cstring>

#include "vorn_read_all.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    // Other inputs would only test HDF5's refusal of them.
    if (size < 4 || memcmp(data, "CDF", 3) != 0) return 0;
    vorn_fuzz::read_whole_file(data, size);
    return 0;
}
