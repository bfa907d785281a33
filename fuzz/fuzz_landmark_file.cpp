// Landmark files: the input is written to a file of the harness's private
// directory and read as markers with input_landmark_file, without a volume;
// every marker read is written back as a landmark record and the list is
// freed. Reading must end in OK or ERROR, never in a crash, a hang or a
// leak.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
        return fuzz_support::private_directory() + "/points.lmk";
    }();

    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return 0;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    if (fclose(file) == 0 && written) {
        int n_objects = 0;
        object_struct **objects = nullptr;
        (void)input_landmark_file(nullptr, path.c_str(), make_rgba_Colour(255, 255, 0, 255), 1.0,
                                  BOX_MARKER, &n_objects, &objects);
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        for (int i = 0; out != nullptr && i < n_objects; ++i)
            (void)io_tag_point(out, WRITE_FILE, nullptr, 1.0, get_marker_ptr(objects[i]));
        if (out != nullptr) fclose(out);
        free(buffer);
        delete_object_list(n_objects, objects);
    }
    unlink(path.c_str());
    return 0;
}
