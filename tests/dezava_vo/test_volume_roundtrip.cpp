// Volumes written with the volume output and read back with the volume
// input, for both file versions (each in a process of its own, started by
// the VolumeOutputProcesses test): every storage type and sign, another
// dimension order, volumes of a multi-volume file written in order and at
// positions, cached volumes both ways, and a modified volume written in the
// order of a model file.

#include <gtest/gtest.h>

#include <cmath>

#include "test_volume_output_support.h"

using namespace tarvex_test;

namespace {

const char *const zyx[] = {"zspace", "yspace", "xspace"};
const char *const xyz[] = {"xspace", "yspace", "zspace"};
// 3 * 4 * 5 = 60 voxels, sized z, y, x.
const int zyx_sizes[] = {3, 4, 5};

// Voxel k of n spread over the voxel range, both ends included (whole
// numbers for integer storage).
Real spread_voxel(Volume volume, Real voxel_min, Real voxel_max, int k, int n) {
    // The multiplication comes before the division. For unsigned bytes (0 to 255) with n = 60, k =
    // 1 gives 255 / 59, about 4.32, which rounds to 4; k = 59 gives exactly 255, so both ends of
    // the range are used.
    Real voxel = voxel_min + (voxel_max - voxel_min) * k / (n - 1);
    Data_types type = get_volume_data_type(volume);
    // Integer storage is given whole numbers so each voxel is stored without rounding; float and
    // double keep fractions.
    return type == FLOAT || type == DOUBLE ? voxel : std::round(voxel);
}

// Fills the first three dimensions of volume (z, y, x) with voxels spread
// over its voxel range, offset by `shift` steps. (Voxels outside the range
// would read back as invalid, by the file format's valid range.)
void fill_spread(Volume volume, int shift = 0) {
    Real voxel_min, voxel_max;
    get_volume_voxel_range(volume, &voxel_min, &voxel_max);
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // n counts only the first three dimensions, and k counts voxels in z, y, x order.
    int n = sizes[0] * sizes[1] * sizes[2], k = 0;
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int l = 0; l < sizes[2]; ++l, ++k)
                set_volume_voxel_value(
                    volume, i, j, l, 0, 0,
                    spread_voxel(volume, voxel_min, voxel_max, (k + shift) % n, n));
}

// The real values of both 3-D volumes agree (the second read as the first
// stored, with its dimensions permuted by order: entry d of the first is
// entry order[d] of the second), within a step of the stored range.
void expect_same_values(Volume written, Volume read, const int order[3], Real tolerance) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(written, sizes);
    int read_sizes[MAX_DIMENSIONS];
    get_volume_sizes(read, read_sizes);
    for (int d = 0; d < 3; ++d)
        ASSERT_EQ(read_sizes[order[d]], sizes[d]);
    int at[3], other[3];
    for (at[0] = 0; at[0] < sizes[0]; ++at[0])
        for (at[1] = 0; at[1] < sizes[1]; ++at[1])
            for (at[2] = 0; at[2] < sizes[2]; ++at[2]) {
                for (int d = 0; d < 3; ++d)
                    other[order[d]] = at[d];
                Real expected = get_volume_real_value(written, at[0], at[1], at[2], 0, 0);
                Real got = get_volume_real_value(read, other[0], other[1], other[2], 0, 0);
                // An ASSERT here returns from this helper only, so the first mismatched voxel ends
                // the comparison, not the calling test.
                ASSERT_NEAR(got, expected, tolerance)
                    << "at " << at[0] << " " << at[1] << " " << at[2];
            }
}

// Entry d is where written dimension d sits in the read volume; reversed_order is for a volume
// read as x, y, z from a file stored z, y, x.
const int same_order[3] = {0, 1, 2};
const int reversed_order[3] = {2, 1, 0};

// One storage case: its type and sign and the voxel range written with it.
struct TypeCase {
    nc_type type;
    BOOLEAN signed_flag;
    Real voxel_min, voxel_max;
};

