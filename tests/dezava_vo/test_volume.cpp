// The volume model: creation, types and ranges, names, the value mapping,
// single-voxel access in every storage type and dimension count, storage,
// copies and deletion.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <dezava_vo.h>

#include "Volumes/volume_access.h"
#include "owned_volume.h"
#include "print_capture.h"

using tarvex_test::CapturePrint;
using tarvex_test::OwnedVolume;

namespace {

// Builds an n-dimensional volume with default dimension names and gives it sizes, leaving storage
// unallocated so callers must allocate before voxel access. set_volume_sizes reads n entries from
// the vector's data, so sizes needs at least n values.
Volume sized_volume(int n, nc_type type, BOOLEAN signed_flag, std::vector<int> sizes,
                    Real voxel_min = 0.0, Real voxel_max = 0.0) {
    Volume v = create_volume(n, nullptr, type, signed_flag, voxel_min, voxel_max);
    set_volume_sizes(v, sizes.data());
    return v;
}

// One row per storage type: the file type and signed flag given to create_volume, the storage type
// they should yield, and that type's default voxel range when create_volume gets an empty range
// (min equal to max, here 0 and 0).
struct TypeCase {
    nc_type nc_data_type;
    BOOLEAN signed_flag;
    Data_types type;
    Real min, max;
};

// Shared by the type test and the voxel-access test. A negative min makes the access test shift
// its values down by 50, so signed types also receive negative values.
const TypeCase type_cases[] = {
    {NC_BYTE, FALSE, UNSIGNED_BYTE, 0, 255},
    {NC_BYTE, TRUE, SIGNED_BYTE, -128, 127},
    {NC_SHORT, FALSE, UNSIGNED_SHORT, 0, 65535},
    {NC_SHORT, TRUE, SIGNED_SHORT, -32768, 32767},
    {NC_INT, FALSE, UNSIGNED_INT, 0, 4294967295.0},
    {NC_INT, TRUE, SIGNED_INT, -2147483648.0, 2147483647},
    {NC_FLOAT, FALSE, FLOAT, -FLT_MAX, FLT_MAX},
    {NC_DOUBLE, TRUE, DOUBLE, -DBL_MAX, DBL_MAX},
};

} // namespace

// Counts outside 1 to 5 return null, with a message that names the count. The -1 case checks that
// a negative count hits the same range check.
TEST(Volume, CreationRefusesBadDimensionCounts) {
    for (int n : {0, 6, -1}) {
        CapturePrint capture;
        EXPECT_EQ(create_volume(n, nullptr, NC_BYTE, FALSE, 0, 0), nullptr);
        EXPECT_EQ(capture.err(), "create_volume(): n_dimensions (" + std::to_string(n) +
                                     ") not in range 1 to 5.\n");
    }
    // A fresh capture checks the delete message alone, after the loop's captures have gone out of
    // scope.
    CapturePrint capture;
    delete_volume(nullptr);
    EXPECT_EQ(capture.err(), "delete_volume():  cannot delete a null volume.\n");
}

// With no names, a 3-D volume gets z, y, x order. So spatial_axes maps axis 0 (x) to dimension 2
// and axis 2 (z) to dimension 0, and dimension 0's direction cosine is the z unit vector.
TEST(Volume, CreationGivesDefaultNamesAxesAndRanges) {
    OwnedVolume v(create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 0.0));
    const char *expected_names[] = {"zspace", "yspace", "xspace"};
    for (int d = 0; d < 3; ++d)
        EXPECT_STREQ(v->dimension_names[d], expected_names[d]);
    EXPECT_EQ(v->spatial_axes[0], 2);
    EXPECT_EQ(v->spatial_axes[1], 1);
    EXPECT_EQ(v->spatial_axes[2], 0);
    Real dir[3];
    get_volume_direction_cosine(v.get(), 0, dir);
    EXPECT_EQ(std::vector<Real>(dir, dir + 3), (std::vector<Real>{0, 0, 1}));
    get_volume_direction_cosine(v.get(), 2, dir);
    EXPECT_EQ(std::vector<Real>(dir, dir + 3), (std::vector<Real>{1, 0, 0}));
    EXPECT_EQ(get_volume_data_type(v.get()), UNSIGNED_BYTE);
    EXPECT_EQ(get_volume_voxel_min(v.get()), 0.0);
    EXPECT_EQ(get_volume_voxel_max(v.get()), 255.0);
    STRING space = get_volume_space_type(v.get());
    EXPECT_STREQ(space, "unknown___");
    delete_string(space);
    // The 7s are sentinels: they show that an unsized volume reports a zero size for each of its
    // three dimensions, which means zero voxels and no allocation.
    int sizes[5] = {7, 7, 7, 7, 7};
    get_volume_sizes(v.get(), sizes);
    EXPECT_EQ(std::vector<int>(sizes, sizes + 3), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(get_volume_total_n_voxels(v.get()), 0u);
    EXPECT_FALSE(volume_is_alloced(v.get()));

    // In 4-D the default names put a blank name first, so dimension 0 is not spatial. Its cosine
    // comes back all zeros, overwriting the 9s, and x lies at dimension 3.
    OwnedVolume four(create_volume(4, nullptr, NC_SHORT, TRUE, 0.0, 0.0));
    EXPECT_STREQ(four->dimension_names[0], "");
    Real cosine[3] = {9, 9, 9};
    get_volume_direction_cosine(four.get(), 0, cosine);
    EXPECT_EQ(std::vector<Real>(cosine, cosine + 3), (std::vector<Real>{0, 0, 0}));
    EXPECT_EQ(four->spatial_axes[0], 3);
}

