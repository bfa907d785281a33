#ifndef DEZAVA_VO_NIFTI_BYTES_H
#define DEZAVA_VO_NIFTI_BYTES_H

// The bytes of a compressed NIfTI image while it is read or written: in
// memory, or, above the volume cache's threshold, in an unlinked temporary
// file mapped into memory, so that an image larger than memory is held on
// disk as the cache holds large volumes. Unpacked from and packed into gzip
// files with libdeflate, which inflates and deflates whole buffers two to
// three times as fast as zlib.

#include <cstdint>
#include <string>

class nifti_bytes {
  public:
    nifti_bytes() = default;
    ~nifti_bytes();
    nifti_bytes(const nifti_bytes &) = delete;
    nifti_bytes &operator=(const nifti_bytes &) = delete;

    // Room for size bytes, zeros; FALSE with *why set when there is no room
    // in memory or on the temporary file's disk.
    bool allocate(int64_t size, std::string *why);
    unsigned char *data() const { return data_; }
    int64_t size() const { return size_; }

  private:
    unsigned char *data_ = nullptr;
    int64_t size_ = 0;
    bool mapped_ = false;
};

// Unpacks the gzip file at path (one member or several) until out holds its
// first out->size() bytes. FALSE with *why set ("damaged or truncated: ...")
// when the data are corrupt or end before that.
bool inflate_gzip_file(const char *path, nifti_bytes *out, std::string *why);

// Writes the n bytes at data to the descriptor fd, from its current position,
// as gzip members of at most 16 MiB of data each, packed at level (0 to 12;
// 1 is quick, 6 the usual, 12 the smallest) on two threads. FALSE with *why
// set on a failed write.
bool deflate_to_gzip(int fd, const unsigned char *data, int64_t n, int level, std::string *why);

#endif
