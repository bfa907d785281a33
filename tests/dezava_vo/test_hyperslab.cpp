// Hyperslabs: every storage type and dimension count against the voxel-by-
// voxel path, the order of values, dropped dimensions, walks with arbitrary
// steps, the value mapping, refused blocks, and a cached copy.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "Volumes/volume_access.h"
#include "cached_volume_copy.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::for_each_voxel;
using tarvex_test::make_cached_copy;
using tarvex_test::OwnedVolume;

namespace {

// Each case pairs a NetCDF type and signed flag with the Data_types the test expects the volume to
// have.
struct TypeCase {
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    Data_types type;
};

const TypeCase type_cases[] = {
    {NC_BYTE, FALSE, UNSIGNED_BYTE},   {NC_BYTE, TRUE, SIGNED_BYTE},
    {NC_SHORT, FALSE, UNSIGNED_SHORT}, {NC_SHORT, TRUE, SIGNED_SHORT},
    {NC_INT, FALSE, UNSIGNED_INT},     {NC_INT, TRUE, SIGNED_INT},
    {NC_FLOAT, FALSE, FLOAT},          {NC_DOUBLE, TRUE, DOUBLE},
};

// A volume of n dimensions uses the first n sizes. Five dimensions give 3 × 4 × 2 × 3 × 2 = 144
// voxels.
const int all_sizes[MAX_DIMENSIONS] = {3, 4, 2, 3, 2};

// Distinct voxels spread over the type's range, negative ones for signed
// types, fractions for the real types.
Real pattern(const TypeCase &t, int64_t index) {
    Real min, max;
    get_type_range(t.type, &min, &max);
    const Real v = (Real)((index * 37) % 101);
    switch (t.type) {
    case UNSIGNED_BYTE:
        return v * 2.0;
    case SIGNED_BYTE:
        return v - 50.0;
    case UNSIGNED_SHORT:
        return 65535.0 - v * 600.0;
    case SIGNED_SHORT:
        return v * 600.0 - 32768.0;
    case UNSIGNED_INT:
        return 4294967295.0 - v * 1000.0;
    case SIGNED_INT:
        return v * 40000000.0 - 2147483648.0;
    case FLOAT:
        return v * 0.25 - 7.5;
    default:
        return v * 1e-3 - 1e10;
    }
}

// Voxels get pattern(0), pattern(1), … in for_each_voxel order. The real range -3..5 is set only
// for the integer types, leaving float and double with their own mapping.
Volume filled_volume(const TypeCase &t, int n_dims, bool real_range) {
    Volume volume = create_volume(n_dims, nullptr, t.nc_data_type, t.signed_flag, 0.0, 0.0);
    set_volume_sizes(volume, all_sizes);
    EXPECT_EQ(alloc_volume_data(volume), OK);
    if (real_range && t.type != FLOAT && t.type != DOUBLE) set_volume_real_range(volume, -3.0, 5.0);
    int64_t index = 0;
    for_each_voxel(volume, [&](int i0, int i1, int i2, int i3, int i4) {
        set_volume_voxel_value(volume, i0, i1, i2, i3, i4, pattern(t, index++));
    });
    return volume;
}

// Dimensions beyond the volume's count keep start 0 and count 1. The five-argument calls then read
// the block exactly once over them.
struct Block {
    int start[MAX_DIMENSIONS];
    int count[MAX_DIMENSIONS];
};

// Blocks of an n-dimensional volume of all_sizes: the whole volume, one
// voxel, a line along each dimension, and an inner block with a count of 1.
std::vector<Block> blocks_of(int n_dims) {
    std::vector<Block> blocks;
    Block whole{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    for (int d = 0; d < n_dims; ++d)
        whole.count[d] = all_sizes[d];
    blocks.push_back(whole);
    Block one{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    for (int d = 0; d < n_dims; ++d)
        one.start[d] = all_sizes[d] - 1;
    blocks.push_back(one);
    for (int d = 0; d < n_dims; ++d) {
        Block line{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
        for (int e = 0; e < n_dims; ++e)
            line.start[e] = e == d ? 0 : all_sizes[e] / 2;
        line.count[d] = all_sizes[d];
        blocks.push_back(line);
    }
    Block inner{{0, 0, 0, 0, 0}, {1, 1, 1, 1, 1}};
    for (int d = 0; d < n_dims; ++d) {
        inner.start[d] = all_sizes[d] > 2 ? 1 : 0;
        inner.count[d] = d == 1 ? 1 : 2;
    }
    blocks.push_back(inner);
    return blocks;
}

// Only the first n counts enter the product. Trailing entries do not change the number of values.
int64_t block_size(int n_dims, const Block &b) {
    int64_t n = 1;
    for (int d = 0; d < n_dims; ++d)
        n *= b.count[d];
    return n;
}

// The n-dimensional forms, called by dimension count.
Status voxel_form(Volume v, int n, const Block &b, Real out[]) {
    const int *s = b.start, *c = b.count;
    switch (n) {
    case 1:
        return get_volume_voxel_hyperslab_1d(v, s[0], c[0], out);
    case 2:
        return get_volume_voxel_hyperslab_2d(v, s[0], s[1], c[0], c[1], out);
    case 3:
        return get_volume_voxel_hyperslab_3d(v, s[0], s[1], s[2], c[0], c[1], c[2], out);
    case 4:
        return get_volume_voxel_hyperslab_4d(v, s[0], s[1], s[2], s[3], c[0], c[1], c[2], c[3],
                                             out);
    default:
        return get_volume_voxel_hyperslab_5d(v, s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2],
                                             c[3], c[4], out);
    }
}

Status value_form(Volume v, int n, const Block &b, Real out[]) {
    const int *s = b.start, *c = b.count;
    switch (n) {
    case 1:
        return get_volume_value_hyperslab_1d(v, s[0], c[0], out);
    case 2:
        return get_volume_value_hyperslab_2d(v, s[0], s[1], c[0], c[1], out);
    case 3:
        return get_volume_value_hyperslab_3d(v, s[0], s[1], s[2], c[0], c[1], c[2], out);
    case 4:
        return get_volume_value_hyperslab_4d(v, s[0], s[1], s[2], s[3], c[0], c[1], c[2], c[3],
                                             out);
    default:
        return get_volume_value_hyperslab_5d(v, s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2],
                                             c[3], c[4], out);
    }
}

// Every form of reading the block, in a fixed order: dispatched voxels,
// the n-dimensional voxel form, dispatched values, the n-dimensional values.
std::vector<std::vector<Real>> read_every_way(Volume v, int n, const Block &b) {
    const size_t size = (size_t)block_size(n, b);
    // Each result is prefilled with -12345, so a value the reader never wrote shows up in the
    // comparison.
    std::vector<std::vector<Real>> results(4, std::vector<Real>(size, -12345.0));
    const int *s = b.start, *c = b.count;
    EXPECT_EQ(get_volume_voxel_hyperslab(v, s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2], c[3],
                                         c[4], results[0].data()),
              OK);
    EXPECT_EQ(voxel_form(v, n, b, results[1].data()), OK);
    EXPECT_EQ(get_volume_value_hyperslab(v, s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2], c[3],
                                         c[4], results[2].data()),
              OK);
    EXPECT_EQ(value_form(v, n, b, results[3].data()), OK);
    return results;
}

} // namespace

