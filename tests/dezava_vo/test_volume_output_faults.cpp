// Volume file output that must fail cleanly: bad requests, unwritable
// destinations, damaged model files, a disk that fills up; and the choice
// of dimension order from a model file. Both versions, each in a process of
// its own (started by VolumeOutputProcesses).

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

#include "test_volume_output_support.h"

using namespace tarvex_test;

namespace {

// Name lists in slowest-first order; zyx matches the volumes made here, and xyz is its reverse,
// for a volume stored in the other order.
const char *const zyx[] = {"zspace", "yspace", "xspace"};
const char *const xyz[] = {"xspace", "yspace", "zspace"};

// True when stat succeeds, for a file or a directory; the tests use it to show that a refused or
// failed output left nothing behind.
bool exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Through VolumeFileTest, each test here skips unless the process was started for one file version
// with TARVEX_TEST_VORN_VERSION set.
class VornVolumeOutputFaults : public VolumeFileTest {};

// One refused request: the arguments given to initialize_vorn_output and a piece of the text it
// must print on standard error.
struct BadRequest {
    const char *what;
    int n_dimensions;
    // An empty list is passed as a null pointer, which is how the first case asks for default
    // names with 4 dimensions.
    std::vector<const char *> names;
    std::vector<int> sizes;
    const char *message;
};

TEST_F(VornVolumeOutputFaults, RequestsRefusedBeforeOrAfterTheFileIsMade) {
    const int sizes[] = {2, 3, 4};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    // 101 names is one more than the limit of 100 in the expected message; the names are all alike
    // because only the count is under test.
    std::vector<const char *> many(101, "time");
    const BadRequest cases[] = {
        {"null names for 4 dimensions", 4, {}, {1, 2, 3, 4},
         "can't use NULL dim_names except with 3 dimensions.\n"},
        {"a size of 0", 3, {"zspace", "yspace", "xspace"}, {2, 3, 0}, "must be at least 1"},
        {"more than 100 dimensions", 101, many, std::vector<int>(101, 1), "must be 1 to 100"},
        {"names that do not match", 3, {"zspace", "yspace", "time"}, {2, 3, 4},
         "Unsuccessful matching of volume and output dimension names.\n"},
        {"sizes that do not match", 3, {"zspace", "yspace", "xspace"}, {2, 3, 5},
         "volume size[2]=4 does not match file[2]=5.\n"},
        {"image dimensions outside the volume", 4, {"zspace", "yspace", "xspace", "time"},
         {2, 3, 4, 2}, "dimensions, then must specify global image range.\n"},
        {"fewer file dimensions than the volume", 2, {"yspace", "xspace"}, {3, 4},
         " volume (3) has more dimensions than file (2).\n"},
    };
    // The trace labels each failure with its case. Every case must give no file, print its message
    // and leave no file at the path.
    for (const BadRequest &bad : cases) {
        SCOPED_TRACE(bad.what);
        CapturePrint capture;
        std::string path = dir.file("bad.vrn");
        // Every request uses the same volume of sizes 2, 3, 4, so a case differs from a valid
        // request only in its own field.
        Vorn_file file = initialize_vorn_output(
            path.c_str(), bad.n_dimensions, bad.names.empty() ? nullptr : bad.names.data(),
            bad.sizes.data(), NC_NAT, FALSE, 0, 0, nullptr, volume.get(), nullptr);
        EXPECT_EQ(file, nullptr);
        EXPECT_NE(capture.err().find(bad.message), std::string::npos) << capture.err();
        EXPECT_FALSE(exists(path));
        // Closes the file only when a case was wrongly accepted, so that a failed expectation does
        // not leave the handle open.
        if (file != nullptr) close_vorn_output(file);
    }

    // Two file dimensions of one name: refused by the file itself, after it
    // was made; the file is removed.
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_real_range(&options, 0, 1);
    // The request passes the earlier checks: the volume's three names are all present and the
    // sizes 2, 3, 4 match. Only the repeated xspace is wrong.
    const char *const twice[] = {"zspace", "yspace", "xspace", "xspace"};
    const int twice_sizes[] = {2, 3, 4, 4};
    CapturePrint capture;
    std::string path = dir.file("twice.vrn");
    // No message is checked here; the capture only keeps the file layer's error text out of the
    // test output.
    EXPECT_EQ(initialize_vorn_output(path.c_str(), 4, twice, twice_sizes, NC_NAT, FALSE, 0, 0,
                                     nullptr, volume.get(), &options),
              nullptr);
    EXPECT_FALSE(exists(path));
}

TEST_F(VornVolumeOutputFaults, UnwritableDestinations) {
    const int sizes[] = {2, 2, 2};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    // A plain file named "plain" makes "plain/out.vrn" a path under a non-directory.
    // "missing/out.vrn" names a directory that does not exist.
    write_file(dir.file("plain"), "a file, not a directory");
    for (const std::string &name : {dir.file("missing/out.vrn"), dir.file("plain/out.vrn")}) {
        SCOPED_TRACE(name);
        CapturePrint capture;
        EXPECT_EQ(output_volume(name.c_str(), NC_NAT, FALSE, 0, 0, volume.get(), nullptr,
                                nullptr),
                  ERROR);
        // The message quotes the full path, so each of the two destinations is checked by its own
        // text.
        EXPECT_NE(capture.err().find("Error: opening VORN file \"" + name + "\".\n"),
                  std::string::npos)
            << capture.err();
    }
}

TEST_F(VornVolumeOutputFaults, DuplicateVolumeNamesDoNotMatch) {
    const int sizes[] = {1, 1, 2, 2, 2};
    // Made with no names, so the volume's five names come from make_volume's defaults. The calls
    // below use their own name list.
    OwnedVolume volume(make_volume(5, nullptr, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    // The first two entries are the same name, so two volume dimensions compete for one file name.
    const char *const names[] = {"", "", "zspace", "yspace", "xspace"};
    int to_volume[5], to_file[5];
    CapturePrint capture;
    // Each volume dimension needs a file dimension of its own.
    EXPECT_EQ(get_dimension_ordering(5, names, 4, names + 1, to_volume, to_file), ERROR);
    // With one copy of each name on both sides, the repeated names pair up in order: volume 0 with
    // file 0 and volume 1 with file 1, rather than both with file 0.
    EXPECT_EQ(get_dimension_ordering(5, names, 5, names, to_volume, to_file), OK);
    EXPECT_EQ(to_file[0], 0);
    EXPECT_EQ(to_file[1], 1);
    int file_sizes[5];
    // With no model and no options, the order is taken from the volume itself. For this volume
    // that gives a null list and a mismatch message.
    EXPECT_EQ(create_output_dim_names(volume.get(), nullptr, nullptr, file_sizes), nullptr);
    EXPECT_NE(capture.err().find("create_output_dim_names: dimension name mismatch.\n"),
              std::string::npos);
    // The same failure stops a whole output, and no file is left behind.
    EXPECT_EQ(output_volume(dir.file("five.vrn").c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                            nullptr, nullptr),
              ERROR);
    EXPECT_FALSE(exists(dir.file("five.vrn")));
}

TEST_F(VornVolumeOutputFaults, CloseWithoutAnyVoxels) {
    const int sizes[] = {2, 2, 2};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    // Made but never written: output_vorn_volume is not called before the close.
    Vorn_file file = initialize_vorn_output(dir.file("empty.vrn").c_str(), 3, nullptr, sizes,
                                            NC_NAT, FALSE, 0, 0, nullptr, volume.get(), nullptr);
    ASSERT_NE(file, nullptr);
    CapturePrint capture;
    EXPECT_EQ(close_vorn_output(file), OK);
    // The image variable carries no complete marker, since no voxels were written; text_attribute
    // answers "" for a missing attribute.
    EXPECT_EQ(text_attribute("empty.vrn", "image", "complete"), "");
    // A null file is refused with an error rather than dereferenced, and a message names the call.
    EXPECT_EQ(close_vorn_output(nullptr), ERROR);
    EXPECT_NE(capture.err().find("close_vorn_output(): NULL file.\n"), std::string::npos);
}

TEST_F(VornVolumeOutputFaults, DefinitionCallsOnlyInDefineMode) {
    const int sizes[] = {2, 2, 2};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    Vorn_file file = initialize_vorn_output(dir.file("h.vrn").c_str(), 3, nullptr, sizes, NC_NAT,
                                            FALSE, 0, 0, nullptr, volume.get(), nullptr);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(add_vorn_history(file, "one\n"), OK);
    EXPECT_EQ(add_vorn_history(file, "two\n"), OK);
    // Writing the volume ends define mode, so any later definition call must fail.
    ASSERT_EQ(output_vorn_volume(file), OK);
    CapturePrint capture;
    EXPECT_EQ(add_vorn_history(file, "three\n"), ERROR);
    // The whole of standard error is compared, so the refusal prints exactly this one line.
    EXPECT_EQ(capture.err(), "Cannot call add_vorn_history when not in define mode\n");
    EXPECT_EQ(close_vorn_output(file), OK);
    // The two lines added in define mode are kept in order; the refused third line is not there.
    EXPECT_NE(text_attribute("h.vrn", nullptr, "history").find("one\ntwo\n"), std::string::npos);
}

// A model file stored z, y, x with a variable and history of its own.
void write_model(const std::string &path) {
    const int sizes[] = {2, 3, 4};
    // Signed shorts with voxel range equal to real range, so stored values and real values
    // coincide.
    OwnedVolume model(make_volume(3, zyx, sizes, NC_SHORT, TRUE, -100, 100, -100, 100));
    Vorn_file file = initialize_vorn_output(path.c_str(), 3, zyx, sizes, NC_NAT, TRUE, 0, 0,
                                            nullptr, model.get(), nullptr);
    ASSERT_NE(file, nullptr);
    ASSERT_EQ(add_vorn_history(file, "model history\n"), OK);
    // The group variable and its attribute are added through the raw file id while still in define
    // mode, before the voxels are written. The test below expects them in a file made from this
    // model.
    int patient = vrcreate_group_variable(file->cdfid, "patient");
    ASSERT_GE(patient, 0);
    ASSERT_EQ(vrattputstr(file->cdfid, patient, "full_name", "nobody"), 0);
    ASSERT_EQ(output_vorn_volume(file), OK);
    ASSERT_EQ(close_vorn_output(file), OK);
}

TEST_F(VornVolumeOutputFaults, ModifiedVolumeTakesTheModelsOrderAndData) {
    std::string model = dir.file("model.vrn");
    write_model(model);
    // Sizes in the volume's own order x, y, z: 4 by 3 by 2, the model's 2, 3, 4 reversed.
    const int sizes[] = {4, 3, 2}; // x, y, z
    OwnedVolume volume(make_volume(3, xyz, sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 3; ++y)
            for (int z = 0; z < 2; ++z)
                set_volume_voxel_value(volume.get(), x, y, z, 0, 0, 100 * z + 10 * y + x);
    std::string out = dir.file("modified.vrn");
    // The model decides the file's dimension order, and its extra variables and history are
    // carried over, with the new line added to the history.
    ASSERT_EQ(output_modified_volume(out.c_str(), NC_NAT, TRUE, 0, 0, volume.get(),
                                     model.c_str(), "new line\n", nullptr),
              OK);
    int n = 0;
    STRING *names = nullptr;
    ASSERT_EQ(get_file_dimension_names(out.c_str(), &n, &names), OK);
    ASSERT_EQ(n, 3);
    // The file is stored z, y, x like the model, not x, y, z like the volume.
    EXPECT_STREQ(names[0], "zspace");
    EXPECT_STREQ(names[2], "xspace");
    for (int i = 0; i < n; ++i)
        delete_string(names[i]);
    FREE(names);
    // 24 stored values, 2 * 3 * 4, read in file order without conversion.
    std::vector<short> values = stored_image<short>("modified.vrn", 24);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 1);                  // x fastest
    // With sizes z 2, y 3, x 4 the offset is (1 * 3 + 2) * 4 + 3 = 23, the last value.
    EXPECT_EQ(values[(1 * 3 + 2) * 4 + 3], 123); // z 1, y 2, x 3
    EXPECT_EQ(text_attribute("modified.vrn", "patient", "full_name"), "nobody");
    EXPECT_NE(text_attribute("modified.vrn", nullptr, "history").find("model history\nnew line\n"),
              std::string::npos);
    EXPECT_EQ(text_attribute("modified.vrn", "image", "complete"), "true_");

    // Names in the options come first; a model without the names gives the
    // volume's order.
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    const char *const yzx[] = {"yspace", "zspace", "xspace"};
    // An order given in the options is taken over the model's z, y, x.
    set_vorn_output_dimensions_order(&options, 3, yzx);
    int file_sizes[3];
    STRING *chosen = create_output_dim_names(volume.get(), model.c_str(), &options, file_sizes);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen[0], "yspace");
    // Sizes come back in the chosen order: yspace 3, then zspace 2, from the volume's x 4, y 3, z
    // 2.
    EXPECT_EQ(file_sizes[0], 3);
    EXPECT_EQ(file_sizes[1], 2);
    delete_dimension_names(volume.get(), chosen);
    delete_vorn_output_options(&options);
    const char *const xy_t[] = {"xspace", "yspace", "time"};
    // This volume has a "time" dimension that the model does not have, so the model's order cannot
    // be used and the volume's own order x, y, time is chosen.
    OwnedVolume other(make_volume(3, xy_t, sizes, NC_SHORT, TRUE, -1000, 1000, -1000, 1000));
    chosen = create_output_dim_names(other.get(), model.c_str(), nullptr, file_sizes);
    ASSERT_NE(chosen, nullptr);
    EXPECT_STREQ(chosen[0], "xspace");
    EXPECT_STREQ(chosen[2], "time");
    delete_dimension_names(other.get(), chosen);
}

TEST_F(VornVolumeOutputFaults, DamagedModelFileLeavesNoOutput) {
    // Content that does not make a readable volume file, under a name that looks like one.
    write_file(dir.file("damaged.vrn"), "CDF\x01 this is not a volume file at all");
    const int sizes[] = {2, 2, 2};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_BYTE, FALSE, 0, 255, 0, 1));
    std::string out = dir.file("from-damaged.vrn");
    CapturePrint capture;
    EXPECT_EQ(output_modified_volume(out.c_str(), NC_NAT, FALSE, 0, 0, volume.get(),
                                     dir.file("damaged.vrn").c_str(), "history\n", nullptr),
              ERROR);
    // A model that cannot be read stops the output before the new file is left on disk.
    EXPECT_FALSE(exists(out));
}