// Outside 1 to 5 the default names are null. Fewer dimensions keep the trailing spatial names (1-D
// is x alone, 2-D starts with y), and 5-D pads the front with blank names.
TEST(Volume, DefaultNamesAndSpatialNames) {
    EXPECT_EQ(get_default_dim_names(0), nullptr);
    EXPECT_EQ(get_default_dim_names(6), nullptr);
    EXPECT_STREQ(get_default_dim_names(1)[0], "xspace");
    EXPECT_STREQ(get_default_dim_names(2)[0], "yspace");
    EXPECT_STREQ(get_default_dim_names(5)[1], "");
    EXPECT_STREQ(get_default_dim_names(5)[4], "xspace");

    // axis starts at 5, so the test can see the call write 2 on a match and -1 on a miss. Matching
    // is exact, so case and trailing spaces both count.
    int axis = 5;
    EXPECT_TRUE(convert_dim_name_to_spatial_axis("zspace", &axis));
    EXPECT_EQ(axis, 2);
    EXPECT_FALSE(convert_dim_name_to_spatial_axis("Xspace", &axis));
    EXPECT_EQ(axis, -1);
    EXPECT_FALSE(convert_dim_name_to_spatial_axis("xspace ", &axis));

    // A later dimension of the same spatial name takes the axis.
    const char *names[] = {"xspace", "time", "xspace"};
    // Dimensions 0 and 2 are both named xspace, and the x axis ends up at dimension 2, so the
    // later name overwrites the entry set by the earlier one.
    OwnedVolume v(create_volume(3, names, NC_FLOAT, FALSE, 0, 0));
    EXPECT_EQ(v->spatial_axes[0], 2);
    // The returned names are new copies, with pointers distinct from the volume's own, and they
    // are released through delete_dimension_names.
    STRING *copies = get_volume_dimension_names(v.get());
    EXPECT_STREQ(copies[1], "time");
    EXPECT_STREQ(copies[2], "xspace");
    EXPECT_NE(copies[2], v->dimension_names[2]);
    delete_dimension_names(v.get(), copies);

    // Each get returns a new string that the caller frees with delete_string.
    set_volume_space_type(v.get(), "talairach_");
    STRING space = get_volume_space_type(v.get());
    EXPECT_STREQ(space, "talairach_");
    delete_string(space);
}

TEST(Volume, EveryStorageTypeFollowsFromItsFileType) {
    // For every row, creation with an empty range yields the storage type, reports back the file
    // type and signed flag, and takes the type's full range.
    for (const TypeCase &c : type_cases) {
        SCOPED_TRACE(c.type);
        OwnedVolume v(create_volume(2, nullptr, c.nc_data_type, c.signed_flag, 0.0, 0.0));
        EXPECT_EQ(get_volume_data_type(v.get()), c.type);
        // 7 is neither TRUE nor FALSE, so a flag left unwritten fails the check.
        BOOLEAN signed_flag = 7;
        EXPECT_EQ(get_volume_nc_data_type(v.get(), &signed_flag), c.nc_data_type);
        EXPECT_EQ(signed_flag, c.signed_flag);
        EXPECT_EQ(get_volume_voxel_min(v.get()), c.min);
        EXPECT_EQ(get_volume_voxel_max(v.get()), c.max);
        // The real range of a volume without a mapping is its voxel range.
        EXPECT_EQ(get_volume_real_min(v.get()), c.min);
        EXPECT_EQ(get_volume_real_max(v.get()), c.max);
    }
}

