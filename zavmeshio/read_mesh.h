#ifndef ZAVMESHIO_READ_MESH_H
#define ZAVMESHIO_READ_MESH_H

// What the PLY and STL readers find, in plain arrays, before it becomes a
// polygon mesh of the library's own.

#include <algorithm>
#include <cstddef>

#include <zavpl.h>

// A growing array in the library's own memory, which the mesh takes over
// whole at the end: a large file's arrays are never copied once read.
template <typename T> class LibraryArray {
  public:
    LibraryArray() = default;
    ~LibraryArray() {
        if (data_ != nullptr) FREE(data_);
    }
    LibraryArray(const LibraryArray &) = delete;
    LibraryArray &operator=(const LibraryArray &) = delete;

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T *data() { return data_; }
    T &operator[](size_t i) { return data_[i]; }
    const T &operator[](size_t i) const { return data_[i]; }
    T &back() { return data_[size_ - 1]; }
    const T *begin() const { return data_; }
    const T *end() const { return data_ + size_; }

    void push_back(T value) {
        if (size_ == capacity_) grow_to(size_ + 1);
        data_[size_++] = value;
    }
    void pop_back() { --size_; }
    // New elements are left for the caller to fill.
    void resize(size_t n) {
        if (n > capacity_) grow_to(n);
        size_ = n;
    }
    void append(const T *values, size_t n) {
        const size_t at = size_;
        resize(size_ + n);
        std::copy(values, values + n, data_ + at);
    }
    // Room for n elements in all, so that growing to them copies nothing.
    void reserve(size_t n) {
        if (n > capacity_) reserve_exactly(n);
    }
    // The array, now the caller's (null when empty).
    T *release() {
        T *data = size_ > 0 ? data_ : nullptr;
        if (size_ == 0 && data_ != nullptr) FREE(data_);
        data_ = nullptr;
        size_ = capacity_ = 0;
        return data;
    }

  private:
    void grow_to(size_t n) {
        const size_t capacity = std::max({n, 2 * capacity_, size_t(64)});
        reserve_exactly(capacity);
    }
    void reserve_exactly(size_t capacity) {
        if (data_ == nullptr)
            ALLOC(data_, capacity);
        else
            REALLOC(data_, capacity);
        capacity_ = data_ != nullptr ? capacity : 0;
        if (data_ == nullptr) size_ = 0;
    }

    T *data_ = nullptr;
    size_t size_ = 0, capacity_ = 0;
};

struct read_mesh_struct {
    LibraryArray<float> points;           // x, y, z of each point
    LibraryArray<float> normals;          // 3 per point, or empty: computed from the polygons
    LibraryArray<Colour> point_colours;   // one per point, or empty
    LibraryArray<Colour> polygon_colours; // one per polygon, or empty
    LibraryArray<int> end_indices;        // as in polygons_struct
    LibraryArray<int> indices;
};

// Fills *polygons (uninitialised) with the mesh, taking its arrays over:
// per-point colours when given, else per-polygon colours when given, else
// white. The indices must already be checked against the points.
void polygons_from_read_mesh(read_mesh_struct *mesh, polygons_struct *polygons);

#endif