TEST_F(VornVolumeOutputFaults, FullDiskIsReportedAndTheFileRemoved) {
    // 16 * 64 * 64 = 65536 float voxels, 256 KiB of data, four times the 64 KiB file size limit
    // set below.
    const int sizes[] = {16, 64, 64};
    OwnedVolume volume(make_volume(3, zyx, sizes, NC_FLOAT, TRUE, 0, 0, 0, 0));
    for (int i = 0; i < 16; ++i)
        for (int j = 0; j < 64; ++j)
            for (int k = 0; k < 64; ++k)
                set_volume_voxel_value(volume.get(), i, j, k, 0, 0, i + j + k);
    std::string out = dir.file("full.vrn");
    // Files may not grow beyond 64 KiB: writes fail as on a full disk.
    struct rlimit saved;
    // The limit in place before the test is kept, so it can be restored once the output has been
    // tried.
    getrlimit(RLIMIT_FSIZE, &saved);
    struct rlimit small = saved;
    small.rlim_cur = 64 * 1024;
    // By POSIX default, SIGXFSZ ends the process when a write passes the file size limit. Ignoring
    // it makes the write fail with an error instead, which the output code must handle.
    void (*old_handler)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    Status status;
    {
        // The capture ends before the limit is restored, so only the output's own error text is
        // kept out of the test log.
        CapturePrint capture;
        status = output_volume(out.c_str(), NC_FLOAT, TRUE, 0, 0, volume.get(), nullptr, nullptr);
    }
    // The limit and the handler are restored before the expectations, so a failure here does not
    // leave the limit on later tests in this process.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, old_handler);
    EXPECT_EQ(status, ERROR);
    // The partly written file is removed after the failure.
    EXPECT_FALSE(exists(out));
}

} // namespace