TEST(Volume, TypesWithoutStorageAreRefused) {
    OwnedVolume v(create_volume(3, nullptr, NC_SHORT, TRUE, -5, 5));
    // A character type, and values past both ends of the known set, return ERROR and leave the
    // storage type, file type and voxel range as they were.
    for (nc_type bad : {(nc_type)NC_CHAR, (nc_type)10, (nc_type)-3}) {
        CapturePrint capture;
        EXPECT_EQ(set_volume_type(v.get(), bad, FALSE, 0, 1), ERROR);
        EXPECT_EQ(capture.err(), "set_volume_type(): voxels cannot be stored as type " +
                                     std::to_string(bad) + ".\n");
        EXPECT_EQ(get_volume_data_type(v.get()), SIGNED_SHORT);
        EXPECT_EQ(get_volume_nc_data_type(v.get(), nullptr), NC_SHORT);
        EXPECT_EQ(get_volume_voxel_min(v.get()), -5.0);
    }
    // NC_NAT only records that the file's type is to be taken.
    EXPECT_EQ(set_volume_type(v.get(), NC_NAT, FALSE, 0, 1), OK);
    EXPECT_EQ(get_volume_nc_data_type(v.get(), nullptr), NC_NAT);
    // The storage type is kept, so voxel access still uses signed shorts.
    EXPECT_EQ(get_volume_data_type(v.get()), SIGNED_SHORT);

    // Allocated voxels keep their element size.
    int sizes[3] = {2, 2, 2};
    set_volume_sizes(v.get(), sizes);
    // Once storage exists, only a type with the same element size is accepted. Double is refused,
    // while shorts with the signed flag cleared succeed and become unsigned.
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    CapturePrint capture;
    EXPECT_EQ(set_volume_type(v.get(), NC_DOUBLE, FALSE, 0, 1), ERROR);
    EXPECT_FALSE(capture.err().empty());
    EXPECT_EQ(get_volume_data_type(v.get()), SIGNED_SHORT);
    EXPECT_EQ(set_volume_type(v.get(), NC_SHORT, FALSE, 0, 0), OK);
    EXPECT_EQ(get_volume_data_type(v.get()), UNSIGNED_SHORT);
}

TEST(Volume, RealRangeMapsVoxelsAndFollowsVoxelRange) {
    // Real range 0 to 1 over voxels 0 to 255 gives scale 1/255 and translation 0. Narrowing the
    // voxel range to 0 to 100 keeps the real range and recomputes the scale as 0.01, so voxel 50
    // maps to 0.5 and the value 0.25 maps back to voxel 25.
    OwnedVolume byte(create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0));
    set_volume_real_range(byte.get(), 0.0, 1.0);
    EXPECT_TRUE(byte->real_range_set);
    EXPECT_DOUBLE_EQ(byte->real_value_scale, 1.0 / 255.0);
    EXPECT_EQ(byte->real_value_translation, 0.0);
    set_volume_voxel_range(byte.get(), 0, 100);
    EXPECT_DOUBLE_EQ(byte->real_value_scale, 0.01);
    EXPECT_DOUBLE_EQ(get_volume_real_max(byte.get()), 1.0);
    EXPECT_DOUBLE_EQ(convert_voxel_to_value(byte.get(), 50), 0.5);
    EXPECT_DOUBLE_EQ(convert_value_to_voxel(byte.get(), 0.25), 25.0);

    // An empty real range gives scale 0, so every voxel maps to 5.
    OwnedVolume flat(create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0));
    set_volume_real_range(flat.get(), 5.0, 5.0);
    EXPECT_EQ(flat->real_value_scale, 0.0);
    EXPECT_EQ(convert_voxel_to_value(flat.get(), 17), 5.0);
    // No division by the zero scale: the voxel minimum.
    EXPECT_EQ(convert_value_to_voxel(flat.get(), 5.0), 0.0);

    // Floating storage takes no mapping: the real range becomes the voxel range, the scale stays
    // 1, and real_range_set stays false.
    OwnedVolume real(create_volume(3, nullptr, NC_FLOAT, FALSE, 0.0, 0.0));
    set_volume_real_range(real.get(), -1.0, 1.0);
    EXPECT_FALSE(real->real_range_set);
    EXPECT_EQ(get_volume_voxel_min(real.get()), -1.0);
    EXPECT_EQ(get_volume_voxel_max(real.get()), 1.0);
    EXPECT_EQ(real->real_value_scale, 1.0);

    // An empty voxel range (5 to 5) on integer storage falls back to the type's full range.
    OwnedVolume shorts(create_volume(3, nullptr, NC_SHORT, TRUE, 0.0, 0.0));
    set_volume_voxel_range(shorts.get(), 5, 5);
    EXPECT_EQ(get_volume_voxel_min(shorts.get()), -32768.0);
    EXPECT_EQ(get_volume_voxel_max(shorts.get()), 32767.0);
}