// The voxel-by-voxel path against single-voxel reads in row-major order.
TEST(Hyperslab, SlowPathReadsVoxelsInRowMajorOrder) {
    OwnedVolume v(filled_volume(type_cases[5], 3, false));
    std::vector<Real> out(2 * 3 * 2);
    // Signed int, 3 × 4 × 2, with start (1, 1, 0) and count (2, 3, 2): 12 values. The 7s and 9s
    // sit in the two dimensions this volume lacks, and the test expects them to have no effect.
    ASSERT_EQ(slow_get_volume_voxel_hyperslab(v.get(), 1, 1, 0, 7, 7, 2, 3, 2, 9, 9, out.data()),
              OK);
    size_t i = 0;
    for (int a = 1; a < 3; ++a)
        for (int b = 1; b < 4; ++b)
            for (int c = 0; c < 2; ++c)
                EXPECT_EQ(out[i++], get_volume_voxel_value(v.get(), a, b, c, 0, 0));
}

TEST(Hyperslab, EveryTypeAndDimensionCountMatchesTheSlowPath) {
    for (const TypeCase &t : type_cases) {
        for (int n = 1; n <= MAX_DIMENSIONS; ++n) {
            for (bool real_range : {false, true}) {
                // The slow path is the reference. The voxel forms must equal it bit for bit, and
                // the value forms must equal its output passed through convert_voxel_to_value.
                OwnedVolume v(filled_volume(t, n, real_range));
                for (const Block &b : blocks_of(n)) {
                    SCOPED_TRACE("type " + std::to_string(t.type) + ", " + std::to_string(n) +
                                 " dimensions, real range " + std::to_string(real_range));
                    const size_t size = (size_t)block_size(n, b);
                    std::vector<Real> slow(size), mapped(size);
                    ASSERT_EQ(slow_get_volume_voxel_hyperslab(v.get(), b.start[0], b.start[1],
                                                              b.start[2], b.start[3], b.start[4],
                                                              b.count[0], b.count[1], b.count[2],
                                                              b.count[3], b.count[4], slow.data()),
                              OK);
                    for (size_t i = 0; i < size; ++i)
                        mapped[i] = convert_voxel_to_value(v.get(), slow[i]);
                    auto results = read_every_way(v.get(), n, b);
                    EXPECT_EQ(results[0], slow);
                    EXPECT_EQ(results[1], slow);
                    EXPECT_EQ(results[2], mapped);
                    EXPECT_EQ(results[3], mapped);
                }
            }
        }
    }
}

