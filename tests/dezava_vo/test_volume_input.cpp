// Reading volumes from VORN files of both versions: every input path against
// the values written, geometry, types and ranges.

#include "volume_input_files.h"

#include "Volumes/volume_access.h"

namespace tarvex_test {
namespace {

class VolumeInput : public VolumeInputTest {};

// File dimension order for the volumes these tests write, slowest first; most reads ask for this
// order so volume indices match file indices one for one.
const char *const zyx[] = {"zspace", "yspace", "xspace"};
// The same names reversed, used to ask for a volume whose axes are the transpose of the file's.
const char *const xyz[] = {"xspace", "yspace", "zspace"};

// Reads name into a new volume; null when input_volume fails.
Volume read_volume(const std::string &path, int n, const char *const names[], nc_type type,
                   BOOLEAN is_signed, const vorn_input_options *options = nullptr,
                   Status *status = nullptr) {
    // Starts null so the check below can tell whether a failed input_volume left anything behind.
    Volume volume = nullptr;
    // TRUE asks input_volume to make a new volume into volume; ExistingVolumeIsRefilledAndResized
    // passes FALSE to reuse one instead. The caller owns the result, which these tests hand to
    // OwnedVolume.
    Status s =
        input_volume(path.c_str(), n, names, type, is_signed, 0.0, 0.0, TRUE, &volume, options);
    // status is optional: only callers that test the failure path pass it, as
    // MismatchedNamesAreListed does.
    if (status != nullptr) *status = s;
    if (s != OK) {
        EXPECT_EQ(volume, nullptr) << "a failed input returns no volume";
    }
    return volume;
}

// Reads in file order and checks values, then the steps, starts and y cosine, which keep the
// file's signs, including the negative y step.
TEST_P(VolumeInput, InFileOrderValuesAndGeometry) {
    image_file contents = short_zyx(3, 4, 5);
    write_image_file("direct.vr", contents);
    std::string header = dumped_header("direct.vr");
    // The dumped header differs by version: version 1 shows the image variable with its dimension
    // names, while version 2 shows the sizes, so each is checked for the text its format prints.
    EXPECT_NE(header.find(version() == 1 ? "short image(zspace, yspace, xspace)" : "( 3, 4, 5 )"),
              std::string::npos)
        << header;

    OwnedVolume v(read_volume(dir.file("direct.vr"), 3, zyx, NC_FLOAT, FALSE));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_EQ(volume_sizes(v.get()), (std::vector<int>{3, 4, 5}));
    std::vector<long> sizes{3, 4, 5};
    // for_each_index visits every index of the given sizes; file_index turns an index into the
    // flat position in the file's row-major order, so each voxel is compared with the value stored
    // at the same place. The 1e-4 tolerance allows for float storage.
    for_each_index({3, 4, 5}, [&](const std::vector<int> &at) {
        EXPECT_NEAR(real_at(v.get(), at), contents.real(file_index(sizes, at)), 1e-4);
    });

    Real separations[3], starts[3], cosine[3];
    get_volume_separations(v.get(), separations);
    get_volume_starts(v.get(), starts);
    EXPECT_EQ(separations[0], 2.0);
    EXPECT_EQ(separations[1], -1.5);
    EXPECT_EQ(separations[2], 0.5);
    EXPECT_EQ(starts[0], -5.0);
    EXPECT_EQ(starts[1], 3.0);
    EXPECT_EQ(starts[2], 1.0);
    // Dimension 1 is yspace; its cosine (0, 0.6, 0.8) has length 1 because 0.36 + 0.64 = 1, so it
    // is expected back unchanged.
    get_volume_direction_cosine(v.get(), 1, cosine);
    EXPECT_NEAR(cosine[1], 0.6, 1e-12);
    EXPECT_NEAR(cosine[2], 0.8, 1e-12);
    // get_volume_space_type returns a new string, so it is freed with delete_string after the
    // check.
    STRING space = get_volume_space_type(v.get());
    EXPECT_STREQ(space, "talairach_"); // set on one dimension only
    delete_string(space);
}

// Asking for xspace, yspace, zspace gives sizes 5, 4, 3, and the voxel at (x, y, z) must hold the
// file's (z, y, x).
TEST_P(VolumeInput, ReorderedVolumeTakesTransposedElements) {
    image_file contents = short_zyx(3, 4, 5);
    write_image_file("reorder.vr", contents);
    OwnedVolume v(read_volume(dir.file("reorder.vr"), 3, xyz, NC_DOUBLE, FALSE));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_EQ(volume_sizes(v.get()), (std::vector<int>{5, 4, 3}));
    std::vector<long> sizes{3, 4, 5};
    for_each_index({5, 4, 3}, [&](const std::vector<int> &at) {
        // The index is reversed before file_index because the file is still zyx; the tighter 1e-9
        // tolerance holds since this volume is double.
        EXPECT_NEAR(real_at(v.get(), at), contents.real(file_index(sizes, {at[2], at[1], at[0]})),
                    1e-9);
    });
    Real separations[3];
    get_volume_separations(v.get(), separations);
    // Separations follow the volume's dimensions, so the file's x step 0.5 is now first and the z
    // step 2.0 last.
    EXPECT_EQ(separations[0], 0.5);
    EXPECT_EQ(separations[2], 2.0);
}

// Each requested name is any_spatial_dimension, so the test expects the volume to take the file's
// own names in file order and map the spatial axes from them: Z_AXIS to dimension 0 and X_AXIS to
// dimension 2.
TEST_P(VolumeInput, AnySpatialDimensionTakesTheFileNames) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("any.vr", contents);
    const char *const any[] = {"any_spatial_dimension", "any_spatial_dimension",
                               "any_spatial_dimension"};
    OwnedVolume v(read_volume(dir.file("any.vr"), 3, any, NC_FLOAT, FALSE));
    ASSERT_NE(v.get(), nullptr);
    for (int d = 0; d < 3; ++d)
        EXPECT_STREQ(v->dimension_names[d], zyx[d]);
    EXPECT_EQ(v->spatial_axes[Z_AXIS], 0);
    EXPECT_EQ(v->spatial_axes[X_AXIS], 2);
    std::vector<long> sizes{2, 3, 4};
    for_each_index({2, 3, 4}, [&](const std::vector<int> &at) {
        EXPECT_NEAR(real_at(v.get(), at), contents.real(file_index(sizes, at)), 1e-4);
    });
}

// Every storage type holds the real values to within one voxel step.
TEST_P(VolumeInput, EveryVolumeTypeHoldsTheRealValues) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("types.vr", contents);
    struct volume_kind {
        nc_type type;
        BOOLEAN is_signed;
    };
    // Byte, short and int cases cover both signs where used, and float and double check the
    // non-integer path, so each conversion from the short file is exercised.
    for (volume_kind kind :
         {volume_kind{NC_BYTE, FALSE}, volume_kind{NC_BYTE, TRUE}, volume_kind{NC_SHORT, TRUE},
          volume_kind{NC_SHORT, FALSE}, volume_kind{NC_INT, TRUE}, volume_kind{NC_FLOAT, FALSE},
          volume_kind{NC_DOUBLE, FALSE}}) {
        SCOPED_TRACE(testing::Message() << kind.type << " " << kind.is_signed);
        OwnedVolume v(read_volume(dir.file("types.vr"), 3, zyx, kind.type, kind.is_signed));
        ASSERT_NE(v.get(), nullptr);
        Real vmin, vmax, rmin, rmax;
        get_volume_voxel_range(v.get(), &vmin, &vmax);
        get_volume_real_range(v.get(), &rmin, &rmax);
        // The real range is expected to be -20 to 30 for every type, since the reader takes it
        // from the file's image range rather than from the volume type.
        EXPECT_NEAR(rmin, -20.0, 1e-9); // the image range over all slices
        EXPECT_NEAR(rmax, 30.0, 1e-9);
        // For an integer volume the tolerance is one voxel step in real units, (rmax - rmin) /
        // (vmax - vmin); for example a real range of 50 spread over a voxel range of 0 to 255
        // gives about 0.196.
        double step =
            kind.type == NC_FLOAT || kind.type == NC_DOUBLE ? 1e-4 : (rmax - rmin) / (vmax - vmin);
        std::vector<long> sizes{2, 3, 4};
        for_each_index({2, 3, 4}, [&](const std::vector<int> &at) {
            EXPECT_NEAR(real_at(v.get(), at), contents.real(file_index(sizes, at)), step);
        });
    }
}