TEST(Volume, IntegerVolumeWithRealRangeTurnedToFloat) {
    // Setting the voxel range of a float volume still marked as mapped
    // used to recurse without end.
    OwnedVolume v(create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0));
    set_volume_real_range(v.get(), 0.0, 1.0);
    // Converting to float clears the mapping, so the voxel value 0.75 converts to itself.
    EXPECT_EQ(set_volume_type(v.get(), NC_FLOAT, FALSE, 0.0, 10.0), OK);
    EXPECT_FALSE(v->real_range_set);
    EXPECT_EQ(convert_voxel_to_value(v.get(), 0.75), 0.75);
}

// The colour flag holds only on unsigned int storage. It is ignored on bytes and dropped when the
// type turns to float.
TEST(Volume, ColourFlagOnlyOnUnsignedInts) {
    OwnedVolume byte(create_volume(2, nullptr, NC_BYTE, FALSE, 0, 0));
    set_rgb_volume_flag(byte.get(), TRUE);
    EXPECT_FALSE(is_an_rgb_volume(byte.get()));

    OwnedVolume colours(create_volume(2, nullptr, NC_INT, FALSE, 0, 0));
    set_rgb_volume_flag(colours.get(), TRUE);
    EXPECT_TRUE(is_an_rgb_volume(colours.get()));
    set_volume_type(colours.get(), NC_FLOAT, FALSE, 0, 0);
    EXPECT_FALSE(is_an_rgb_volume(colours.get()));
}

TEST(Volume, VoxelAccessInEveryTypeAndDimensionCount) {
    // Covers every storage type in 1 to 5 dimensions, with sizes taken from the front of
    // {3,4,2,3,2}. Index slots past n stay 0 in the five-index calls.
    for (const TypeCase &c : type_cases) {
        for (int n = 1; n <= 5; ++n) {
            SCOPED_TRACE(std::to_string(c.type) + " in " + std::to_string(n) + "-D");
            std::vector<int> sizes = {3, 4, 2, 3, 2};
            sizes.resize(n);
            OwnedVolume v(sized_volume(n, c.nc_data_type, c.signed_flag, sizes));
            ASSERT_EQ(alloc_volume_data(v.get()), OK);

            // Each voxel gets a value of its own, read back through the
            // accessor and through the bulk layout at its row-major offset.
            volume_data_layout layout;
            ASSERT_TRUE(get_volume_data_layout(v.get(), &layout));
            EXPECT_EQ(layout.n_voxels, get_volume_total_n_voxels(v.get()));
            int index[5] = {0, 0, 0, 0, 0};
            for (uint64_t i = 0; i < layout.n_voxels; ++i) {
                // Splits i into indices with the last dimension varying fastest. For n = 3 and
                // sizes 3, 4, 2, i = 13 gives index[2] = 1, index[1] = 2, index[0] = 1.
                uint64_t rest = i;
                for (int d = n - 1; d >= 0; --d) {
                    index[d] = (int)(rest % sizes[d]);
                    rest /= sizes[d];
                }
                // Values cycle through 0 to 99, shifted down by 50 for signed types. This
                // exercises negatives while staying inside even a signed byte (-50 to 49).
                set_volume_voxel_value(v.get(), index[0], index[1], index[2], index[3], index[4],
                                       (Real)(i % 100) - (c.min < 0 ? 50 : 0));
            }
            for (uint64_t i = 0; i < layout.n_voxels; ++i) {
                uint64_t rest = i;
                int64_t offset = 0;
                for (int d = n - 1; d >= 0; --d) {
                    index[d] = (int)(rest % sizes[d]);
                    rest /= sizes[d];
                    // Summing index times stride must give back i, which shows the strides count
                    // voxels, not bytes, in row-major order.
                    offset += index[d] * layout.strides[d];
                }
                Real expected = (Real)(i % 100) - (c.min < 0 ? 50 : 0);
                ASSERT_EQ(get_volume_voxel_value(v.get(), index[0], index[1], index[2], index[3],
                                                 index[4]),
                          expected);
                // ASSERT stops the loop at the first mismatch instead of reporting every voxel
                // after it.
                ASSERT_EQ(offset, (int64_t)i);
            }
            // The last voxel of the block is where the layout says.
            const char *last =
                static_cast<const char *>(layout.start) + (layout.n_voxels - 1) * layout.type_size;
            Real value = 0;
            switch (c.type) {
            case UNSIGNED_BYTE:
                value = *(const unsigned char *)last;
                break;
            case SIGNED_BYTE:
                value = *(const signed char *)last;
                break;
            case UNSIGNED_SHORT:
                value = *(const unsigned short *)last;
                break;
            case SIGNED_SHORT:
                value = *(const short *)last;
                break;
            case UNSIGNED_INT:
                value = *(const uint32_t *)last;
                break;
            case SIGNED_INT:
                value = *(const int32_t *)last;
                break;
            case FLOAT:
                value = *(const float *)last;
                break;
            // DOUBLE is the only type in type_cases that reaches the default branch.
            default:
                value = *(const double *)last;
                break;
            }
            EXPECT_EQ(value, (Real)((layout.n_voxels - 1) % 100) - (c.min < 0 ? 50 : 0));
        }
    }
}

