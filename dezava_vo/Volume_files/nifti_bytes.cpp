// Bytes of compressed NIfTI images: where they are held, and their gzip
// packing and unpacking.

#include "Volume_files/nifti_bytes.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/mman.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

#include "Prog_utils/filenames.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/volume_cache.h"

namespace {

// Bytes of data per gzip member written: the two threads each pack whole
// members, and a member's packed bytes are held until written.
const int64_t member_bytes = 16 << 20;

// An error number of 0 is reported as EIO, so every message carries some reason.
std::string system_reason(int error) {
    return strerror(error != 0 ? error : EIO);
}

// These deleters let unique_ptr free the libdeflate objects on every return path.
struct decompressor_deleter {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};
struct compressor_deleter {
    void operator()(libdeflate_compressor *c) const { libdeflate_free_compressor(c); }
};

// The whole of a file, mapped read-only.
class mapped_file {
  public:
    // The descriptor is closed right after mapping; the mapping stays valid without it. An empty
    // file is not mapped at all, so data() is null with error() 0, which the caller reports as an
    // empty file.
    explicit mapped_file(const char *path) {
        int fd = open(path, O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            error_ = errno;
            return;
        }
        struct stat info;
        if (fstat(fd, &info) == 0 && info.st_size > 0) {
            size_ = (size_t)info.st_size;
            void *at = mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
            if (at != MAP_FAILED) {
                data_ = static_cast<const unsigned char *>(at);
                // This is only a hint: the data are read from front to back once.
                madvise(at, size_, MADV_SEQUENTIAL);
            } else {
                error_ = errno;
            }
        }
        close(fd);
    }
    ~mapped_file() {
        if (data_ != nullptr) munmap(const_cast<unsigned char *>(data_), size_);
    }
    mapped_file(const mapped_file &) = delete;
    mapped_file &operator=(const mapped_file &) = delete;
    const unsigned char *data() const { return data_; }
    size_t size() const { return size_; }
    int error() const { return error_; }

  private:
    const unsigned char *data_ = nullptr;
    size_t size_ = 0;
    int error_ = 0;
};

// zlib's streaming reader, for files libdeflate cannot take whole: members
// that run on past the bytes wanted.
bool inflate_with_zlib(const char *path, nifti_bytes *out, std::string *why) {
    // gzread reads on across concatenated members and stops at the wanted size. Requests are
    // capped at 1 GiB because gzread takes an unsigned count and returns an int.
    gzFile gz = gzopen(path, "rb");
    if (gz == nullptr) {
        *why = "cannot be opened (" + system_reason(errno) + ")";
        return false;
    }
    gzbuffer(gz, 1 << 20);
    int64_t done = 0;
    while (done < out->size()) {
        unsigned piece = (unsigned)std::min<int64_t>(out->size() - done, 1 << 30);
        int got = gzread(gz, out->data() + done, piece);
        if (got <= 0) break;
        done += got;
    }
    // A premature end of input is reported with the byte counts. Any other zlib error is reported
    // as corrupt data.
    int error = Z_OK;
    gzerror(gz, &error);
    gzclose(gz);
    if (done < out->size()) {
        *why = error != Z_OK && error != Z_BUF_ERROR
                   ? std::string("damaged or truncated: its compressed data are corrupt")
                   : "damaged or truncated: it unpacks to " + std::to_string(done) +
                         " bytes, its header needs " + std::to_string(out->size());
        return false;
    }
    return true;
}

} // namespace

// The release has to match how allocate got the memory: unmapped if it came from a temporary file,
// freed if it came from calloc.
nifti_bytes::~nifti_bytes() {
    if (data_ == nullptr) return;
    if (mapped_)
        munmap(data_, (size_t)size_);
    else
        free(data_);
}

