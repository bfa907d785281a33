// User-defined colour-coding files: the input is written to a file of the
// harness's private directory and read with input_user_defined_colour_coding
// into a record that is then released. Reading must end in OK or ERROR with
// nothing left allocated but what the record holds.

#include <cstdint>
#include <cstdio>
#include <string>
#include <unistd.h>

#include <zavpl.h>

#include "harness_support.h"
#include "private_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_support::silence_messages();
    static const std::string path = fuzz_support::private_directory() + "/coding.ccd";
    if (fuzz_support::write_bytes(path, data, size)) {
        colour_coding_struct coding;
        initialize_colour_coding(&coding, USER_DEFINED_COLOUR_MAP, make_rgba_Colour(0, 0, 0, 255),
                                 make_rgba_Colour(255, 255, 255, 255), 0.0, 1.0);
        (void)input_user_defined_colour_coding(&coding, path.c_str());
        delete_colour_coding(&coding);
    }
    unlink(path.c_str());
    return 0;
}