// Integer storage clamps to its range and truncates toward zero, and NaN stores 0. Unsigned int
// keeps the low 32 bits of a conversion clamped to 64 bits, so -1 reads 4294967295 and 2^32 + 7
// reads 7. Float clamps finite values to FLT_MAX but keeps infinity.
TEST(Volume, StoredValuesSaturateInsteadOfWrapping) {
    const Real nan = std::numeric_limits<Real>::quiet_NaN();
    const Real inf = std::numeric_limits<Real>::infinity();
    struct {
        nc_type nc_data_type;
        BOOLEAN signed_flag;
        Real given, stored;
    } cases[] = {
        {NC_BYTE, FALSE, 300, 255},
        {NC_BYTE, FALSE, -5, 0},
        {NC_BYTE, FALSE, 254.9, 254},
        {NC_BYTE, TRUE, -127.9, -127},
        {NC_BYTE, FALSE, nan, 0},
        {NC_SHORT, TRUE, 1e9, 32767},
        {NC_SHORT, TRUE, -inf, -32768},
        {NC_SHORT, FALSE, 70000.5, 65535},
        {NC_INT, TRUE, 3e9, 2147483647},
        {NC_INT, TRUE, nan, 0},
        {NC_INT, FALSE, -1, 4294967295.0},    // low 32 bits
        {NC_INT, FALSE, 4294967296.0 + 7, 7}, // low 32 bits
        {NC_INT, FALSE, 1e30, 4294967295.0},  // 64-bit maximum, low bits
        {NC_INT, FALSE, -1e30, 0},            // 64-bit minimum, low bits
        {NC_FLOAT, FALSE, 1e39, FLT_MAX},
        {NC_FLOAT, FALSE, -1e300, -FLT_MAX},
        {NC_FLOAT, FALSE, inf, inf},
        {NC_DOUBLE, FALSE, 1e300, 1e300},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.nc_data_type) + ": " + std::to_string(c.given));
        // Voxel 1 of a two-voxel 1-D volume is written, so the store lands past the first element.
        OwnedVolume v(sized_volume(1, c.nc_data_type, c.signed_flag, {2}));
        ASSERT_EQ(alloc_volume_data(v.get()), OK);
        set_volume_voxel_value(v.get(), 1, 0, 0, 0, 0, c.given);
        EXPECT_EQ(get_volume_voxel_value(v.get(), 1, 0, 0, 0, 0), c.stored);
    }
}