// Passing NC_NAT asks for no type of its own, so the volume should take the file's type and sign,
// as the expected Data_types pair shows.
TEST_P(VolumeInput, VolumeWithoutTypeTakesTheFilesTypeAndSign) {
    struct type_case {
        value_kind kind;
        Data_types expected;
    };
    for (type_case c : {type_case{ubyte_kind, UNSIGNED_BYTE}, type_case{short_kind, SIGNED_SHORT},
                        type_case{ushort_kind, UNSIGNED_SHORT}, type_case{float_kind, FLOAT}}) {
        SCOPED_TRACE(c.kind.name);
        image_file contents;
        contents.axes = {{"yspace", 3}, {"xspace", 4}};
        contents.kind = c.kind;
        for (size_t i = 0; i < contents.voxels(); ++i)
            contents.stored.push_back(stored_pattern(c.kind, i));
        std::string name = std::string("type_") + c.kind.name + ".vr";
        write_image_file(name, contents);
        // Two dimensions with null names: the volume takes the file's yspace and xspace as they
        // are.
        OwnedVolume v(read_volume(dir.file(name), 2, nullptr, NC_NAT, FALSE));
        ASSERT_NE(v.get(), nullptr);
        EXPECT_EQ(get_volume_data_type(v.get()), c.expected);
    }
}

