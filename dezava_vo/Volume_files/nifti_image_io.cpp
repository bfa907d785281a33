// Regions of a NIfTI image read and written: runs of consecutive values in
// the file, by pread and pwrite on a plain file, by copies in the memory a
// compressed file is unpacked into or packed from.

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

#include <vorn.h>

#include "Prog_utils/messages.h"
#include "Volume_files/volume_cache.h"
#include "Volume_files/nifti_file_internal.h"
#include "Volume_files/nifti_files.h"

namespace {

// Calls run(first, n, done) for each run of n consecutive values of the
// region start/count of an image of the given shape (row-major, slowest
// first): first is the index of the run's first value in the image, done
// how many values of the region come before it. FALSE for a region outside
// the image, or when run does.
template <typename Run>
bool for_each_run(const std::vector<long> &shape, const long *start, const long *count,
                  Run run) {
    size_t n = shape.size();
    for (size_t d = 0; d < n; ++d)
        if (start[d] < 0 || count[d] < 0 || start[d] > shape[d] - count[d]) return false;
    for (size_t d = 0; d < n; ++d)
        if (count[d] == 0) return true;
    // The run spans the fastest dimensions read whole and the next one.
    size_t inner = n;
    int64_t run_values = 1;
    while (inner > 0) {
        --inner;
        run_values *= count[inner];
        if (count[inner] != shape[inner]) break;
    }
    std::vector<long> at(start, start + n);
    int64_t done = 0;
    while (true) {
        int64_t first = 0;
        for (size_t d = 0; d < n; ++d)
            first = first * shape[d] + at[d];
        if (!run(first, run_values, done)) return false;
        done += run_values;
        size_t d = inner;
        while (d-- > 0) {
            if (++at[d] < start[d] + count[d]) break;
            at[d] = start[d];
        }
        if (d == (size_t)-1) return true;
    }
}

std::vector<long> image_shape(const nifti_open_file &file) {
    std::vector<long> shape;
    for (int d : file.vars[(size_t)file.image_var].dims)
        shape.push_back(file.dims[(size_t)d].length);
    return shape;
}

bool write_exact(int fd, const unsigned char *from, int64_t bytes, int64_t offset) {
    while (bytes > 0) {
        ssize_t put = pwrite(fd, from, (size_t)bytes, (off_t)offset);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            if (put == 0) errno = EIO;
            return false;
        }
        from += put;
        bytes -= put;
        offset += put;
    }
    return true;
}

void swap_values(unsigned char *values, int64_t n, int size) {
    for (int64_t i = 0; i < n; ++i) {
        unsigned char *value = values + i * size;
        for (int a = 0, b = size - 1; a < b; ++a, --b) {
            unsigned char c = value[a];
            value[a] = value[b];
            value[b] = c;
        }
    }
}

// Scales n stored values, read to the front of values, into doubles filling
// it: from the last value down, so that a float32 is read before the double
// written over it.
template <typename T> void scale_into_doubles(unsigned char *values, int64_t n, double slope,
                                              double inter) {
    for (int64_t i = n - 1; i >= 0; --i) {
        T stored;
        memcpy(&stored, values + i * (int64_t)sizeof(T), sizeof(T));
        double real = (double)stored * slope + inter;
        memcpy(values + i * (int64_t)sizeof(double), &real, sizeof(double));
    }
}

} // namespace

namespace {

// What identifies the contents of a file: the same file, unchanged.
struct file_identity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = -1;
    int64_t modified_ns = -1;
    bool operator==(const file_identity &other) const {
        return device == other.device && inode == other.inode && size == other.size &&
               modified_ns == other.modified_ns;
    }
};

bool identify(const std::string &path, file_identity *identity) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0) return false;
    identity->device = info.st_dev;
    identity->inode = info.st_ino;
    identity->size = info.st_size;
    identity->modified_ns = (int64_t)info.st_mtim.tv_sec * 1000000000 + info.st_mtim.tv_nsec;
    return true;
}

