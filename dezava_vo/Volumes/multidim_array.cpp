/*
 * Manages arrays of one to five dimensions whose data is a nest of pointer levels leading to one
 * contiguous block of elements, allocated and freed by per-count helpers. Callers set the
 * dimension count and type with create_empty_multidim_array (data left null), then the sizes, then
 * call alloc_multidim_array; create_multidim_array does all three. Freeing picks the helper by the
 * current count, so n_dimensions must not change while data is held. Element addresses follow the
 * pointer levels to the block and add a row-major offset. Blocks of 8 MiB or more get a huge-page
 * hint once allocated.
 */
#include "Volumes/multidim_array.h"

#include <cstdint>
#include <sys/mman.h>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"

namespace {

bool valid_dimension_count(int n_dimensions) {
    return n_dimensions >= 1 && n_dimensions <= MAX_DIMENSIONS;
}

// The count as far as it can index the five-entry size table.
int usable_dimensions(const multidim_array *array) {
    // Returning 0 for an invalid count makes the size copy loops do nothing instead of running
    // past the five-entry table.
    return valid_dimension_count(array->n_dimensions) ? array->n_dimensions : 0;
}

} // namespace

Status create_empty_multidim_array(multidim_array *array, int n_dimensions, Data_types data_type) {
    Status status = OK;
    if (!valid_dimension_count(n_dimensions)) {
        print_error("create_empty_multidim_array(): n_dimensions (%d) not in range 1 to %d.\n",
                    n_dimensions, MAX_DIMENSIONS);
        // The invalid count is stored as 0, which alloc_multidim_array then refuses.
        n_dimensions = 0;
        status = ERROR;
    }
    array->n_dimensions = n_dimensions;
    array->data_type = data_type;
    // Null data makes multidim_array_is_alloced false, so a later alloc does not try to free an
    // uninitialised pointer.
    array->data = nullptr;
    return status;
}

int get_multidim_n_dimensions(multidim_array *array) {
    return array->n_dimensions;
}

Data_types get_multidim_data_type(multidim_array *array) {
    return array->data_type;
}

void set_multidim_data_type(multidim_array *array, Data_types data_type) {
    array->data_type = data_type;
}

void set_multidim_sizes(multidim_array *array, const int sizes[]) {
    // sizes must hold at least n_dimensions entries.
    for (int d = 0; d < usable_dimensions(array); ++d)
        array->sizes[d] = sizes[d];
}

void get_multidim_sizes(multidim_array *array, int sizes[]) {
    for (int d = 0; d < usable_dimensions(array); ++d)
        sizes[d] = array->sizes[d];
}