// A 4-D file read as three 3-D volumes, and a 3-D file as 2-D slices whose
// world position follows the slice.
TEST_P(VolumeInput, MultiVolumeFilesAdvanceThroughTheirVolumes) {
    image_file contents;
    // time is marked non-spatial, so a 3-D read of this 4-D file sees three volumes along it.
    contents.axes = {{"time", 3, false}, {"zspace", 2}, {"yspace", 3}, {"xspace", 4}};
    contents.kind = float_kind;
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(stored_pattern(float_kind, i) +
                                  static_cast<double>(i / 24) * 100);
    write_image_file("multi.vr", contents);

    Volume volume = nullptr;
    volume_input_struct input;
    // start_volume_input fills input and makes volume; it is then read piece by piece instead of
    // all at once.
    ASSERT_EQ(start_volume_input(dir.file("multi.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, TRUE,
                                 &volume, nullptr, &input),
              OK);
    // The volume is owned here, apart from input, which delete_volume_input releases below.
    OwnedVolume owner(volume);
    Vorn_file file = get_volume_input_vorn_file(&input);
    EXPECT_EQ(get_n_input_volumes(file), 3);
    std::vector<long> sizes{3, 2, 3, 4};
    for (int t = 0; t < 3; ++t) {
        SCOPED_TRACE(t);
        Real fraction = 0.0;
        // Each call reads another piece; while more remains the reported fraction must lie
        // strictly between 0 and 1, and after the last call it is exactly 1.
        while (input_more_of_volume(volume, &input, &fraction)) {
            EXPECT_GT(fraction, 0.0);
            EXPECT_LT(fraction, 1.0);
        }
        EXPECT_EQ(fraction, 1.0);
        for_each_index({2, 3, 4}, [&](const std::vector<int> &at) {
            EXPECT_NEAR(real_at(volume, at),
                        contents.stored[file_index(sizes, {t, at[0], at[1], at[2]})], 1e-4);
        });
        // The test expects advance_input_volume to return FALSE after time points 0 and 1 and TRUE
        // only after the last of the three.
        EXPECT_EQ(advance_input_volume(file), t < 2 ? FALSE : TRUE);
    }
    // The same input struct is reused for the second file only after delete_volume_input has
    // released the first.
    EXPECT_FALSE(volume_input_failed(&input));
    delete_volume_input(&input);

    // A 3-D file read as 2-D yx planes, which makes three input volumes, one per z slice.
    image_file slices = short_zyx(3, 2, 2);
    write_image_file("slices.vr", slices);
    const char *const yx[] = {"yspace", "xspace"};
    Volume plane = nullptr;
    ASSERT_EQ(start_volume_input(dir.file("slices.vr").c_str(), 2, yx, NC_FLOAT, FALSE, 0, 0, TRUE,
                                 &plane, nullptr, &input),
              OK);
    OwnedVolume plane_owner(plane);
    file = get_volume_input_vorn_file(&input);
    EXPECT_EQ(get_n_input_volumes(file), 3);
    for (int z = 0; z < 3; ++z) {
        Real fraction;
        while (input_more_of_volume(plane, &input, &fraction)) {
        }
        // Slice z lies at z start -5 plus z steps of 2, and the y start 3
        // along y's cosine (0, 0.6, 0.8): the first slice too.
        Real voxel[2] = {0, 0}, wx, wy, wz;
        convert_voxel_to_world(plane, voxel, &wx, &wy, &wz);
        // For slice 1 this gives -5 + 2 + 3 * 0.8 = -0.6, and wy is 3 * 0.6 = 1.8, so both the
        // slice's z and the y start along the cosine must carry into each plane's world position.
        EXPECT_NEAR(wz, -5.0 + 2.0 * z + 3.0 * 0.8, 1e-9) << "slice " << z;
        EXPECT_NEAR(wy, 3.0 * 0.6, 1e-9);
        EXPECT_NEAR(wx, 1.0, 1e-9);
        EXPECT_NEAR(real_at(plane, {1, 1}), slices.real(file_index({3, 2, 2}, {z, 1, 1})), 1e-4);
        // Its result is not checked here; the loop count alone decides how many slices are read.
        advance_input_volume(file);
    }
    // reset_input_volume returns to the first slice, so the next read must again give wz = -5 +
    // 2.4 = -2.6 and slice 0's values.
    reset_input_volume(file);
    Real fraction, voxel[2] = {0, 0}, wx, wy, wz;
    while (input_more_of_volume(plane, &input, &fraction)) {
    }
    convert_voxel_to_world(plane, voxel, &wx, &wy, &wz);
    EXPECT_NEAR(wz, -5.0 + 3.0 * 0.8, 1e-9) << "back at the first slice";
    EXPECT_NEAR(real_at(plane, {1, 1}), slices.real(file_index({3, 2, 2}, {0, 1, 1})), 1e-4);
    delete_volume_input(&input);
}

// The default options convert vectors to scalars, so each voxel should hold the mean of its vector
// components.
TEST_P(VolumeInput, VectorsAreAveraged) {
    // (zspace, yspace, xspace, vector) and the one-dimensional (xspace,
    // vector), which needs a conversion over a single image dimension.
    struct vector_case {
        std::vector<file_axis> axes;
        int n_volume_dims;
        long vector_size;
    };
    // The second case has a single image dimension besides the vector, the conversion the comment
    // above calls out.
    for (const vector_case &c :
         {vector_case{
              {{"zspace", 2}, {"yspace", 3}, {"xspace", 4}, {"vector_dimension", 3, false}}, 3, 3},
          vector_case{{{"xspace", 5}, {"vector_dimension", 2, false}}, 1, 2}}) {
        SCOPED_TRACE(c.n_volume_dims);
        image_file contents;
        contents.axes = c.axes;
        contents.kind = float_kind;
        for (size_t i = 0; i < contents.voxels(); ++i)
            contents.stored.push_back(stored_pattern(float_kind, i));
        std::string name = "vector" + std::to_string(c.n_volume_dims) + ".vr";
        write_image_file(name, contents);
        const char *const x[] = {"xspace"};
        OwnedVolume v(read_volume(dir.file(name), c.n_volume_dims, c.n_volume_dims == 3 ? zyx : x,
                                  NC_FLOAT, FALSE));
        ASSERT_NE(v.get(), nullptr);
        size_t i = 0;
        // The vector dimension is last and fastest, so voxel i's components are stored[i * size]
        // onward; i counts in for_each_index order, which must match file order. In the second
        // case voxel 3 averages stored[6] and stored[7].
        for_each_index(volume_sizes(v.get()), [&](const std::vector<int> &at) {
            double sum = 0.0;
            for (long k = 0; k < c.vector_size; ++k)
                sum += contents
                           .stored[i * static_cast<size_t>(c.vector_size) + static_cast<size_t>(k)];
            EXPECT_NEAR(real_at(v.get(), at), sum / static_cast<double>(c.vector_size), 1e-4);
            ++i;
        });
    }
}

// A single xspace axis read as double must keep all six values to within 1e-6.
TEST_P(VolumeInput, OneDimensionalFile) {
    image_file contents;
    contents.axes = {{"xspace", 6, true, 0.25, 2.0}};
    contents.kind = float_kind;
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(stored_pattern(float_kind, i));
    write_image_file("line.vr", contents);
    const char *const x[] = {"xspace"};
    OwnedVolume v(read_volume(dir.file("line.vr"), 1, x, NC_DOUBLE, FALSE));
    ASSERT_NE(v.get(), nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(real_at(v.get(), {i}), contents.stored[static_cast<size_t>(i)], 1e-6);
}

TEST_P(VolumeInput, VectorsPackedIntoColours) {
    image_file contents;
    contents.axes = {{"yspace", 2}, {"xspace", 3}, {"vector_dimension", 4, false}};
    contents.kind = float_kind;
    // Values (i * 7) % 11 / 10 lie in 0 to 1.0, within the valid range; for example i = 2 gives 14
    // % 11 = 3, so 0.3.
    contents.valid_range = {0.0, 1.0};
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(static_cast<double>((i * 7) % 11) / 10.0);
    write_image_file("colour.vr", contents);

    struct colour_case {
        std::vector<int> rgba;
        bool warns;
    };
    // Each case maps vector components to red, green, blue and alpha; 5, -2 and 9 fall outside the
    // four components.
    for (const colour_case &c :
         {colour_case{{0, 1, 2, 3}, false}, colour_case{{0, 1, 5, 3}, true},
          colour_case{{0, -2, 2, 3}, true}, colour_case{{2, 1, 0, 9}, false}}) {
        SCOPED_TRACE(testing::Message() << c.rgba[0] << c.rgba[1] << c.rgba[2] << c.rgba[3]);
        vorn_input_options options;
        set_default_vorn_input_options(&options);
        set_vorn_input_vector_to_colour_flag(&options, TRUE);
        set_vorn_input_colour_indices(&options, c.rgba.data());
        CapturePrint capture;
        OwnedVolume v(read_volume(dir.file("colour.vr"), 2, nullptr, NC_NAT, FALSE, &options));
        ASSERT_NE(v.get(), nullptr);
        size_t warnings = 0;
        // Counts each occurrence of the warning, so a message printed twice fails the test as well
        // as one missing.
        for (size_t at = capture.err().find("Warning: rgba indices out of range.\n");
             at != std::string::npos;
             at = capture.err().find("Warning: rgba indices out of range.\n", at + 1))
            ++warnings;
        // The cases expect a warning when a red, green or blue index is out of range, but none for
        // the alpha index 9.
        EXPECT_EQ(warnings, c.warns ? 1u : 0u) << capture.err();
        EXPECT_TRUE(is_an_rgb_volume(v.get()));
        EXPECT_EQ(get_volume_data_type(v.get()), UNSIGNED_INT);
        size_t i = 0;
        for_each_index({2, 3}, [&](const std::vector<int> &at) {
            // Components arrive in single precision.
            auto comp = [&](int k, double missing) {
                // An index outside 0 to 3 reads as the given fill: 0 for a colour channel and 1
                // for alpha, so the alpha-9 case is opaque.
                return k >= 0 && k < 4
                           ? static_cast<float>(contents.stored[i * 4 + static_cast<size_t>(k)])
                           : missing;
            };
            Colour expected = make_rgba_Colour_0_1(comp(c.rgba[0], 0), comp(c.rgba[1], 0),
                                                   comp(c.rgba[2], 0), comp(c.rgba[3], 1));
            // Colour volumes are stored as UNSIGNED_INT, so the raw voxel value is compared with
            // the packed colour.
            EXPECT_EQ(static_cast<Colour>(get_volume_voxel_value(v.get(), at[0], at[1], 0, 0, 0)),
                      expected);
            ++i;
        });
    }
}

// With the default colour vector size of 3, a three-component vector becomes a colour with full
// alpha.
TEST_P(VolumeInput, ThreeComponentColoursAreOpaque) {
    image_file contents;
    contents.axes = {{"xspace", 4}, {"vector_dimension", 3, false}};
    contents.kind = float_kind;
    contents.valid_range = {0.0, 1.0};
    for (size_t i = 0; i < contents.voxels(); ++i)
        contents.stored.push_back(static_cast<double>(i % 5) / 4.0);
    write_image_file("rgb.vr", contents);
    vorn_input_options options;
    set_default_vorn_input_options(&options);
    set_vorn_input_vector_to_colour_flag(&options, TRUE);
    OwnedVolume v(read_volume(dir.file("rgb.vr"), 1, nullptr, NC_NAT, FALSE, &options));
    ASSERT_NE(v.get(), nullptr);
    for (int x = 0; x < 4; ++x) {
        Colour c = static_cast<Colour>(get_volume_voxel_value(v.get(), x, 0, 0, 0, 0));
        // The test expects alpha in the low byte, so it must be 0xFF for every voxel.
        EXPECT_EQ(c & 0xFF, 0xFFu);
        EXPECT_EQ(c, make_rgba_Colour_0_1(static_cast<float>(contents.stored[3 * x]),
                                          static_cast<float>(contents.stored[3 * x + 1]),
                                          static_cast<float>(contents.stored[3 * x + 2]), 1.0));
    }
}

// Stored values outside the valid range read as the voxel nearest to real 0,
// or as the minimum without promotion.
TEST_P(VolumeInput, InvalidValuesAreFilled) {
    image_file contents;
    contents.axes = {{"zspace", 1}, {"yspace", 1}, {"xspace", 4}};
    contents.kind = short_kind;
    // Stored 0 and 1000 bound the valid range; 2000 and -5 fall outside it and are invalid.
    contents.valid_range = {0.0, 1000.0};
    contents.stored = {0.0, 1000.0, 2000.0, -5.0};
    contents.slice_mins = {-100.0};
    contents.slice_maxs = {100.0};
    write_image_file("invalid.vr", contents);
    // Each value of the promote flag gets its own read, so the first two voxels are checked under
    // both.
    for (BOOLEAN promote : {TRUE, FALSE}) {
        SCOPED_TRACE(promote);
        vorn_input_options options;
        set_default_vorn_input_options(&options);
        set_vorn_input_promote_invalid_to_zero_flag(&options, promote);
        OwnedVolume v(read_volume(dir.file("invalid.vr"), 3, zyx, NC_BYTE, FALSE, &options));
        ASSERT_NE(v.get(), nullptr);
        // The valid minimum and maximum map to the byte volume's ends, 0 and 255.
        EXPECT_EQ(get_volume_voxel_value(v.get(), 0, 0, 0, 0, 0), 0.0);
        EXPECT_EQ(get_volume_voxel_value(v.get(), 0, 0, 1, 0, 0), 255.0);
        // With promotion an invalid value takes the voxel nearest real 0; if the real range is the
        // slice range -100 to 100, then (0 + 100) / 200 * 255 = 127.5, and the test expects 128.
        // Without promotion it takes the minimum, 0.
        EXPECT_EQ(get_volume_voxel_value(v.get(), 0, 0, 2, 0, 0), promote ? 128.0 : 0.0);
        EXPECT_EQ(get_volume_voxel_value(v.get(), 0, 0, 3, 0, 0), promote ? 128.0 : 0.0);
    }
}

TEST_P(VolumeInput, UserRealRangeNormalisesInstead) {
    image_file contents = short_zyx(2, 2, 2);
    write_image_file("user.vr", contents);
    vorn_input_options options;
    set_default_vorn_input_options(&options);
    // A user real range replaces the file's image range, so the volume's real limits must be
    // exactly -1000 and 1000.
    set_vorn_input_user_real_range(&options, -1000.0, 1000.0);
    OwnedVolume v(read_volume(dir.file("user.vr"), 3, zyx, NC_SHORT, TRUE, &options));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_NEAR(get_volume_real_min(v.get()), -1000.0, 1e-9);
    EXPECT_NEAR(get_volume_real_max(v.get()), 1000.0, 1e-9);
}

// Builds the file by hand so it can hold what write_image_file does not: an irregular time axis
// with widths, and xspace attributes of the wrong length.
TEST_P(VolumeInput, IrregularTimeAndOddAttributeShapes) {
    int fd = create(version(), "odd.vr");
    ASSERT_GE(fd, 0);
    int dims[2] = {VR2dimdef(fd, "time", 3), VR2dimdef(fd, "xspace", 2)};
    int time = vrcreate_std_variable(fd, "time", NC_DOUBLE, 1, dims);
    ASSERT_GE(time, 0);
    ASSERT_EQ(vrattputstr(fd, time, "spacing", "irregular"), 0);
    int width = vrcreate_std_variable(fd, "time-width", NC_DOUBLE, 1, dims);
    ASSERT_GE(width, 0);
    int x = vrcreate_std_variable(fd, "xspace", NC_DOUBLE, 0, nullptr);
    ASSERT_GE(x, 0);
    double two[2] = {0.5, 0.5};
    ASSERT_EQ(VR2attput(fd, x, "direction_cosines", NC_DOUBLE, 2, two), 0); // not three
    ASSERT_EQ(VR2attput(fd, x, "step", NC_DOUBLE, 2, two), 0);              // not one
    int image, imax, imin;
    define_image(fd, float_kind, {dims[0], dims[1]}, nullptr, false, &image, &imax, &imin);
    // VR2endef ends define mode; the values below can only be written after it.
    ASSERT_GE(VR2endef(fd), 0);
    double starts[3] = {0.0, 1.5, 4.0}, widths[3] = {1.0, 2.0, 3.0};
    long s = 0, n = 3;
    ASSERT_EQ(vrvarput(fd, time, &s, &n, NC_DOUBLE, nullptr, starts), 0);
    ASSERT_EQ(vrvarput(fd, width, &s, &n, NC_DOUBLE, nullptr, widths), 0);
    float values[6] = {1, 2, 3, 4, 5, 6};
    long start[2] = {0, 0}, count[2] = {3, 2};
    ASSERT_EQ(vrvarput(fd, image, start, count, NC_FLOAT, nullptr, values), 0);
    // The file is closed before reading so all written data is on disk.
    ASSERT_EQ(vrclose(fd), 0);

    const char *const names[] = {"time", "xspace"};
    OwnedVolume v(read_volume(dir.file("odd.vr"), 2, names, NC_FLOAT, FALSE));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_TRUE(is_volume_dimension_irregular(v.get(), 0));
    Real got[3];
    // The starts and widths written above must come back as given, e.g. the third start 4.0 and
    // the second width 2.0.
    ASSERT_EQ(get_volume_irregular_starts(v.get(), 0, 3, got), 3);
    EXPECT_EQ(got[2], 4.0);
    ASSERT_EQ(get_volume_irregular_widths(v.get(), 0, 3, got), 3);
    EXPECT_EQ(got[1], 2.0);
    Real separations[2], cosine[3];
    get_volume_separations(v.get(), separations);
    // The two-value step and cosine are not used; the test expects a separation of 1 and a cosine
    // starting with 1 in their place.
    EXPECT_EQ(separations[1], 1.0);
    get_volume_direction_cosine(v.get(), 1, cosine);
    EXPECT_EQ(cosine[0], 1.0);
    // Index (2, 1) is the last of the 3 by 2 floats 1 to 6, so 6.
    EXPECT_EQ(real_at(v.get(), {2, 1}), 6.0);
}

TEST_P(VolumeInput, MismatchedNamesAreListed) {
    image_file contents = short_zyx(2, 2, 2);
    write_image_file("names.vr", contents);
    const char *const wanted[] = {"time", "yspace", "xspace"};
    CapturePrint capture;
    Status status;
    Volume v = read_volume(dir.file("names.vr"), 3, wanted, NC_FLOAT, FALSE, nullptr, &status);
    EXPECT_EQ(status, ERROR);
    EXPECT_EQ(v, nullptr);
    // The error lists both name sets numbered from 1, requested first, so a user can see that
    // zspace was asked for as time.
    EXPECT_NE(capture.err().find("Error:  dimension names did not match: \n\nRequested:\n1: time\n"
                                 "2: yspace\n3: xspace\n\nIn File:\n1: zspace\n2: yspace\n"
                                 "3: xspace\n"),
              std::string::npos)
        << capture.err();
}

// Passing FALSE with an existing volume makes input_volume reuse it instead of making a new one.
TEST_P(VolumeInput, ExistingVolumeIsRefilledAndResized) {
    image_file small = short_zyx(2, 2, 3), large = short_zyx(3, 4, 5);
    // The large file's values are negated so any value left from the small read fails the
    // comparison.
    for (double &value : large.stored)
        value = -value;
    write_image_file("small.vr", small);
    write_image_file("large.vr", large);
    Volume volume = create_volume(3, zyx, NC_FLOAT, FALSE, 0, 0);
    OwnedVolume owner(volume);
    ASSERT_EQ(input_volume(dir.file("small.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, FALSE,
                           &volume, nullptr),
              OK);
    ASSERT_EQ(input_volume(dir.file("large.vr").c_str(), 3, zyx, NC_FLOAT, FALSE, 0, 0, FALSE,
                           &volume, nullptr),
              OK);
    // The pointer must not change: the volume is resized to 3, 4, 5 and refilled in place.
    EXPECT_EQ(volume, owner.get());
    std::vector<long> sizes{3, 4, 5};
    for_each_index({3, 4, 5}, [&](const std::vector<int> &at) {
        EXPECT_NEAR(real_at(volume, at), large.real(file_index(sizes, at)), 1e-4);
    });
}

TEST_P(VolumeInput, CompressedNameIsFound) {
    image_file contents = short_zyx(2, 2, 2);
    write_image_file("packed.vr", contents);
    // gzip replaces packed.vr with packed.vr.gz, so the read below only works if the reader finds
    // the compressed name.
    ASSERT_EQ(run_program({"gzip", dir.file("packed.vr")}), 0);
    OwnedVolume v(read_volume(dir.file("packed.vr"), 3, zyx, NC_FLOAT, FALSE));
    ASSERT_NE(v.get(), nullptr);
    // Index (1, 1, 1) in 2, 2, 2 is flat position 1 * 4 + 1 * 2 + 1 = 7.
    EXPECT_NEAR(real_at(v.get(), {1, 1, 1}), contents.real(7), 1e-4);
}

TEST_P(VolumeInput, FileDimensionCountFromTheFile) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("count.vr", contents);
    EXPECT_EQ(get_vorn_file_n_dimensions(dir.file("count.vr").c_str()), 3);
    // With zero dimensions and null names the volume takes the file's dimension count and names.
    OwnedVolume v(read_volume(dir.file("count.vr"), 0, nullptr, NC_NAT, FALSE));
    ASSERT_NE(v.get(), nullptr);
    EXPECT_EQ(get_volume_n_dimensions(v.get()), 3);
}

TEST_P(VolumeInput, ReadsFromAFileAlreadyOpen) {
    image_file contents = short_zyx(2, 3, 4);
    write_image_file("open.vr", contents);
    int fd = vropen(dir.file("open.vr").c_str(), NC_NOWRITE);
    ASSERT_GE(fd, 0);
    OwnedVolume v(create_volume(3, zyx, NC_FLOAT, FALSE, 0, 0));
    // Reads through an id opened by vropen rather than a file name, filling the volume created
    // above.
    Vorn_file file = initialize_vorn_input_from_vorn_id(fd, v.get(), nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(get_vorn_file_id(file), fd);
    Real fraction;
    while (input_more_vorn_file(file, &fraction)) {
    }
    {
        CapturePrint capture;
        // Once all is read, one more call returns FALSE and prints an end-of-file message.
        EXPECT_FALSE(input_more_vorn_file(file, &fraction));
        EXPECT_EQ(capture.err(), "End of file in input_more_vorn_file()\n");
    }
    // Index (1, 2, 3) in 2, 3, 4 is flat position 1 * 12 + 2 * 4 + 3 = 23.
    EXPECT_NEAR(real_at(v.get(), {1, 2, 3}), contents.real(23), 1e-4);
    EXPECT_FALSE(vorn_input_failed(file));
    EXPECT_EQ(close_vorn_input(file), OK);
    CapturePrint capture;
    // A null file is refused with ERROR and a message rather than being closed.
    EXPECT_EQ(close_vorn_input(nullptr), ERROR);
    EXPECT_EQ(capture.err(), "close_vorn_input(): NULL file.\n");
}

// Runs every VolumeInput test once for version 1 and once for version 2, named by version_name.
INSTANTIATE_TEST_SUITE_P(Versions, VolumeInput, ::testing::Values(1, 2), version_name);

TEST(VolumeInputOptions, DefaultsAndSetters) {
    vorn_input_options options;
    set_default_vorn_input_options(&options);
    // Defaults: invalid values promote, vectors convert to scalars, not colour, colour sizes 3 to
    // 4, alpha index 3, and a zero user range.
    EXPECT_TRUE(options.promote_invalid_to_zero_flag);
    EXPECT_TRUE(options.convert_vector_to_scalar_flag);
    EXPECT_FALSE(options.convert_vector_to_colour_flag);
    EXPECT_EQ(options.dimension_size_for_colour_data, 3);
    EXPECT_EQ(options.max_dimension_size_for_colour_data, 4);
    EXPECT_EQ(options.rgba_indices[3], 3);
    EXPECT_EQ(options.user_real_range[0], 0.0);

    // This setter clears promote_invalid_to_zero_flag, the same field the zero setter sets.
    set_vorn_input_promote_invalid_to_min_flag(&options, FALSE);
    EXPECT_FALSE(options.promote_invalid_to_zero_flag);
    set_vorn_input_vector_to_scalar_flag(&options, FALSE);
    EXPECT_FALSE(options.convert_vector_to_scalar_flag);
    set_vorn_input_colour_dimension_size(&options, 2);
    set_vorn_input_colour_max_dimension_size(&options, 5);
    EXPECT_EQ(options.dimension_size_for_colour_data, 2);
    EXPECT_EQ(options.max_dimension_size_for_colour_data, 5);

    CapturePrint capture;
    // Sizes 0 and -3 are refused with a warning each, leaving the earlier values 2 and 5 in place.
    set_vorn_input_colour_dimension_size(&options, 0);
    set_vorn_input_colour_max_dimension_size(&options, -3);
    EXPECT_EQ(options.dimension_size_for_colour_data, 2);
    EXPECT_EQ(options.max_dimension_size_for_colour_data, 5);
    EXPECT_EQ(capture.err(), "Warning: set_vorn_input_colour_dimension_size:\n"
                             "         illegal size: 0\n"
                             "Warning: set_vorn_input_colour_max_dimension_size:\n"
                             "         illegal size: -3\n");
}

} // namespace
} // namespace tarvex_test