struct kept_image {
    file_identity identity;
    std::shared_ptr<nifti_bytes> bytes;
};

kept_image &last_unpacked() {
    static kept_image kept;
    return kept;
}

} // namespace

bool unpack_nifti_image(nifti_open_file *file) {
    if (file->unpack_tried) return !file->unpack_failed;
    file->unpack_tried = true;
    const nifti_facts &f = file->facts;
    int64_t bytes = f.vox_offset + nifti_image_bytes(f);
    file_identity identity;
    bool known = identify(f.storage.image_path, &identity);
    kept_image &kept = last_unpacked();
    if (known && kept.bytes != nullptr && kept.identity == identity &&
        kept.bytes->size() == bytes) {
        file->unpacked = kept.bytes;
        return true;
    }
    std::string why;
    bool ok = file->unpacked->allocate(bytes, &why) &&
              inflate_gzip_file(f.storage.image_path.c_str(), file->unpacked.get(), &why);
    if (!ok) {
        // Said once: every later read of the image fails quietly.
        print_nifti_failure(f.storage.image_path.c_str(), why);
        file->unpack_failed = true;
        return false;
    }
    int64_t threshold = get_n_bytes_cache_threshold();
    if (known && (threshold < 0 || bytes <= threshold)) {
        kept.identity = identity;
        kept.bytes = file->unpacked;
    }
    return true;
}

bool read_nifti_values(nifti_open_file *file, const long *start, const long *count,
                       void *values) {
    if (file->compressed && !file->writing && !unpack_nifti_image(file)) return false;
    auto *out = static_cast<unsigned char *>(values);
    // Read as stored; the values' own size is the caller's stride only once
    // they are scaled.
    const int size = file->writing ? file->value_bytes : file->stored_bytes;
    bool memory = file->compressed;
    int64_t n_values = 0;
    errno = 0;
    bool ok = for_each_run(image_shape(*file), start, count,
                           [&](int64_t first, int64_t n, int64_t done) {
                               unsigned char *to = out + done * size;
                               int64_t offset = file->image_offset + first * size;
                               n_values = done + n;
                               if (!memory) return VR_read_exact(file->image_fd, to, n * size, offset);
                               if (offset + n * size > file->unpacked->size()) return false;
                               memcpy(to, file->unpacked->data() + offset, (size_t)(n * size));
                               return true;
                           });
    if (!ok) {
        if (!file->compressed)
            print_error("Error: cannot read the image of \"%s\" (%s).\n", file->path.c_str(),
                        errno != 0 ? strerror(errno) : "it ends early");
        return false;
    }
    if (file->swapped) swap_values(out, n_values, size);
    if (file->scaled_floats) {
        if (size == (int)sizeof(float))
            scale_into_doubles<float>(out, n_values, file->facts.scl_slope, file->facts.scl_inter);
        else
            scale_into_doubles<double>(out, n_values, file->facts.scl_slope,
                                       file->facts.scl_inter);
    }
    return true;
}

bool write_nifti_values(nifti_open_file *file, const long *start, const long *count,
                        const void *values) {
    const auto *in = static_cast<const unsigned char *>(values);
    const int size = file->value_bytes;
    errno = 0;
    bool ok = for_each_run(image_shape(*file), start, count,
                           [&](int64_t first, int64_t n, int64_t done) {
                               const unsigned char *from = in + done * size;
                               int64_t offset = file->image_offset + first * size;
                               if (!file->compressed)
                                   return write_exact(file->image_fd, from, n * size, offset);
                               if (offset + n * size > file->unpacked->size()) return false;
                               memcpy(file->unpacked->data() + offset, from, (size_t)(n * size));
                               return true;
                           });
    if (!ok)
        print_error("Error: cannot write the image of \"%s\" (%s).\n", file->path.c_str(),
                    errno != 0 ? strerror(errno) : "outside the image");
    return ok;
}