TEST(Volume, RealValuesRoundHalfUpIn64Bits) {
    // Real values go through the mapping and round half up. 0.5 times 255 is 127.5, which is
    // stored as 128 and read back as 128/255.
    OwnedVolume byte(sized_volume(2, NC_BYTE, FALSE, {2, 2}, 0, 255));
    ASSERT_EQ(alloc_volume_data(byte.get()), OK);
    set_volume_real_range(byte.get(), 0.0, 1.0);
    set_volume_real_value(byte.get(), 1, 1, 0, 0, 0, 0.5);
    EXPECT_EQ(get_volume_voxel_value(byte.get(), 1, 1, 0, 0, 0), 128.0);
    EXPECT_DOUBLE_EQ(get_volume_real_value(byte.get(), 1, 1, 0, 0, 0), 128.0 / 255.0);

    // Packed colours above 0x7FFFFFFF survive.
    OwnedVolume colours(sized_volume(2, NC_INT, FALSE, {2, 2}));
    ASSERT_EQ(alloc_volume_data(colours.get()), OK);
    set_rgb_volume_flag(colours.get(), TRUE);
    // This colour is above the signed 32-bit maximum, so it must pass through the 64-bit rounding
    // unchanged to read back equal.
    const Real colour = (Real)0xFF8040C0u;
    set_volume_real_value(colours.get(), 0, 1, 0, 0, 0, colour);
    EXPECT_EQ(get_volume_voxel_value(colours.get(), 0, 1, 0, 0, 0), colour);

    OwnedVolume shorts(sized_volume(1, NC_SHORT, TRUE, {3}));
    ASSERT_EQ(alloc_volume_data(shorts.get()), OK);
    // With no mapping, half up means toward positive infinity, so -2.5 stores -2, not -3. NaN
    // stores 0.
    set_volume_real_value(shorts.get(), 0, 0, 0, 0, 0, -2.5);
    EXPECT_EQ(get_volume_voxel_value(shorts.get(), 0, 0, 0, 0, 0), -2.0);
    set_volume_real_value(shorts.get(), 1, 0, 0, 0, 0, std::nan(""));
    EXPECT_EQ(get_volume_voxel_value(shorts.get(), 1, 0, 0, 0, 0), 0.0);

    // Floating storage is not rounded.
    OwnedVolume floats(sized_volume(1, NC_FLOAT, FALSE, {1}));
    ASSERT_EQ(alloc_volume_data(floats.get()), OK);
    set_volume_real_value(floats.get(), 0, 0, 0, 0, 0, 0.25);
    EXPECT_EQ(get_volume_real_value(floats.get(), 0, 0, 0, 0, 0), 0.25);
}

// Without storage, a read returns 0 and a write stores nothing, and each reports a message.
// Real-value access on null reports under the voxel functions' names, so it passes through them.
// The layout query fails as well.
TEST(Volume, AccessWithoutStorageIsReportedNotAttempted) {
    OwnedVolume v(sized_volume(3, NC_SHORT, FALSE, {2, 2, 2}));
    CapturePrint capture;
    EXPECT_EQ(get_volume_voxel_value(v.get(), 1, 1, 1, 0, 0), 0.0);
    EXPECT_EQ(capture.err(), "get_volume_voxel_value(): the volume's voxels are not allocated.\n");
    // Clearing the capture lets each message be checked alone.
    capture.clear();
    set_volume_voxel_value(v.get(), 1, 1, 1, 0, 0, 3.0);
    EXPECT_EQ(capture.err(), "set_volume_voxel_value(): the volume's voxels are not allocated.\n");
    capture.clear();
    EXPECT_EQ(get_volume_real_value(nullptr, 0, 0, 0, 0, 0), 0.0);
    set_volume_real_value(nullptr, 0, 0, 0, 0, 0, 1.0);
    EXPECT_EQ(capture.err(), "get_volume_voxel_value(): null volume.\n"
                             "set_volume_voxel_value(): null volume.\n");
    volume_data_layout layout;
    EXPECT_FALSE(get_volume_data_layout(v.get(), &layout));
}

