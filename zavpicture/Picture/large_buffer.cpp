#include "Picture/large_buffer.h"

#include <cstdlib>
#include <new>
#include <sys/mman.h>
#include <utility>

namespace {

constexpr size_t large_page = size_t(2) << 20;

} // namespace

LargeBuffer::LargeBuffer(size_t bytes) : size_(bytes) {
    if (bytes < large_page) {
        // Small ones stay ordinary heap blocks, exactly as long as asked,
        // so that the address checker sees any read past their end.
        data_ = new unsigned char[bytes == 0 ? 1 : bytes];
        return;
    }
    // Whole aligned large pages, so that the system may back all of it with
    // them.
    const size_t rounded = (bytes + large_page - 1) / large_page * large_page;
    void *memory = nullptr;
    if (rounded < bytes || posix_memalign(&memory, large_page, rounded) != 0)
        throw std::bad_alloc();
    madvise(memory, rounded, MADV_HUGEPAGE); // only advice: small pages otherwise
    data_ = static_cast<unsigned char *>(memory);
}

LargeBuffer::~LargeBuffer() {
    if (size_ < large_page)
        delete[] data_;
    else
        free(data_);
}

LargeBuffer::LargeBuffer(LargeBuffer &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)) {}

LargeBuffer &LargeBuffer::operator=(LargeBuffer &&other) noexcept {
    if (this != &other) {
        LargeBuffer gone(std::move(*this));
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}
