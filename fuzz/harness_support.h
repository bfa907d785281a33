#ifndef TARVEX_FUZZ_HARNESS_SUPPORT_H
#define TARVEX_FUZZ_HARNESS_SUPPORT_H

// What the harnesses share: messages silenced once per process (the
// libraries report every damaged input), and the input written to a file
// for readers that take a file name.

#include <cstdint>
#include <cstdio>
#include <string>

#include <dezava_vo.h>

namespace fuzz_support {

inline void discard_message(const char *) {}

inline void silence_messages() {
    static bool silenced = [] {
        set_print_error_function(discard_message);
        set_print_function(discard_message);
        return true;
    }();
    (void)silenced;
}

// Writes the bytes to path; false when the file cannot be written whole.
inline bool write_bytes(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

} // namespace fuzz_support

#endif