TEST(Volume, StorageIsAllocatedFreedAndReallocated) {
    OwnedVolume v(sized_volume(3, NC_BYTE, FALSE, {2, 3, 4}));
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    EXPECT_TRUE(volume_is_alloced(v.get()));
    // Freeing keeps the sizes, so the count stays 2*3*4 = 24 and the volume can be allocated
    // again.
    free_volume_data(v.get());
    EXPECT_FALSE(volume_is_alloced(v.get()));
    EXPECT_EQ(get_volume_total_n_voxels(v.get()), 24u);
    ASSERT_EQ(alloc_volume_data(v.get()), OK);

    // New sizes release storage laid out for the old ones.
    int same[3] = {2, 3, 4}, larger[3] = {20, 3, 4};
    // Setting the same sizes keeps the storage, while new sizes free it. The new allocation then
    // covers first-dimension index 19.
    set_volume_sizes(v.get(), same);
    EXPECT_TRUE(volume_is_alloced(v.get()));
    set_volume_sizes(v.get(), larger);
    EXPECT_FALSE(volume_is_alloced(v.get()));
    ASSERT_EQ(alloc_volume_data(v.get()), OK);
    set_volume_voxel_value(v.get(), 19, 2, 3, 0, 0, 9);
    EXPECT_EQ(get_volume_voxel_value(v.get(), 19, 2, 3, 0, 0), 9.0);

    // Without a size there is nothing to allocate.
    OwnedVolume empty(create_volume(2, nullptr, NC_BYTE, FALSE, 0, 0));
    CapturePrint capture;
    EXPECT_EQ(alloc_volume_data(empty.get()), ERROR);
    EXPECT_FALSE(capture.err().empty());
}

TEST(Volume, CountsAndTheCacheThresholdUse64Bits) {
    // 65536 x 65536 x 2 bytes is 2^33 bytes: 0 in 32 bits.
    OwnedVolume huge(sized_volume(3, NC_BYTE, FALSE, {65536, 65536, 2}));
    EXPECT_EQ(get_volume_total_n_voxels(huge.get()), 8589934592ull);
    // The threshold is global, so it is saved and restored to leave later allocations as they
    // were.
    int saved = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(100000000);
    EXPECT_EQ(alloc_volume_data(huge.get()), OK);
    EXPECT_TRUE(huge->is_cached_volume); // never an 8 GiB allocation
    set_n_bytes_cache_threshold(saved);

    // 2e9 cubed times 4 is about 3.2e28, beyond 2^64, so the count saturates at UINT64_MAX.
    OwnedVolume five(sized_volume(5, NC_BYTE, FALSE, {2000000000, 2000000000, 2000000000, 2, 2}));
    EXPECT_EQ(get_volume_total_n_voxels(five.get()), UINT64_MAX);
}

TEST(Volume, CacheThresholdDecidesWhereVoxelsLive) {
    int saved = get_n_bytes_cache_threshold();
    // The volume takes 24 bytes. It is cached only when the threshold is non-negative and below
    // 24: -1 turns caching off, 0 caches everything, and 24 keeps memory because the size is not
    // strictly greater.
    for (int threshold : {-1, 0, 23, 24}) {
        SCOPED_TRACE(threshold);
        set_n_bytes_cache_threshold(threshold);
        OwnedVolume v(sized_volume(3, NC_BYTE, FALSE, {2, 3, 4}));
        ASSERT_EQ(alloc_volume_data(v.get()), OK);
        bool cached = threshold >= 0 && 24 > threshold;
        EXPECT_EQ(v->is_cached_volume != FALSE, cached);
        EXPECT_EQ(volume_is_cached(v.get()) != FALSE, cached);
    }
    set_n_bytes_cache_threshold(saved);
}

TEST(Volume, CopiesAreIndependentAndComplete) {
    // Every byte of a 5-D double volume, with geometry, ranges and names.
    const char *names[] = {"time", "zspace", "yspace", "xspace", "echo"};
    // The 5-D double data is written straight through the layout pointer, along with separations,
    // space type and irregular starts, and all of it is checked after the original is deleted.
    Volume v = create_volume(5, names, NC_DOUBLE, FALSE, -10, 10);
    int sizes[5] = {2, 3, 4, 5, 3};
    set_volume_sizes(v, sizes);
    ASSERT_EQ(alloc_volume_data(v), OK);
    volume_data_layout layout;
    ASSERT_TRUE(get_volume_data_layout(v, &layout));
    std::vector<double> values(layout.n_voxels);
    for (uint64_t i = 0; i < layout.n_voxels; ++i)
        values[i] = static_cast<double *>(layout.start)[i] = (double)i * 0.5 + 0.25;
    Real separations[5] = {2, 1.2, -3, 1, 4};
    set_volume_separations(v, separations);
    set_volume_space_type(v, "native____");
    Real starts[2] = {0, 10};
    // Two irregular starts for dimension 0, one per slice of its size 2.
    set_volume_irregular_starts(v, 0, 2, starts);

    Volume copy = copy_volume(v);
    ASSERT_NE(copy, nullptr);
    // The original goes first; the copy must not share anything with it.
    delete_volume(v);

    volume_data_layout copied;
    ASSERT_TRUE(get_volume_data_layout(copy, &copied));
    ASSERT_EQ(copied.n_voxels, values.size());
    EXPECT_EQ(memcmp(copied.start, values.data(), values.size() * sizeof(double)), 0);
    // Index (1,2,3,4,2) is the last voxel in row-major order, so it holds values.back().
    EXPECT_EQ(get_volume_voxel_value(copy, 1, 2, 3, 4, 2), values.back());
    EXPECT_EQ(get_volume_data_type(copy), DOUBLE);
    EXPECT_EQ(get_volume_voxel_max(copy), 10.0);
    EXPECT_STREQ(copy->dimension_names[4], "echo");
    EXPECT_EQ(copy->separations[2], -3.0);
    Real copied_starts[2] = {};
    EXPECT_EQ(get_volume_irregular_starts(copy, 0, 2, copied_starts), 2);
    EXPECT_EQ(copied_starts[1], 10.0);
    STRING space = get_volume_space_type(copy);
    EXPECT_STREQ(space, "native____");
    delete_string(space);
    delete_volume(copy);
}