// Sizes above SIZE_MAX/2 are refused. A size of 0 still gets one byte, so data_ is never null
// after success. At or below the cache threshold (or with a negative threshold) the image is
// zeroed memory; above it, the image is a mapped temporary file.
bool nifti_bytes::allocate(int64_t size, std::string *why) {
    if (size < 0 || (uint64_t)size > SIZE_MAX / 2) {
        *why = "its image of " + std::to_string(size) + " bytes cannot be addressed";
        return false;
    }
    size_t bytes = size > 0 ? (size_t)size : 1;
    int64_t threshold = get_n_bytes_cache_threshold();
    if (threshold < 0 || size <= threshold) {
        void *at = calloc(bytes, 1);
        if (at == nullptr) {
            *why = "there is no memory for its image of " + std::to_string(size) + " bytes";
            return false;
        }
        data_ = static_cast<unsigned char *>(at);
        size_ = size;
        return true;
    }
    // On disk: the room is taken before anything is written, so that a full
    // disk is found now, not as a fault when a page is first written.
    char *name = get_temporary_filename();
    if (name == nullptr) {
        *why = "no temporary file can be made for its image";
        return false;
    }
    // The file is unlinked right after opening, so it vanishes once the descriptor and mapping are
    // gone. The name is kept only for the message. posix_fallocate returns its error number
    // instead of setting errno.
    int fd = open(name, O_RDWR | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    unlink(name);
    std::string shown = name;
    delete_string(name);
    if (fd >= 0) {
        error = posix_fallocate(fd, 0, (off_t)bytes);
        if (error == 0) {
            void *at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
            if (at == MAP_FAILED)
                error = errno;
            else
                data_ = static_cast<unsigned char *>(at);
        }
        close(fd);
    }
    if (data_ == nullptr) {
        *why = "there is no room for its image of " + std::to_string(size) +
               " bytes in the temporary file '" + shown + "' (" + system_reason(error) + ")";
        return false;
    }
    mapped_ = true;
    size_ = size;
    return true;
}

// libdeflate_gzip_decompress_ex reports the input it used, so concatenated members are unpacked
// one after another from in_at. For example, with members of 16 MiB and 20 MiB wanted, the second
// member has only 4 MiB of room, gives INSUFFICIENT_SPACE, and the file is reread with zlib. A
// wanted size of 0 succeeds without reading.
bool inflate_gzip_file(const char *path, nifti_bytes *out, std::string *why) {
    mapped_file in(path);
    if (in.data() == nullptr) {
        *why = in.error() != 0 ? "cannot be read (" + system_reason(in.error()) + ")"
                               : std::string("damaged or truncated: it is empty");
        return false;
    }
    std::unique_ptr<libdeflate_decompressor, decompressor_deleter> decompressor(
        libdeflate_alloc_decompressor());
    if (decompressor == nullptr) {
        *why = "there is no memory to unpack it";
        return false;
    }
    size_t in_at = 0, out_at = 0, wanted = (size_t)out->size();
    while (out_at < wanted) {
        size_t used_in = 0, made = 0;
        libdeflate_result result = libdeflate_gzip_decompress_ex(
            decompressor.get(), in.data() + in_at, in.size() - in_at, out->data() + out_at,
            wanted - out_at, &used_in, &made);
        // A member that holds more than is wanted is read as a stream.
        if (result == LIBDEFLATE_INSUFFICIENT_SPACE) return inflate_with_zlib(path, out, why);
        if (result != LIBDEFLATE_SUCCESS) {
            *why = "damaged or truncated: its compressed data are corrupt or cut short";
            return false;
        }
        in_at += used_in;
        out_at += made;
        // Input ran out before the image was full, which means the file is shorter than its header
        // says.
        if (out_at < wanted && in_at >= in.size()) {
            *why = "damaged or truncated: it unpacks to " + std::to_string(out_at) +
                   " bytes, its header needs " + std::to_string(wanted);
            return false;
        }
    }
    return true;
}

namespace {

// ok stays false when no compressor or buffer could be had, or when the output did not fit.
struct packed_member {
    std::vector<unsigned char> bytes;
    bool ok = false;
};

// Packs member index of the data into *packed.
void pack_member(const unsigned char *data, int64_t n, int64_t index, int level,
                 packed_member *packed) {
    // Each call makes its own compressor, so the two threads share no libdeflate state.
    std::unique_ptr<libdeflate_compressor, compressor_deleter> compressor(
        libdeflate_alloc_compressor(level));
    if (compressor == nullptr) return;
    // Member index covers the bytes from index times 16 MiB up to n. For n = 40 MiB the members
    // hold 16, 16 and 8 MiB. With n = 0 the one member is empty but still yields gzip header and
    // trailer bytes.
    int64_t first = index * member_bytes;
    size_t size = (size_t)std::min(member_bytes, n - first);
    try {
        packed->bytes.resize(libdeflate_gzip_compress_bound(compressor.get(), size));
    } catch (const std::bad_alloc &) {
        return;
    }
    size_t made = libdeflate_gzip_compress(compressor.get(), data + first, size,
                                           packed->bytes.data(), packed->bytes.size());
    packed->bytes.resize(made);
    packed->ok = made > 0;
}

// Partial writes continue from where they stopped, and EINTR is retried. A write that returns 0 is
// reported as EIO.
bool write_all(int fd, const unsigned char *bytes, size_t n, int *error) {
    while (n > 0) {
        ssize_t put = write(fd, bytes, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            *error = put < 0 ? errno : EIO;
            return false;
        }
        bytes += put;
        n -= (size_t)put;
    }
    return true;
}

} // namespace

// The level is clamped to 0..12. At least one member is written, so empty data still give a gzip
// file. For n = 40 MiB, members 0 and 1 are packed together, then member 2 alone.
bool deflate_to_gzip(int fd, const unsigned char *data, int64_t n, int level, std::string *why) {
    level = std::max(0, std::min(12, level));
    int64_t n_members = std::max<int64_t>(1, (n + member_bytes - 1) / member_bytes);
    // Members are packed in pairs, one on a second thread, and written in
    // order.
    for (int64_t index = 0; index < n_members; index += 2) {
        packed_member first, second;
        std::thread helper;
        bool two = index + 1 < n_members;
        if (two) {
            try {
                // If no thread can be started, the second member is packed on this thread instead.
                helper = std::thread(pack_member, data, n, index + 1, level, &second);
            } catch (const std::system_error &) {
                pack_member(data, n, index + 1, level, &second);
            }
        }
        pack_member(data, n, index, level, &first);
        // The helper is joined before second is read, so its result is complete.
        if (helper.joinable()) helper.join();
        int error = 0;
        // The first member is written before the second, keeping the members in data order. A
        // failure stops at once, and the members already written stay in the file.
        for (packed_member *member : {&first, &second}) {
            if (member == &second && !two) break;
            if (!member->ok) {
                *why = "there is no memory to pack it";
                return false;
            }
            if (!write_all(fd, member->bytes.data(), member->bytes.size(), &error)) {
                *why = "cannot be written (" + system_reason(error) + ")";
                return false;
            }
        }
    }
    return true;
}