TEST(Hyperslab, SpecialCountsAndOrder) {
    const TypeCase &t = type_cases[6];
    OwnedVolume v(create_volume(3, nullptr, NC_FLOAT, FALSE, 0, 0));
    const int sizes[3] = {4, 5, 6};
    set_volume_sizes(v.get(), sizes);
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    (void)t;
    for_each_voxel(v.get(), [&](int i, int j, int k, int, int) {
        // Each voxel holds its own index as digits, so 100 × 2 + 10 × 3 + 5 is voxel (2, 3, 5).
        set_volume_voxel_value(v.get(), i, j, k, 0, 0, 100 * i + 10 * j + k);
    });

    // A single column: one walked dimension, five values.
    std::vector<Real> column(6, -1.0);
    // The trailing counts 0 are for dimensions the volume lacks and do not empty the block. Five
    // values (2, 3, 1..5) are read, and the sixth entry stays -1, showing nothing was written past
    // the block.
    ASSERT_EQ(get_volume_voxel_hyperslab(v.get(), 2, 3, 1, 0, 0, 1, 1, 5, 0, 0, column.data()), OK);
    EXPECT_EQ(column, (std::vector<Real>{231, 232, 233, 234, 235, -1.0}));

    // Counts (2, 3, 4): 24 values, the last index fastest.
    std::vector<Real> block(24);
    ASSERT_EQ(get_volume_voxel_hyperslab_3d(v.get(), 1, 1, 2, 2, 3, 4, block.data()), OK);
    size_t i = 0;
    for (int a = 1; a < 3; ++a)
        for (int b = 1; b < 4; ++b)
            for (int c = 2; c < 6; ++c)
                EXPECT_EQ(block[i++], 100 * a + 10 * b + c);

    // All counts 1: the single voxel.
    Real one[2] = {-1.0, -1.0};
    ASSERT_EQ(get_volume_voxel_hyperslab_3d(v.get(), 3, 4, 5, 1, 1, 1, one), OK);
    EXPECT_EQ(one[0], 345.0);
    EXPECT_EQ(one[1], -1.0);

    // Zero counts read nothing.
    ASSERT_EQ(get_volume_voxel_hyperslab_3d(v.get(), 0, 0, 0, 0, 3, 3, one), OK);
    EXPECT_EQ(one[0], 345.0);
}

TEST(Hyperslab, NarrowTypesAndTheValueMapping) {
    OwnedVolume sb(create_volume(1, nullptr, NC_BYTE, TRUE, 0, 0));
    OwnedVolume us(create_volume(1, nullptr, NC_SHORT, FALSE, 0, 0));
    // Voxel range 0..255 with real range 0..1 below maps the top voxel 255 to the value 1.0. The
    // voxel form returns the raw 255.
    OwnedVolume ub(create_volume(1, nullptr, NC_BYTE, FALSE, 0, 255));
    const int size[1] = {2};
    for (Volume v : {sb.get(), us.get(), ub.get()}) {
        set_volume_sizes(v, size);
        ASSERT_EQ(alloc_volume_data(v), OK);
    }
    // Voxel 1 of each volume gets a value at its type's edge: negative for the signed byte, 65535
    // for the unsigned short.
    set_volume_voxel_value(sb.get(), 1, 0, 0, 0, 0, -5.0);
    set_volume_voxel_value(us.get(), 1, 0, 0, 0, 0, 65535.0);
    set_volume_real_range(ub.get(), 0.0, 1.0);
    set_volume_voxel_value(ub.get(), 1, 0, 0, 0, 0, 255.0);
    Real out;
    ASSERT_EQ(get_volume_voxel_hyperslab_1d(sb.get(), 1, 1, &out), OK);
    EXPECT_EQ(out, -5.0);
    ASSERT_EQ(get_volume_voxel_hyperslab_1d(us.get(), 1, 1, &out), OK);
    EXPECT_EQ(out, 65535.0);
    ASSERT_EQ(get_volume_value_hyperslab_1d(ub.get(), 1, 1, &out), OK);
    EXPECT_EQ(out, 1.0);
    ASSERT_EQ(get_volume_voxel_hyperslab_1d(ub.get(), 1, 1, &out), OK);
    EXPECT_EQ(out, 255.0);
}