// Voxel blocks this large are filled soon after they are made (a volume
// read from its file): large pages make that one fault per 2 MiB instead of
// one per 4 KiB. Only the aligned interior of the block is advised.
static void advise_large_voxel_block(multidim_array *array) {
    const uintptr_t large_page = 2u << 20;
    int origin[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    uint64_t bytes = get_type_size(array->data_type);
    // The byte count is accumulated in 64 bits.
    for (int d = 0; d < array->n_dimensions; ++d)
        bytes *= static_cast<uint64_t>(array->sizes[d]);
    // Blocks under four large pages (8 MiB) are left alone.
    if (bytes < 4 * large_page) return;
    auto first = reinterpret_cast<uintptr_t>(get_multidim_element_address(array, origin));
    // begin rounds up and end rounds down to 2 MiB boundaries. For example, a block starting at 1
    // MiB and 9 MiB long gives begin 2 MiB and end 10 MiB, so 8 MiB is advised.
    uintptr_t begin = (first + large_page - 1) & ~(large_page - 1);
    uintptr_t end = (first + bytes) & ~(large_page - 1);
    if (end > begin) madvise(reinterpret_cast<void *>(begin), end - begin, MADV_HUGEPAGE);
}

BOOLEAN multidim_array_is_alloced(multidim_array *array) {
    return array->data != nullptr ? TRUE : FALSE;
}

Status alloc_multidim_array(multidim_array *array) {
    // Reallocating frees the old data first, so its contents are lost.
    if (multidim_array_is_alloced(array)) delete_multidim_array(array);

    if (array->data_type == NO_DATA_TYPE) {
        print_error("Error: cannot allocate array data until size specified.\n");
        return ERROR;
    }
    size_t type_size = (size_t)get_type_size(array->data_type);
    if (type_size == 0) {
        print_error("Error: cannot allocate array data of unknown type %d.\n",
                    (int)array->data_type);
        return ERROR;
    }
    int n = array->n_dimensions;
    if (!valid_dimension_count(n)) {
        print_error("Error: cannot allocate array data of %d dimensions.\n", n);
        return ERROR;
    }
    size_t sizes[MAX_DIMENSIONS];
    for (int d = 0; d < n; ++d) {
        // Every size must be at least 1, because a zero or negative size cannot be allocated.
        if (array->sizes[d] < 1) {
            print_error("Error: cannot allocate array data of size %d in dimension %d.\n",
                        array->sizes[d], d);
            return ERROR;
        }
        sizes[d] = (size_t)array->sizes[d];
    }
    // Refuse sizes whose byte count cannot even be represented, before any of
    // the pointer levels is allocated.
    size_t n_bytes = type_size;
    // The builtin returns true when the product wraps. For example, an 8-byte type with five sizes
    // of 65536 needs 2^67 bytes, which is refused here.
    for (int d = 0; d < n; ++d)
        if (__builtin_mul_overflow(n_bytes, sizes[d], &n_bytes)) {
            print_error("Error: cannot allocate array data: size too large.\n");
            return ERROR;
        }

    // The allocators check the products for overflow and report failures.
    switch (n) {
    case 1:
        array->data = alloc_memory_1d(sizes[0], type_size, __FILE__, __LINE__);
        break;
    case 2:
        array->data = alloc_memory_2d(sizes[0], sizes[1], type_size, __FILE__, __LINE__);
        break;
    case 3:
        array->data = alloc_memory_3d(sizes[0], sizes[1], sizes[2], type_size, __FILE__, __LINE__);
        break;
    case 4:
        array->data =
            alloc_memory_4d(sizes[0], sizes[1], sizes[2], sizes[3], type_size, __FILE__, __LINE__);
        break;
    // The count was checked to be 1 to 5 above, so the default case is always 5.
    default:
        array->data = alloc_memory_5d(sizes[0], sizes[1], sizes[2], sizes[3], sizes[4], type_size,
                                      __FILE__, __LINE__);
        break;
    }
    // The huge-page advice is given only to data that was actually allocated.
    if (array->data == nullptr) return ERROR;
    advise_large_voxel_block(array);
    return OK;
}

Status create_multidim_array(multidim_array *array, int n_dimensions, const int sizes[],
                             Data_types data_type) {
    // An invalid count returns before sizes is read.
    if (create_empty_multidim_array(array, n_dimensions, data_type) != OK) return ERROR;
    set_multidim_sizes(array, sizes);
    return alloc_multidim_array(array);
}

void delete_multidim_array(multidim_array *array) {
    // Deleting unallocated data only warns and changes nothing.
    if (array->data == nullptr) {
        print_error("Warning: cannot free NULL multidim data.\n");
        return;
    }
    switch (array->n_dimensions) {
    case 1:
        free_memory_1d(&array->data, __FILE__, __LINE__);
        break;
    case 2:
        free_memory_2d(&array->data, __FILE__, __LINE__);
        break;
    case 3:
        free_memory_3d(&array->data, __FILE__, __LINE__);
        break;
    case 4:
        free_memory_4d(&array->data, __FILE__, __LINE__);
        break;
    case 5:
        free_memory_5d(&array->data, __FILE__, __LINE__);
        break;
    default:
        // Data is only ever allocated with a count of 1 to 5.
        handle_internal_error("delete_multidim_array: dimension count changed under the data");
        break;
    }
}

void *get_multidim_element_address(const multidim_array *array, const int indices[]) {
    if (array->data == nullptr || !valid_dimension_count(array->n_dimensions)) return nullptr;
    // The pointer levels lead to the contiguous block; its first entry is
    // element (0, ..., 0).
    void *block = array->data;
    // An array of n dimensions has n - 1 pointer levels; a 3-d array, for example, dereferences
    // twice to reach the block.
    for (int level = 0; level < array->n_dimensions - 1; ++level)
        block = *static_cast<void **>(block);

    int64_t offset = 0;
    for (int d = 0; d < array->n_dimensions; ++d)
        offset = offset * array->sizes[d] + indices[d];
    return static_cast<char *>(block) + offset * get_type_size(array->data_type);
}
