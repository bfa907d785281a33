// Transform files on an in-memory stream: the transforms of the input are
// read one after another with input_transform, as from a pipe, each written
// back with output_transform and deleted. Reading must end in OK or ERROR
// with nothing left allocated after a failure, never in a crash, a hang or
// a leak.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <zavpl.h>

namespace {

void discard_message(const char *) {}

// Enough for a stream holding a few transforms, few enough to keep each
// input quick.
constexpr int max_transforms = 4;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool quiet = [] {
        set_print_error_function(discard_message);
        set_print_function(discard_message);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0; // a stream in memory needs a byte to exist

    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "r");
    if (file == nullptr) return 0;
    for (int i = 0; i < max_transforms; ++i) {
        General_transform transform;
        if (input_transform(file, "fuzz.xfm", &transform) != OK) break;
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        if (out != nullptr) {
            (void)output_transform(out, "fuzz.xfm", nullptr, "written back", &transform);
            fclose(out);
        }
        free(buffer);
        delete_general_transform(&transform);
    }
    fclose(file);
    return 0;
}