TEST(Hyperslab, VoxelValuesWalkAnySteps) {
    for (const TypeCase &t : type_cases) {
        SCOPED_TRACE(t.type);
        OwnedVolume v(filled_volume(t, 2, false));
        volume_data_layout layout;
        ASSERT_TRUE(get_volume_data_layout(v.get(), &layout));
        // The 3 x 4 array walked transposed: columns outermost.
        const int64_t steps[2] = {1, 4};
        const int counts[2] = {4, 3};
        std::vector<Real> out(12);
        get_voxel_values(v.get(), layout.start, 2, steps, counts, out.data());
        size_t i = 0;
        for (int col = 0; col < 4; ++col)
            for (int row = 0; row < 3; ++row)
                EXPECT_EQ(out[i++], get_volume_voxel_value(v.get(), row, col, 0, 0, 0));
        // No walked dimension: the element itself.
        Real one = -1.0;
        // The one-dimensional walk uses only steps[0] and counts[0]. It reads elements 0..3, the
        // first row, which the loop below checks as voxels (0, c).
        get_voxel_values_1d(t.type, layout.start, steps, counts, out.data());
        get_voxel_values(v.get(), layout.start, 0, steps, counts, &one);
        EXPECT_EQ(one, get_volume_voxel_value(v.get(), 0, 0, 0, 0, 0));
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out[c], get_volume_voxel_value(v.get(), c / 4, c % 4, 0, 0, 0));
    }
}

TEST(Hyperslab, ConvertVoxelsToValues) {
    // With voxel range 0..200 and no real range set, the conversion leaves every voxel as it is.
    OwnedVolume v(create_volume(1, nullptr, NC_BYTE, FALSE, 0, 200));
    std::vector<Real> voxels{0, 100, 200}, values(3);
    convert_voxels_to_values(v.get(), 3, voxels.data(), values.data());
    EXPECT_EQ(values, voxels);
    set_volume_real_range(v.get(), -1.0, 3.0);
    // Input and output may be the same array. With real range -1..3 over voxels 0..200, voxel 100
    // maps to -1 + 4 × 100 / 200 = 1.
    convert_voxels_to_values(v.get(), 3, voxels.data(), voxels.data());
    EXPECT_EQ(voxels, (std::vector<Real>{-1.0, 1.0, 3.0}));
    check_real_conversion_lookup();
    check_real_conversion_lookup();
}

