#ifndef ZAVPICTURE_PICTURE_LARGE_BUFFER_H
#define ZAVPICTURE_PICTURE_LARGE_BUFFER_H

// Scratch memory for arrays of megabytes that are filled as soon as they
// are made (voxels read from a file, samples of slices). It is not cleared
// here, and from 2 MiB on it asks the system for large pages: filling 4 MiB
// then costs two page faults instead of a thousand, which is much of what a
// montage of slices costs beyond reading its files.

#include <cstddef>

class LargeBuffer {
  public:
    LargeBuffer() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit LargeBuffer(size_t bytes);
    ~LargeBuffer();
    LargeBuffer(const LargeBuffer &) = delete;
    LargeBuffer &operator=(const LargeBuffer &) = delete;
    LargeBuffer(LargeBuffer &&other) noexcept;
    LargeBuffer &operator=(LargeBuffer &&other) noexcept;

    unsigned char *data() const { return data_; }
    size_t size() const { return size_; }

  private:
    unsigned char *data_ = nullptr;
    size_t size_ = 0;
};

#endif