// Integer cases span the full range of their type, so the ends are the type's extreme values; the
// float and double ranges are simply wide.
const TypeCase type_cases[] = {
    {NC_BYTE, FALSE, 0, 255},         {NC_BYTE, TRUE, -128, 127},
    {NC_SHORT, FALSE, 0, 65535},      {NC_SHORT, TRUE, -32768, 32767},
    {NC_INT, FALSE, 0, 4000000000.0}, {NC_INT, TRUE, -2000000000.0, 2000000000.0},
    {NC_FLOAT, TRUE, -1.0e6, 1.0e6},  {NC_DOUBLE, TRUE, -1.0e9, 1.0e9},
};

} // namespace

class VornVolumeRoundTrip : public VolumeFileTest {
  protected:
    // Reads a whole 3-D volume with its dimensions in the given name order. On failure the EXPECT
    // reports it and a null volume comes back, so callers assert it is not null.
    Volume read_back(const std::string &name, const char *const names[], nc_type type = NC_NAT) {
        Volume volume = nullptr;
        EXPECT_EQ(input_volume(dir.file(name).c_str(), 3, names, type, FALSE, 0.0, 0.0, TRUE,
                               &volume, nullptr),
                  OK);
        return volume;
    }
};

TEST_F(VornVolumeRoundTrip, EveryTypeAndSignComesBackWithItsGeometry) {
    for (const TypeCase &t : type_cases) {
        SCOPED_TRACE("type " + std::to_string(t.type) + (t.signed_flag ? " signed" : " unsigned"));
        OwnedVolume volume(make_volume(3, zyx, zyx_sizes, t.type, t.signed_flag, t.voxel_min,
                                       t.voxel_max, -7.5, 12.25));
        fill_spread(volume.get());
        // A negative separation and non-zero starts check that sign and offset survive, not only
        // spacing.
        const Real separations[] = {2.0, -1.5, 0.5};
        const Real starts[] = {-20.0, 30.0, 4.0};
        set_volume_separations(volume.get(), separations);
        set_volume_starts(volume.get(), starts);
        // Each case overwrites the same file.
        ASSERT_EQ(output_volume(dir.file("types.vrn").c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                                nullptr, nullptr),
                  OK);

        OwnedVolume read(read_back("types.vrn", zyx));
        ASSERT_NE(read.get(), nullptr);
        BOOLEAN read_signed;
        EXPECT_EQ(get_volume_nc_data_type(read.get(), &read_signed), t.type);
        // Sign is compared only for integer types; the floating types are read back without a sign
        // check.
        if (t.type != NC_FLOAT && t.type != NC_DOUBLE) {
            EXPECT_EQ(read_signed, t.signed_flag);
        }
        Real read_separations[MAX_DIMENSIONS], read_starts[MAX_DIMENSIONS];
        get_volume_separations(read.get(), read_separations);
        get_volume_starts(read.get(), read_starts);
        for (int d = 0; d < 3; ++d) {
            EXPECT_DOUBLE_EQ(read_separations[d], separations[d]);
            EXPECT_DOUBLE_EQ(read_starts[d], starts[d]);
        }
        // Integer voxels map onto the real range through the voxel range:
        // one stored step is the most a value may move.
        Real step = (12.25 - -7.5) / (t.voxel_max - t.voxel_min);
        expect_same_values(volume.get(), read.get(), same_order,
                           t.type == NC_FLOAT || t.type == NC_DOUBLE ? 1e-6 : step);
    }
}

