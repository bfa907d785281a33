/*
 * Turns a volume's voxels into the compressed bytes that a volume page embeds. page_voxel_step
 * picks a sampling step, and page_voxels copies every step-th voxel in its storage type. When the
 * voxels lie in memory at step 1, it copies whole rows; otherwise it reads voxels one by one and
 * converts them back to the storage type. It then replaces whole-number rows with differences,
 * splits the bytes into rank planes in little-endian order, and deflates the result with zlib.
 */
#include "Page/page_voxels.h"

#include <cstring>
#include <vector>

#include <zlib.h>

#include "Volumes/volume_access.h"

namespace {

// zlib's level for the page's voxels: the fastest that keeps a head's page
// near the size of its voxels as 16-bit integers (bench/bench_pictures.py).
constexpr int PAGE_DEFLATE_LEVEL = 1;

// Any type not listed, UNSIGNED_BYTE among them, is named uint8, which matches put_value's
// default.
const char *page_type_name(Data_types type) {
    switch (type) {
    case SIGNED_BYTE:
        return "int8";
    case UNSIGNED_SHORT:
        return "uint16";
    case SIGNED_SHORT:
        return "int16";
    case UNSIGNED_INT:
        return "uint32";
    case SIGNED_INT:
        return "int32";
    case FLOAT:
        return "float32";
    case DOUBLE:
        return "float64";
    default:
        return "uint8";
    }
}

// The stored value as the type's bytes.
template <typename T> void put(Real value, unsigned char *at) {
    T stored = (T)value;
    memcpy(at, &stored, sizeof(T));
}

void put_value(Data_types type, Real value, unsigned char *at) {
    switch (type) {
    case SIGNED_BYTE:
        put<int8_t>(value, at);
        break;
    case UNSIGNED_SHORT:
        put<uint16_t>(value, at);
        break;
    case SIGNED_SHORT:
        put<int16_t>(value, at);
        break;
    case UNSIGNED_INT:
        put<uint32_t>(value, at);
        break;
    case SIGNED_INT:
        put<int32_t>(value, at);
        break;
    case FLOAT:
        put<float>((float)value, at);
        break;
    case DOUBLE:
        put<double>(value, at);
        break;
    default:
        put<uint8_t>(value, at);
        break;
    }
}

// Each whole-number voxel less the one before it along the last dimension,
// in the type's width: smooth images become runs of small numbers.
template <typename T> void differences(unsigned char *bytes, size_t n, size_t row) {
    T *values = reinterpret_cast<T *>(bytes);
    // Walks each row from its end back, so values[k-1] is still the original when it is
    // subtracted. For example, the row 10, 12, 11 becomes 10, 2, -1, and in uint8 the -1 is stored
    // as 255. Signed types go through the unsigned type of the same width so the wrap is well
    // defined.
    for (size_t start = 0; start < n; start += row)
        for (size_t k = start + row - 1; k > start; --k)
            values[k] = (T)(values[k] - values[k - 1]);
}

void take_differences(Data_types type, std::vector<unsigned char> *bytes, size_t n, size_t row) {
    // With a zero row the outer loop would step by zero and never end; this happens when the last
    // dimension keeps no voxels.
    if (row == 0) return;
    switch (type) {
    case SIGNED_BYTE:
    case UNSIGNED_BYTE:
        differences<uint8_t>(bytes->data(), n, row);
        break;
    case SIGNED_SHORT:
    case UNSIGNED_SHORT:
        differences<uint16_t>(bytes->data(), n, row);
        break;
    case SIGNED_INT:
    case UNSIGNED_INT:
        differences<uint32_t>(bytes->data(), n, row);
        break;
    default:
        break; // real values stay as they are
    }
}

// Byte k of every value, counting from the least significant, for each k
// in turn: the page's order, whatever this machine's.
std::vector<unsigned char> gathered(const std::vector<unsigned char> &bytes, size_t size) {
    // One-byte values are already a single plane.
    if (size == 1) return bytes;
    const size_t n = bytes.size() / size;
    std::vector<unsigned char> out(bytes.size());
    constexpr bool little = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;
    for (size_t k = 0; k < size; ++k) {
        // On a big-endian machine the least significant byte is stored last, hence size-1-k. For
        // example, int16 values 0x0102 and 0x0304 come out as 02 04 01 03.
        const size_t from = little ? k : size - 1 - k;
        for (size_t i = 0; i < n; ++i)
            out[k * n + i] = bytes[i * size + from];
    }
    return out;
}

} // namespace

// Tries steps 1, 2, 3 and so on, rounding each count up. For 512 cubed with a limit of 2^25, step
// 1 keeps 2^27 voxels and step 2 keeps 256 cubed, which is 2^24, so the result is 2.
int page_voxel_step(const int sizes[3], int64_t limit) {
    for (int step = 1;; ++step) {
        int64_t kept = 1;
        for (int d = 0; d < 3; ++d)
            kept *= (sizes[d] + step - 1) / step;
        if (kept <= limit) return step;
    }
}

bool page_voxels(Volume volume, int step, PageVoxels *voxels) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    const Data_types type = get_volume_data_type(volume);
    const size_t size = (size_t)get_type_size(type);
    voxels->type = page_type_name(type);
    for (int d = 0; d < 3; ++d)
        voxels->sizes[d] = (sizes[d] + step - 1) / step;
    const size_t n = (size_t)voxels->sizes[0] * voxels->sizes[1] * voxels->sizes[2];
    std::vector<unsigned char> bytes(n * size);
    volume_data_layout layout;
    const bool in_memory = get_volume_data_layout(volume, &layout);
    unsigned char *out = bytes.data();
    for (int i = 0; i < sizes[0]; i += step)
        for (int j = 0; j < sizes[1]; j += step) {
            // Copies sizes[2] consecutive values from the layout's start, offset by strides
            // counted in elements and scaled here by the byte size.
            if (in_memory && step == 1) {
                const unsigned char *row = static_cast<const unsigned char *>(layout.start) +
                                           size * (i * layout.strides[0] + j * layout.strides[1]);
                memcpy(out, row, size * sizes[2]);
                out += size * sizes[2];
                continue;
            }
            // Otherwise each kept voxel is read through the volume and written back in the storage
            // type, whether or not the voxels lie in memory.
            for (int k = 0; k < sizes[2]; k += step, out += size)
                put_value(type, get_volume_voxel_value(volume, i, j, k, 0, 0), out);
        }
    // Differences run along the kept last dimension after sampling, so they are taken between
    // neighbours on the kept grid.
    take_differences(type, &bytes, n, (size_t)voxels->sizes[2]);
    const std::vector<unsigned char> planes = gathered(bytes, size);
    // compressBound gives room for the worst case, so the output buffer is large enough; room then
    // becomes the actual length, and the string is trimmed to it.
    uLongf room = compressBound((uLong)planes.size());
    voxels->deflated.resize(room);
    if (compress2(reinterpret_cast<Bytef *>(&voxels->deflated[0]), &room, planes.data(),
                  (uLong)planes.size(), PAGE_DEFLATE_LEVEL) != Z_OK)
        return false;
    voxels->deflated.resize(room);
    return true;
}