TEST(Volume, CopiesOfVolumesWithoutOrInCache) {
    OwnedVolume bare(sized_volume(3, NC_SHORT, TRUE, {2, 3, 4}));
    // Copying an unallocated volume gives an unallocated copy with the same sizes.
    Volume bare_copy = copy_volume(bare.get());
    ASSERT_NE(bare_copy, nullptr);
    EXPECT_FALSE(volume_is_alloced(bare_copy));
    int sizes[3];
    get_volume_sizes(bare_copy, sizes);
    EXPECT_EQ(sizes[2], 4);
    delete_volume(bare_copy);

    int saved = get_n_bytes_cache_threshold();
    // Threshold 0 caches any allocation, and a cached source is refused with null and a message.
    set_n_bytes_cache_threshold(0);
    OwnedVolume cached(sized_volume(3, NC_SHORT, TRUE, {2, 3, 4}));
    alloc_volume_data(cached.get());
    {
        CapturePrint capture;
        EXPECT_EQ(copy_volume(cached.get()), nullptr);
        EXPECT_EQ(capture.err(), "copy_volume():  copying cached volumes not implemented.\n");
    }

    // A copy that comes out cached (the threshold changed since the source
    // was allocated) is deleted, not returned without its voxels.
    set_n_bytes_cache_threshold(-1);
    OwnedVolume in_memory(sized_volume(3, NC_SHORT, TRUE, {2, 3, 4}));
    ASSERT_EQ(alloc_volume_data(in_memory.get()), OK);
    // The source lives in memory, but the copy is allocated under the current threshold of 0, so
    // it comes out cached and the copy fails.
    set_n_bytes_cache_threshold(0);
    {
        CapturePrint capture;
        EXPECT_EQ(copy_volume(in_memory.get()), nullptr);
        EXPECT_EQ(capture.err(), "Internal error:  Cannot get pointer to cached Volume.\n\n");
    }
    set_n_bytes_cache_threshold(saved);
}

TEST(Volume, DefinitionCopiesTakeTheGivenType) {
    // A definition copy takes the sizes and real range but gets the given storage type and voxel
    // range, and comes allocated. The no-alloc variant with NC_NAT keeps the source's type and
    // voxel range.
    OwnedVolume v(sized_volume(3, NC_SHORT, FALSE, {2, 3, 4}, 0, 1000));
    set_volume_real_range(v.get(), -1.0, 1.0);
    Volume bytes = copy_volume_definition(v.get(), NC_BYTE, FALSE, 0, 100);
    ASSERT_NE(bytes, nullptr);
    EXPECT_TRUE(volume_is_alloced(bytes));
    EXPECT_EQ(get_volume_data_type(bytes), UNSIGNED_BYTE);
    EXPECT_EQ(get_volume_voxel_max(bytes), 100.0);
    EXPECT_DOUBLE_EQ(get_volume_real_min(bytes), -1.0);
    EXPECT_DOUBLE_EQ(get_volume_real_max(bytes), 1.0);
    delete_volume(bytes);

    Volume none = copy_volume_definition_no_alloc(v.get(), NC_NAT, FALSE, 0, 0);
    EXPECT_FALSE(volume_is_alloced(none));
    EXPECT_EQ(get_volume_data_type(none), UNSIGNED_SHORT);
    EXPECT_EQ(get_volume_voxel_max(none), 1000.0);
    delete_volume(none);
}
