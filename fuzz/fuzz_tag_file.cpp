// Tag point files on an in-memory stream: the header and every tag are read
// with input_tag_points, what was read is written back with the tag writer
// and everything is freed. Reading must end in OK or ERROR with the tags
// before a bad one counted and owned by the caller, never in a crash, a hang
// or a leak.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <dezava_vo.h>

namespace {

void discard_message(const char *) {}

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
    int n_volumes = 0, n_tags = 0;
    Real **volume1 = nullptr, **volume2 = nullptr, *weights = nullptr;
    int *structure_ids = nullptr, *patient_ids = nullptr;
    STRING *labels = nullptr;
    (void)input_tag_points(file, &n_volumes, &n_tags, &volume1, &volume2, &weights,
                           &structure_ids, &patient_ids, &labels);
    fclose(file);

    if (n_tags > 0 && (n_volumes == 1 || n_volumes == 2)) {
        char *buffer = nullptr;
        size_t length = 0;
        FILE *out = open_memstream(&buffer, &length);
        if (out != nullptr) {
            (void)output_tag_points(out, "written back", n_volumes, n_tags, volume1, volume2,
                                    weights, structure_ids, patient_ids, labels);
            fclose(out);
        }
        free(buffer);
    }
    free_tag_points(n_volumes, n_tags, volume1, volume2, weights, structure_ids, patient_ids,
                    labels);
    return 0;
}