TEST_F(VornVolumeRoundTrip, AnotherDimensionOrderReadsTheSameVoxels) {
    // Voxel range equals real range, so whole voxel values read back exactly and the tolerance can
    // be 0.
    OwnedVolume volume(make_volume(3, zyx, zyx_sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    fill_spread(volume.get());
    ASSERT_EQ(output_volume(dir.file("order.vrn").c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                            nullptr, nullptr),
              OK);
    // Read as x, y, z from a file stored z, y, x; the reader permutes the dimensions, and the
    // comparison maps each voxel through reversed_order.
    OwnedVolume read(read_back("order.vrn", xyz));
    ASSERT_NE(read.get(), nullptr);
    expect_same_values(volume.get(), read.get(), reversed_order, 0.0);
}

TEST_F(VornVolumeRoundTrip, VolumesOfAFileInOrderAndAtPositions) {
    const char *const names[] = {"time", "zspace", "yspace", "xspace"};
    // The file adds a time dimension of 3 ahead of the volume's z, y, x, one position for each
    // volume.
    const int file_sizes[] = {3, 3, 4, 5};
    OwnedVolume first(make_volume(3, zyx, zyx_sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    // Copies share the first volume's shape and geometry; the shifts below give each its own
    // values.
    OwnedVolume second(copy_volume(first.get()));
    OwnedVolume third(copy_volume(first.get()));
    fill_spread(first.get(), 0);
    fill_spread(second.get(), 7);
    fill_spread(third.get(), 19);

    // Two in file order, the third at position 2; then the same three at
    // positions in reverse order into a second file.
    Vorn_file file =
        initialize_vorn_output(dir.file("inorder.vrn").c_str(), 4, names, file_sizes, NC_SHORT,
                               TRUE, -1000, 1000, nullptr, first.get(), nullptr);
    ASSERT_NE(file, nullptr);
    // The volume given to initialize_vorn_output is written at time 0; the other two follow at the
    // positions 1 and 2 named by their starts.
    ASSERT_EQ(output_vorn_volume(file), OK);
    ASSERT_EQ(output_volume_to_vorn_file_position(file, second.get(), zyx_sizes,
                                                  std::vector<long>{1, 0, 0, 0}.data()),
              OK);
    ASSERT_EQ(output_volume_to_vorn_file_position(file, third.get(), zyx_sizes,
                                                  std::vector<long>{2, 0, 0, 0}.data()),
              OK);
    ASSERT_EQ(close_vorn_output(file), OK);

    file = initialize_vorn_output(dir.file("positions.vrn").c_str(), 4, names, file_sizes, NC_SHORT,
                                  TRUE, -1000, 1000, nullptr, first.get(), nullptr);
    ASSERT_NE(file, nullptr);
    // The second file is set for out-of-order writes before positions arrive in the order 2, 0, 1.
    ASSERT_EQ(set_vorn_output_random_order(file), OK);
    Volume volumes[] = {first.get(), second.get(), third.get()};
    for (long t : {2L, 0L, 1L}) {
        long start[] = {t, 0, 0, 0};
        // volumes[t] goes to time t, so both files should end with the same volume at each
        // position.
        ASSERT_EQ(output_volume_to_vorn_file_position(file, volumes[t], zyx_sizes, start), OK);
    }
    ASSERT_EQ(close_vorn_output(file), OK);

    for (const char *name : {"inorder.vrn", "positions.vrn"}) {
        SCOPED_TRACE(name);
        volume_input_struct input;
        Volume volume = nullptr;
        // Input starts from the first time position and is read in pieces by input_more_of_volume.
        ASSERT_EQ(start_volume_input(dir.file(name).c_str(), 3, zyx, NC_NAT, FALSE, 0, 0, TRUE,
                                     &volume, nullptr, &input),
                  OK);
        OwnedVolume owner(volume);
        Vorn_file file = get_volume_input_vorn_file(&input);
        EXPECT_EQ(get_n_input_volumes(file), 3);
        for (int t = 0; t < 3; ++t) {
            SCOPED_TRACE("volume " + std::to_string(t));
            Real fraction = 0.0;
            // Loops until the current time position has been read in full; the fraction read is
            // not checked.
            while (input_more_of_volume(volume, &input, &fraction)) {
            }
            // Volume t must come back from position t, in both files.
            expect_same_values(volumes[t], volume, same_order, 0.0);
            // The expected result is FALSE after each of the first two volumes and TRUE only after
            // the third of the three.
            EXPECT_EQ(advance_input_volume(file), t < 2 ? FALSE : TRUE);
        }
        EXPECT_FALSE(volume_input_failed(&input));
        delete_volume_input(&input);
    }
}

TEST_F(VornVolumeRoundTrip, CachedVolumesReadAndWriteTheSameFiles) {
    // Float storage with voxel range equal to real range, so values are stored and read as they
    // are.
    OwnedVolume volume(make_volume(3, zyx, zyx_sizes, NC_FLOAT, TRUE, -100, 100, -100, 100));
    fill_spread(volume.get());
    for (int i = 0; i < zyx_sizes[0]; ++i)
        set_volume_voxel_value(volume.get(), i, 1, 1, 0, 0, -0.375 * i);
    ASSERT_EQ(output_volume(dir.file("plain.vrn").c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                            nullptr, nullptr),
              OK);

    const int64_t threshold = get_n_bytes_cache_threshold();
    // A threshold of 0 makes the read below produce a cached volume, as the next check requires;
    // the saved threshold is restored right after, so later reads load into memory.
    set_n_bytes_cache_threshold(0);
    OwnedVolume cached(read_back("plain.vrn", zyx));
    set_n_bytes_cache_threshold(threshold);
    ASSERT_NE(cached.get(), nullptr);
    EXPECT_TRUE(volume_is_cached(cached.get()));
    expect_same_values(volume.get(), cached.get(), same_order, 0.0);

    // A cached volume written out, read back into memory.
    ASSERT_EQ(output_volume(dir.file("fromcache.vrn").c_str(), NC_NAT, FALSE, 0, 0, cached.get(),
                            nullptr, nullptr),
              OK);
    OwnedVolume read(read_back("fromcache.vrn", zyx));
    ASSERT_NE(read.get(), nullptr);
    // With the threshold restored, this read loads the volume into memory.
    EXPECT_FALSE(volume_is_cached(read.get()));
    expect_same_values(volume.get(), read.get(), same_order, 0.0);
}

TEST_F(VornVolumeRoundTrip, ModifiedVolumeTakesTheModelsOrder) {
    // The model is stored x, y, z with sizes 5, 4, 3, the reverse of the volume below.
    OwnedVolume model(make_volume(3, xyz, std::vector<int>{5, 4, 3}.data(), NC_SHORT, TRUE, -1000,
                                  1000, -1000, 1000));
    fill_spread(model.get());
    ASSERT_EQ(output_volume(dir.file("model.vrn").c_str(), NC_NAT, FALSE, 0, 0, model.get(),
                            "model\n", nullptr),
              OK);

    OwnedVolume volume(make_volume(3, zyx, zyx_sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    fill_spread(volume.get(), 3);
    // The volume is z, y, x but the output must follow the model's x, y, z order.
    ASSERT_EQ(output_modified_volume(dir.file("modified.vrn").c_str(), NC_NAT, FALSE, 0, 0,
                                     volume.get(), dir.file("model.vrn").c_str(), "modified\n",
                                     nullptr),
              OK);
    int n = 0;
    STRING *names = nullptr;
    ASSERT_EQ(get_file_dimension_names(dir.file("modified.vrn").c_str(), &n, &names), OK);
    ASSERT_EQ(n, 3);
    // The file has the model's order: xspace first, zspace last.
    EXPECT_STREQ(names[0], "xspace");
    EXPECT_STREQ(names[2], "zspace");
    for (int i = 0; i < n; ++i)
        delete_string(names[i]);
    FREE(names);

    // Read as z, y, x, so it matches the written volume with no permutation even though the file
    // is stored x, y, z.
    OwnedVolume read(read_back("modified.vrn", zyx));
    ASSERT_NE(read.get(), nullptr);
    expect_same_values(volume.get(), read.get(), same_order, 0.0);
}

// A time axis keeps its sampling: "step" and "start" when regular, the
// positions and widths of its samples when irregular. A vector dimension,
// which has no sampling, still gets no dimension variable.
TEST_F(VornVolumeRoundTrip, ATimeAxisKeepsItsSampling) {
    const char *const tzyx[] = {"time", "zspace", "yspace", "xspace"};
    const int sizes[] = {3, 2, 3, 4};
    // Sample positions and widths for the three time samples, used only in the irregular pass.
    const Real irregular_starts[] = {0.25, 1.0, 4.5};
    const Real irregular_widths[] = {0.75, 3.5, 2.0};
    for (bool irregular : {false, true}) {
        SCOPED_TRACE(irregular ? "irregular" : "regular");
        OwnedVolume volume(make_volume(4, tzyx, sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
        for (int t = 0; t < sizes[0]; ++t)
            set_volume_voxel_value(volume.get(), t, 1, 2, 3, 0, 100.0 * t);
        const Real separations[] = {2.0, 1.5, -1.0, 0.5};
        const Real starts[] = {0.5, -10.0, 20.0, 3.0};
        set_volume_separations(volume.get(), separations);
        set_volume_starts(volume.get(), starts);
        if (irregular) {
            // Only dimension 0, time, is made irregular; the spatial dimensions keep their regular
            // sampling.
            set_volume_irregular_starts(volume.get(), 0, 3, irregular_starts);
            set_volume_irregular_widths(volume.get(), 0, 3, irregular_widths);
        }
        const std::string name = irregular ? "irregular.vrn" : "regular.vrn";
        ASSERT_EQ(output_volume(dir.file(name).c_str(), NC_NAT, FALSE, 0, 0, volume.get(), nullptr,
                                nullptr),
                  OK);
        // The time variable's spacing attribute must record which of the two kinds of sampling was
        // written.
        EXPECT_EQ(text_attribute(name, "time", "spacing"), irregular ? "irregular" : "regular__");
        // Header text is checked only for version 1, through ncdump. A regular time axis is a
        // scalar variable; an irregular one is a variable over the time dimension.
        if (version() == 1) {
            std::string header_text = header(name);
            EXPECT_NE(header_text.find("time:step = 2. ;"), std::string::npos) << header_text;
            EXPECT_NE(header_text.find(irregular ? "double time(time) ;" : "double time ;"),
                      std::string::npos);
        }

        Volume read = nullptr;
        ASSERT_EQ(input_volume(dir.file(name).c_str(), 4, tzyx, NC_NAT, FALSE, 0, 0, TRUE, &read,
                               nullptr),
                  OK);
        OwnedVolume owner(read);
        Real read_separations[MAX_DIMENSIONS], read_starts[MAX_DIMENSIONS];
        get_volume_separations(read, read_separations);
        get_volume_starts(read, read_starts);
        // The positions of irregular samples stand for the start.
        for (int d = 0; d < 4; ++d) {
            EXPECT_DOUBLE_EQ(read_separations[d], separations[d]) << d;
            // The start of an irregular time axis is not compared, since the sample positions are
            // read back in its place.
            if (d > 0 || !irregular) {
                EXPECT_DOUBLE_EQ(read_starts[d], starts[d]) << d;
            }
        }
        EXPECT_EQ(is_volume_dimension_irregular(read, 0) == TRUE, irregular);
        if (irregular) {
            Real positions[3], widths[3];
            ASSERT_EQ(get_volume_irregular_starts(read, 0, 3, positions), 3);
            ASSERT_EQ(get_volume_irregular_widths(read, 0, 3, widths), 3);
            for (int t = 0; t < 3; ++t) {
                EXPECT_DOUBLE_EQ(positions[t], irregular_starts[t]);
                EXPECT_DOUBLE_EQ(widths[t], irregular_widths[t]);
            }
        }
        // Real range equals voxel range and the values are whole, so they compare exactly.
        for (int t = 0; t < sizes[0]; ++t)
            EXPECT_EQ(get_volume_real_value(read, t, 1, 2, 3, 0), 100.0 * t);
    }

    const char *const zyxv[] = {"zspace", "yspace", "xspace", "vector_dimension"};
    const int vector_sizes[] = {2, 3, 4, 3};
    OwnedVolume vectors(
        make_volume(4, zyxv, vector_sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    ASSERT_EQ(output_volume(dir.file("vectors.vrn").c_str(), NC_NAT, FALSE, 0, 0, vectors.get(),
                            nullptr, nullptr),
              OK);
    // text_attribute answers "" when the variable itself is missing, as well as the attribute, so
    // this check passes only if vector_dimension has no vartype attribute.
    EXPECT_EQ(text_attribute("vectors.vrn", "vector_dimension", "vartype"), "");
}
