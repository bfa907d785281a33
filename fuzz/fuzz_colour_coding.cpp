// User-defined colour-coding files: the input is written to a file of the
// harness's private directory and read with input_user_defined_colour_coding
// into a record that is then released. Reading must end in OK or ERROR with
// nothing left allocated but what the record holds.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <zavpl.h>

#include "private_directory.h"

namespace {

void discard_message(const char *) {}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static const std::string path = [] {
        set_print_error_function(discard_message);
        set_print_function(discard_message);
        return fuzz_support::private_directory() + "/coding.ccd";
    }();

    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) == 0 && written) {
        colour_coding_struct coding;
        initialize_colour_coding(&coding, USER_DEFINED_COLOUR_MAP, make_rgba_Colour(0, 0, 0, 255),
                                 make_rgba_Colour(255, 255, 255, 255), 0.0, 1.0);
        (void)input_user_defined_colour_coding(&coding, path.c_str());
        delete_colour_coding(&coding);
    }
    unlink(path.c_str());
    return 0;
}