// Blocks reaching outside the volume are refused and write nothing.
TEST(Hyperslab, RefusesBlocksOutsideTheVolume) {
    OwnedVolume v(filled_volume(type_cases[3], 3, false)); // 3 x 4 x 2
    struct Case {
        int start[3];
        int count[3];
        std::string message;
    };
    // The last case starts at the largest int with count 2. The message shows the end as
    // 2147483648, so the end is computed wider than int instead of wrapping.
    const Case cases[] = {
        {{0, 0, 0},
         {3, 4, 3},
         "get_volume_voxel_hyperslab(): voxels 0 to 2 of dimension 2 are "
         "outside the volume (size 2).\n"},
        {{-1, 0, 0},
         {1, 1, 1},
         "get_volume_voxel_hyperslab(): voxels -1 to -1 of dimension 0 "
         "are outside the volume (size 3).\n"},
        {{0, 0, 0},
         {1, -2, 1},
         "get_volume_voxel_hyperslab(): negative count -2 in dimension "
         "1.\n"},
        {{0, 2147483647, 0},
         {1, 2, 1},
         "get_volume_voxel_hyperslab(): voxels 2147483647 to "
         "2147483648 of dimension 1 are outside the volume (size "
         "4).\n"},
    };
    for (const Case &c : cases) {
        std::vector<Real> out(64, 7.0);
        CapturePrint capture;
        EXPECT_EQ(get_volume_voxel_hyperslab(v.get(), c.start[0], c.start[1], c.start[2], 0, 0,
                                             c.count[0], c.count[1], c.count[2], 1, 1, out.data()),
                  ERROR);
        EXPECT_EQ(capture.err(), c.message);
        EXPECT_EQ(out, std::vector<Real>(64, 7.0));
        // Only the first reader's message is checked. The value and slow paths must still refuse
        // and leave the 7s untouched.
        capture.clear();
        EXPECT_EQ(get_volume_value_hyperslab_3d(v.get(), c.start[0], c.start[1], c.start[2],
                                                c.count[0], c.count[1], c.count[2], out.data()),
                  ERROR);
        EXPECT_EQ(slow_get_volume_voxel_hyperslab(v.get(), c.start[0], c.start[1], c.start[2], 0, 0,
                                                  c.count[0], c.count[1], c.count[2], 1, 1,
                                                  out.data()),
                  ERROR);
        EXPECT_EQ(out, std::vector<Real>(64, 7.0));
    }

    std::vector<Real> out(4, 7.0);
    CapturePrint capture;
    // The n-dimensional forms check the dimension count: a 3-d volume is refused by the 2-d form.
    EXPECT_EQ(get_volume_voxel_hyperslab_2d(v.get(), 0, 0, 1, 1, out.data()), ERROR);
    EXPECT_EQ(capture.err(),
              "get_volume_voxel_hyperslab_2d(): the volume has 3 dimensions, not 2.\n");
    capture.clear();
    EXPECT_EQ(get_volume_voxel_hyperslab_1d(nullptr, 0, 1, out.data()), ERROR);
    EXPECT_EQ(capture.err(), "get_volume_voxel_hyperslab_1d(): null volume.\n");
    capture.clear();
    OwnedVolume empty(create_volume(1, nullptr, NC_BYTE, FALSE, 0, 0));
    // A volume without allocated voxels is refused even for a block with count 0.
    EXPECT_EQ(get_volume_value_hyperslab_1d(empty.get(), 0, 0, out.data()), ERROR);
    EXPECT_EQ(capture.err(),
              "get_volume_value_hyperslab_1d(): the volume's voxels are not allocated.\n");
    EXPECT_EQ(out, std::vector<Real>(4, 7.0));
}

// Calls check(type, n, block, volume, cached copy) for every storage type,
// dimension count and block, on a filled volume with a real range and its
// cached copy; skips the test while the cache cannot hold voxels.
template <typename Check> void for_each_cached_block(Check check) {
    for (const TypeCase &t : type_cases) {
        for (int n = 1; n <= MAX_DIMENSIONS; ++n) {
            OwnedVolume v(filled_volume(t, n, true));
            OwnedVolume cached(make_cached_copy(v.get()));
            TARVEX_SKIP_WITHOUT_CACHE(cached.get());
            for (const Block &b : blocks_of(n)) {
                SCOPED_TRACE("type " + std::to_string(t.type) + ", " + std::to_string(n) +
                             " dimensions");
                check(t, n, b, v.get(), cached.get());
            }
        }
    }
}

TEST(Hyperslab, CachedCopyReadsTheSameBitForBit) {
    for_each_cached_block([](const TypeCase &, int n, const Block &b, Volume v, Volume cached) {
        // All four reading paths are compared at once. A difference in any one fails the check.
        EXPECT_EQ(read_every_way(cached, n, b), read_every_way(v, n, b));
    });
}

// Writing blocks.

namespace {

// Every voxel of a volume, last index fastest.
std::vector<Real> voxels_of(Volume volume) {
    std::vector<Real> all;
    for_each_voxel(volume, [&](int i0, int i1, int i2, int i3, int i4) {
        all.push_back(get_volume_voxel_value(volume, i0, i1, i2, i3, i4));
    });
    return all;
}

// Equal voxel for voxel, NaN equal to NaN.
void expect_same_voxels(Volume written, Volume expected) {
    std::vector<Real> a = voxels_of(written), b = voxels_of(expected);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i] == b[i] || (std::isnan(a[i]) && std::isnan(b[i])))
            << "voxel " << i << ": " << a[i] << " written, " << b[i] << " expected";
}

