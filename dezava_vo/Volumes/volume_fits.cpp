// Whether a volume about to be made fits: where alloc_volume_data will put
// its voxels, and the file it will be written to.

#include "Volumes/volume_fits.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include <vorn.h>

#include "Prog_utils/filenames.h"
#include "Prog_utils/size_limits.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/volume_cache.h"

namespace {

// The device of the file system that will hold a file named name (or the
// folder name), for telling whether two places share one; -1 when unknown.
int64_t device_of(const std::string &name) {
    STRING expanded = expand_filename(name.c_str());
    std::string path = expanded != nullptr ? expanded : name;
    delete_string(expanded);
    struct stat status;
    if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return (int64_t)status.st_dev;
    const size_t slash = path.find_last_of('/');
    path = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (stat(path.c_str(), &status) != 0) return -1;
    return (int64_t)status.st_dev;
}

uint64_t saturated_sum(uint64_t a, uint64_t b) {
    uint64_t sum;
    return __builtin_add_overflow(a, b, &sum) ? UINT64_MAX : sum;
}

} // namespace

uint64_t get_volume_n_bytes(Volume volume) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    const int n = get_volume_n_dimensions(volume);
    int64_t counts[MAX_DIMENSIONS];
    for (int d = 0; d < n; ++d)
        counts[d] = sizes[d];
    return size_product(n, counts, (uint64_t)get_type_size(get_volume_data_type(volume)));
}

void describe_volume_sizes(Volume volume, char *text, size_t text_size) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    std::string shape;
    for (int d = 0; d < get_volume_n_dimensions(volume); ++d)
        shape += (d > 0 ? " x " : "") + std::to_string(sizes[d]);
    const int type_size = get_type_size(get_volume_data_type(volume));
    snprintf(text, text_size, "%s voxels of %d byte%s", shape.c_str(), type_size,
             type_size == 1 ? "" : "s");
}

Status check_volume_fits(Volume volume, const char *what, const char *output_filename) {
    const uint64_t n_bytes = get_volume_n_bytes(volume);
    char sizes[256];
    describe_volume_sizes(volume, sizes, sizeof(sizes));
    const std::string described = std::string(what) + " (" + sizes + ")";

    // Where alloc_volume_data will put it: above the threshold, blocks up to
    // the cache's budget in memory and the rest in a temporary file.
    const int64_t threshold = get_n_bytes_cache_threshold();
    const bool cached = threshold >= 0 && n_bytes > (uint64_t)threshold;
    uint64_t in_memory = n_bytes;
    if (cached) {
        const int64_t budget = get_default_max_bytes_in_cache();
        if (budget >= 0 && (uint64_t)budget < in_memory) in_memory = (uint64_t)budget;
    }
    if (check_size_fits(described.c_str(), in_memory, nullptr) != OK) return ERROR;

    const std::string temporary_folder = vrtempfile_directory();
    const bool has_output = output_filename != nullptr && output_filename[0] != '\0';
    if (cached && has_output && device_of(temporary_folder) == device_of(output_filename) &&
        device_of(output_filename) >= 0) {
        const std::string both = described + " and its temporary copy";
        return check_size_fits(both.c_str(), saturated_sum(n_bytes, n_bytes), output_filename);
    }
    if (cached) {
        const std::string copy = described + ", held in a temporary file,";
        if (check_size_fits(copy.c_str(), n_bytes, temporary_folder.c_str()) != OK) return ERROR;
    }
    if (has_output) return check_size_fits(described.c_str(), n_bytes, output_filename);
    return OK;
}
