// Choosing the kind of a volume file when it is opened or created.

#include "Volume_files/volume_files.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <vorn.h>

#include "Prog_utils/failure_reasons.h"
#include "Prog_utils/messages.h"
#include "Volume_files/nifti_files.h"
#include "Volume_files/nifti_header.h"

namespace {

// A pair's image file named in place of its header.
bool is_pair_image_name(const char *name) {
    size_t n = strlen(name);
    auto ends = [&](const char *suffix) {
        size_t k = strlen(suffix);
        return n >= k && strcasecmp(name + n - k, suffix) == 0;
    };
    return ends(".img") || ends(".img.gz");
}

} // namespace

BOOLEAN is_nifti_volume_file(const char *expanded) {
    if (expanded == nullptr) return FALSE;
    // By content first: a NIfTI header in either byte order, plain or
    // compressed, whatever the name; a pair by its image file's name; then a
    // NIfTI name on anything but a volume file of the other kind.
    nifti_content content = nifti_content_of(expanded);
    if (content == NIFTI_CONTENT || is_pair_image_name(expanded)) return TRUE;
    return has_nifti_suffix(expanded) && content != VORN_CONTENT ? TRUE : FALSE;
}

int open_volume_file(const char *expanded) {
    if (expanded == nullptr) return -1;
    if (is_nifti_volume_file(expanded)) return open_nifti_file(expanded);
    return vropen(expanded, NC_NOWRITE);
}

namespace {

// Why a volume file of the other kind cannot be opened, found from the file
// itself: the system's reason, not a volume file, or damaged or truncated.
std::string why_not_opened(const char *expanded) {
    const int fd = open(expanded, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return strerror(errno);
    std::string why = "not a volume file";
    struct stat info;
    if (fstat(fd, &info) == 0 && S_ISDIR(info.st_mode))
        why = strerror(EISDIR);
    else if (int version = VR_file_version_by_content(fd))
        why = std::string("damaged or truncated: it starts as a version ") +
              (version == 1 ? "1 (netCDF)" : "2 (HDF5)") +
              " volume file but cannot be read as one";
    close(fd);
    return why;
}

} // namespace

int open_volume_file_saying_why(const char *expanded, const char *message) {
    if (expanded == nullptr) {
        print_error(message, "");
        print_failure_reason("", "no file name");
        return -1;
    }
    if (is_nifti_volume_file(expanded)) return open_nifti_file(expanded); // it says why
    // The file library logs its own lines as it always does; the documented
    // message follows, then the reason on a line of its own.
    const int id = vropen(expanded, NC_NOWRITE);
    if (id >= 0) return id;
    const std::string why = why_not_opened(expanded);
    print_error(message, expanded);
    print_failure_reason(expanded, why.c_str());
    return -1;
}

BOOLEAN prepare_volume_file_image(int id) {
    return prepare_nifti_image(id) ? TRUE : FALSE;
}

BOOLEAN is_nifti_output_file(const char *name) {
    return is_nifti_output_name(name) ? TRUE : FALSE;
}

int create_volume_file(const char *name, const char *write_name,
                       const vorn_output_options *options) {
    int version = options != nullptr ? options->file_version : 0;
    int level = options != nullptr ? options->compression_level : -1;
    if (is_nifti_output_name(name))
        return create_nifti_file(write_name, has_gzip_suffix(name), version, level);
    // A chunk length asked for: uncompressed chunks of that length, each
    // written and read whole.
    if (options != nullptr && options->chunk_length > 0) {
        const vr2opts chunking = {1, 0, 0, VR2_WHOLE_CHUNKS, options->chunk_length};
        return vrcreatex(write_name, get_vorn_output_creation_mode(options), &chunking);
    }
    if (level < 0) return vrcreate(write_name, get_vorn_output_creation_mode(options));
    vr2opts opts{1, 1, level > 9 ? 9 : level, -1, 0};
    return vrcreatex(write_name, get_vorn_output_creation_mode(options), &opts);
}

BOOLEAN nifti_dimension_order(int n, const char *const volume_names[], const char *names[]) {
    static const char *const order[] = {"vector_dimension", "time", "zspace", "yspace", "xspace"};
    int found = 0;
    const char *chosen[MAX_DIMENSIONS];
    for (const char *wanted : order)
        for (int i = 0; i < n; ++i)
            if (volume_names[i] != nullptr && strcmp(volume_names[i], wanted) == 0) {
                chosen[found++] = wanted;
                break;
            }
    if (found != n) return FALSE;
    for (int i = 0; i < n; ++i)
        names[i] = chosen[i];
    return TRUE;
}

const char *nifti_form_name(int code) {
    static const char *const names[] = {"unknown",   "scanner", "aligned",
                                        "talairach", "mni",     "template"};
    return code >= 0 && code <= 5 ? names[code] : "";
}

const char *nifti_intent_name(int code) {
    static const struct {
        int code;
        const char *name;
    } intents[] = {
        {0, "none"},
        {2, "correlation"},
        {3, "t test"},
        {4, "f test"},
        {5, "z score"},
        {6, "chi2"},
        {7, "beta"},
        {8, "binomial"},
        {9, "gamma"},
        {10, "poisson"},
        {11, "normal"},
        {12, "non central f test"},
        {13, "non central chi2"},
        {14, "logistic"},
        {15, "laplace"},
        {16, "uniform"},
        {17, "non central t test"},
        {18, "weibull"},
        {19, "chi"},
        {20, "inverse gaussian"},
        {21, "extreme value"},
        {22, "p value"},
        {23, "log p value"},
        {24, "log10 p value"},
        {1001, "estimate"},
        {1002, "label"},
        {1003, "neuroname"},
        {1004, "general matrix"},
        {1005, "symmetric matrix"},
        {1006, "displacement vector"},
        {1007, "vector"},
        {1008, "pointset"},
        {1009, "triangle"},
        {1010, "quaternion"},
        {1011, "dimensionless"},
        {2001, "time series"},
        {2002, "node index"},
        {2003, "rgb vector"},
        {2004, "rgba vector"},
        {2005, "shape"},
    };
    for (const auto &intent : intents)
        if (intent.code == code) return intent.name;
    return "";
}