// The block's voxels in row-major order, one call per voxel.
template <typename Store> void store_voxel_by_voxel(const Block &b, Store store) {
    // k is the block's row-major position, the index into the values the block writers take.
    int64_t k = 0;
    const int *s = b.start, *c = b.count;
    for (int i0 = s[0]; i0 < s[0] + c[0]; ++i0)
        for (int i1 = s[1]; i1 < s[1] + c[1]; ++i1)
            for (int i2 = s[2]; i2 < s[2] + c[2]; ++i2)
                for (int i3 = s[3]; i3 < s[3] + c[3]; ++i3)
                    for (int i4 = s[4]; i4 < s[4] + c[4]; ++i4)
                        store(i0, i1, i2, i3, i4, k++);
}

Status set_voxels(Volume v, const Block &b, const Real values[]) {
    const int *s = b.start, *c = b.count;
    return set_volume_voxel_hyperslab(v, s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2], c[3], c[4],
                                      values);
}

Status set_values(Volume v, const Block &b, const Real values[]) {
    const int *s = b.start, *c = b.count;
    return set_volume_value_hyperslab(v, s[0], s[1], s[2], s[3], s[4], c[0], c[1], c[2], c[3], c[4],
                                      values);
}

// Voxels to write: the type's own pattern with fractions of either sign,
// values beyond every type's range, and NaN.
std::vector<Real> voxels_to_write(const TypeCase &t, size_t n) {
    // Every fourth value (i mod 4 == 3) is special, cycling through the six: i = 3 takes 1e300, i
    // = 7 takes -1e300, i = 11 takes NaN. The rest are the type's pattern, shifted by 5, with a
    // fraction that changes sign as i grows.
    const Real special[] = {1e300, -1e300, std::nan(""), 4294967296.0 + 7.0, -0.75, 70000.5};
    std::vector<Real> values(n);
    for (size_t i = 0; i < n; ++i)
        values[i] = i % 4 == 3 ? special[(i / 4) % 6] : pattern(t, (int64_t)i + 5) + 0.5 - 0.3 * i;
    return values;
}

} // namespace

// The voxel form stores exactly what set_volume_voxel_value stores, voxel
// by voxel, and nothing outside the block.
TEST(HyperslabWrite, VoxelFormStoresLikeSetVolumeVoxelValue) {
    for (const TypeCase &t : type_cases) {
        for (int n = 1; n <= MAX_DIMENSIONS; ++n) {
            for (const Block &b : blocks_of(n)) {
                SCOPED_TRACE("type " + std::to_string(t.type) + ", " + std::to_string(n) +
                             " dimensions");
                // Both volumes start from the same fill. The expected one is written only through
                // set_volume_voxel_value, so any voxel outside the block that the writer touched
                // would differ.
                OwnedVolume written(filled_volume(t, n, false));
                OwnedVolume expected(filled_volume(t, n, false));
                std::vector<Real> voxels = voxels_to_write(t, (size_t)block_size(n, b));
                ASSERT_EQ(set_voxels(written.get(), b, voxels.data()), OK);
                store_voxel_by_voxel(b, [&](int i0, int i1, int i2, int i3, int i4, int64_t k) {
                    set_volume_voxel_value(expected.get(), i0, i1, i2, i3, i4, voxels[k]);
                });
                expect_same_voxels(written.get(), expected.get());
            }
        }
    }
}

// Within the real range the value form agrees bit for bit with
// set_volume_real_value, whose rounding it shares; the block then reads
// back through the value form as the nearest voxel's value.
TEST(HyperslabWrite, ValueFormInsideTheRangeAgreesWithSetVolumeRealValue) {
    for (const TypeCase &t : type_cases) {
        for (int n = 1; n <= MAX_DIMENSIONS; ++n) {
            for (bool real_range : {false, true}) {
                // Both volumes receive every block in turn before the single comparison.
                // Overlapping blocks overwrite each other in the same order in both.
                OwnedVolume written(filled_volume(t, n, real_range));
                OwnedVolume expected(filled_volume(t, n, real_range));
                Real low, high;
                get_volume_real_range(written.get(), &low, &high);
                for (const Block &b : blocks_of(n)) {
                    SCOPED_TRACE("type " + std::to_string(t.type) + ", " + std::to_string(n) +
                                 " dimensions, real range " + std::to_string(real_range));
                    std::vector<Real> values((size_t)block_size(n, b));
                    for (size_t i = 0; i < values.size(); ++i) {
                        // Weighted so that the widest ranges do not overflow.
                        const Real f = (Real)((i * 7919) % 1000) / 999.0;
                        values[i] = low * (1.0 - f) + high * f;
                    }
                    ASSERT_EQ(set_values(written.get(), b, values.data()), OK);
                    store_voxel_by_voxel(b, [&](int i0, int i1, int i2, int i3, int i4, int64_t k) {
                        set_volume_real_value(expected.get(), i0, i1, i2, i3, i4, values[k]);
                    });
                }
                expect_same_voxels(written.get(), expected.get());
            }
        }
    }
}

// Values beyond the voxel range are clamped to it (not to the type's), and
// integer types round half up, negative halves included.
TEST(HyperslabWrite, ValueFormClampsToTheVoxelRangeAndRoundsHalfUp) {
    struct Case {
        const char *label;
        nc_type type;
        BOOLEAN signed_flag;
        Real voxel_min, voxel_max;
        bool real_range; // 0..1 over the voxel range
        std::vector<Real> values;
        std::vector<Real> voxels;
    };
    const Real nan = std::nan("");
    // Each case gives the values written and the voxels expected after rounding and clamping. In
    // the first, 0.5 becomes 127.5 and rounds up to 128, 2.0 clamps to 255, and NaN stores 0. In
    // the second, 57.5 rounds to 58 and NaN stores the voxel minimum 10. Signed halves go up: -2.5
    // becomes -2 and -0.5 becomes 0. Where the voxel range is 0..0, the expected voxels stop at
    // the type's own limits, for example DBL_MAX for HUGE_VAL.
    const Case cases[] = {
        {"byte, real range 0..1",
         NC_BYTE,
         FALSE,
         0,
         255,
         true,
         {0.5, 1.0, 2.0, -1.0, 0.0, nan},
         {128, 255, 255, 0, 0, 0}},
        {"byte, voxel range 10..200",
         NC_BYTE,
         FALSE,
         10,
         200,
         false,
         {250, 3, 199.5, 10.49, 57.5, nan},
         {200, 10, 200, 10, 58, 10}},
        {"signed short, halves",
         NC_SHORT,
         TRUE,
         -100,
         100,
         false,
         {-2.5, -2.6, -0.5, 2.5, -100.7, 1e9},
         {-2, -3, 0, 3, -100, 100}},
        {"unsigned int, top of the type",
         NC_INT,
         FALSE,
         0,
         0,
         false,
         {4294967294.5, 5e9, -3.0, 2147483648.2, 4294967295.0, 0.49},
         {4294967295.0, 4294967295.0, 0, 2147483648.0, 4294967295.0, 0}},
        {"signed int, both ends",
         NC_INT,
         TRUE,
         0,
         0,
         false,
         {-2147483648.4, -3e9, 2147483647.4, 3e9, -7.5, 7.5},
         {-2147483648.0, -2147483648.0, 2147483647.0, 2147483647.0, -7, 8}},
        {"float, voxel range -1..1",
         NC_FLOAT,
         FALSE,
         -1,
         1,
         false,
         {5, -5, 0.25, -HUGE_VAL, 0.1, nan},
         {1, -1, 0.25, -1, (Real)0.1f, nan}},
        {"double, whole range",
         NC_DOUBLE,
         FALSE,
         0,
         0,
         false,
         {HUGE_VAL, -HUGE_VAL, 1e-300, 0.1, -2.5, nan},
         {DBL_MAX, -DBL_MAX, 1e-300, 0.1, -2.5, nan}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        OwnedVolume v(create_volume(2, nullptr, c.type, c.signed_flag, c.voxel_min, c.voxel_max));
        const int sizes[2] = {2, 3};
        set_volume_sizes(v.get(), sizes);
        ASSERT_EQ(alloc_volume_data(v.get()), OK);
        if (c.real_range) set_volume_real_range(v.get(), 0.0, 1.0);
        ASSERT_EQ(
            set_volume_value_hyperslab(v.get(), 0, 0, 0, 0, 0, 2, 3, 0, 0, 0, c.values.data()), OK);
        std::vector<Real> got = voxels_of(v.get());
        ASSERT_EQ(got.size(), c.voxels.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == c.voxels[i] || (std::isnan(got[i]) && std::isnan(c.voxels[i])))
                << "value " << c.values[i] << " stored " << got[i] << ", expected " << c.voxels[i];
    }

    // A real range of width 0 maps every value to the voxel minimum.
    OwnedVolume flat(create_volume(1, nullptr, NC_SHORT, TRUE, -5, 50));
    const int size[1] = {3};
    set_volume_sizes(flat.get(), size);
    ASSERT_EQ(alloc_volume_data(flat.get()), OK);
    set_volume_real_range(flat.get(), 2.0, 2.0);
    const Real values[3] = {2.0, -40.0, 1e6};
    // With both real bounds at 2, even the value 2.0 itself stores -5, the minimum of the voxel
    // range -5..50.
    ASSERT_EQ(set_volume_value_hyperslab(flat.get(), 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, values), OK);
    EXPECT_EQ(voxels_of(flat.get()), (std::vector<Real>{-5, -5, -5}));
}

// The writers refuse what the readers refuse, with the same messages under
// their own names, and leave the volume as it was.
TEST(HyperslabWrite, RefusesWhatTheReadersRefuseAndWritesNothing) {
    OwnedVolume v(filled_volume(type_cases[3], 3, false)); // 3 x 4 x 2
    const std::vector<Real> before = voxels_of(v.get());
    const std::vector<Real> values(64, 1.0);
    struct Case {
        Block block;
        std::string reason;
    };
    const Case cases[] = {
        {{{0, 0, 0, 0, 0}, {3, 4, 3, 1, 1}},
         "voxels 0 to 2 of dimension 2 are outside the volume (size 2).\n"},
        {{{-1, 0, 0, 0, 0}, {1, 1, 1, 1, 1}},
         "voxels -1 to -1 of dimension 0 are outside the volume (size 3).\n"},
        {{{0, 0, 0, 0, 0}, {1, -2, 1, 1, 1}}, "negative count -2 in dimension 1.\n"},
        {{{0, 2147483647, 0, 0, 0}, {1, 2, 1, 1, 1}},
         "voxels 2147483647 to 2147483648 of dimension 1 are outside the volume (size 4).\n"},
    };
    for (const Case &c : cases) {
        CapturePrint capture;
        EXPECT_EQ(set_voxels(v.get(), c.block, values.data()), ERROR);
        EXPECT_EQ(set_values(v.get(), c.block, values.data()), ERROR);
        // Both writers print into one capture, the voxel writer first. Each message is the
        // reader's reason under the writer's own name.
        EXPECT_EQ(capture.err(), "set_volume_voxel_hyperslab(): " + c.reason +
                                     "set_volume_value_hyperslab(): " + c.reason);
    }

    const Block whole{{0, 0, 0, 0, 0}, {3, 4, 2, 1, 1}};
    const Block none{{0, 0, 0, 0, 0}, {3, 0, 2, 1, 1}};
    CapturePrint capture;
    EXPECT_EQ(set_voxels(v.get(), whole, nullptr), ERROR);
    EXPECT_EQ(capture.err(), "set_volume_voxel_hyperslab(): no values given.\n");
    // A count of 0 in dimension 1 makes the block empty, so a null array is accepted there but
    // refused for the whole block above.
    EXPECT_EQ(set_values(v.get(), none, nullptr), OK); // an empty block needs none
    capture.clear();
    EXPECT_EQ(set_values(nullptr, whole, values.data()), ERROR);
    EXPECT_EQ(capture.err(), "set_volume_value_hyperslab(): null volume.\n");
    capture.clear();
    OwnedVolume empty(create_volume(1, nullptr, NC_BYTE, FALSE, 0, 0));
    // A volume without allocated voxels is refused even when the block is empty.
    EXPECT_EQ(set_voxels(empty.get(), Block{{0, 0, 0, 0, 0}, {0, 1, 1, 1, 1}}, values.data()),
              ERROR);
    EXPECT_EQ(capture.err(),
              "set_volume_voxel_hyperslab(): the volume's voxels are not allocated.\n");
    // No refused call, and no empty write, changed any voxel.
    EXPECT_EQ(voxels_of(v.get()), before);
}

// A cached volume takes the same voxels as one in memory, in both forms.
TEST(HyperslabWrite, CachedVolumesTakeTheSameVoxels) {
    for_each_cached_block([](const TypeCase &t, int n, const Block &b, Volume v, Volume cached) {
        std::vector<Real> voxels = voxels_to_write(t, (size_t)block_size(n, b));
        ASSERT_EQ(set_voxels(cached, b, voxels.data()), OK);
        ASSERT_EQ(set_voxels(v, b, voxels.data()), OK);
        // After the voxel writes, the cached copy must match the volume in memory voxel for voxel.
        expect_same_voxels(cached, v);
        for (Real &value : voxels)
            value = value * 1e-3;
        ASSERT_EQ(set_values(cached, b, voxels.data()), OK);
        ASSERT_EQ(set_values(v, b, voxels.data()), OK);
        expect_same_voxels(cached, v);
    });
}
