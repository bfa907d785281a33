// What the volume file layer prints when a file cannot be opened: the
// documented line of each call, exactly, then the reason on a line of its
// own; the file library's own lines on standard error whatever the
// verbosity; and the same reason handed to a program's reason function.

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include <dezava_vo.h>
#include <vorn.h>

#include "../vorn/stream_capture.h"
#include "owned_volume.h"
#include "print_capture.h"
#include "test_helpers.h"

namespace tarvex_test {
namespace {

// The test runs in its temporary folder, so names are as short as a user's.
class VolumeFileMessages : public TempDirTest {
  protected:
    void SetUp() override {
        ASSERT_NE(getcwd(old_cwd_, sizeof old_cwd_), nullptr);
        ASSERT_EQ(chdir(dir.path().c_str()), 0);
    }
    void TearDown() override {
        EXPECT_EQ(chdir(old_cwd_), 0);
        vrlog_set_verbosity(1);
        set_failure_reason_function(nullptr);
    }

    // input_volume then get_vorn_file_n_dimensions of name: both fail.
    static void read_both_ways(const char *name) {
        Volume volume = nullptr;
        EXPECT_EQ(input_volume(name, 3, nullptr, NC_NAT, FALSE, 0.0, 0.0, TRUE, &volume,
                               nullptr),
                  ERROR);
        EXPECT_EQ(volume, nullptr);
        EXPECT_EQ(get_vorn_file_n_dimensions(name), -1);
    }

  private:
    char old_cwd_[4096] = "";
};

std::vector<std::pair<std::string, std::string>> reasons_told;

void keep_reason(const char *name, const char *reason) {
    reasons_told.emplace_back(name, reason);
}

TEST_F(VolumeFileMessages, EachCallPrintsItsDocumentedLineThenWhy) {
    for (int verbosity : {1, 0}) {
        vrlog_set_verbosity(verbosity);
        CapturePrint capture;
        StreamCapture err(STDERR_FILENO);
        read_both_ways("absent.vrn");
        EXPECT_EQ(capture.err(), "Error: opening VORN file \"absent.vrn\".\n"
                                 "\"absent.vrn\": No such file or directory.\n"
                                 "Error opening absent.vrn\n"
                                 "\"absent.vrn\": No such file or directory.\n")
            << verbosity;
        // The file library names its failed entry point on every level.
        const std::string logged = err.finish();
        const std::string entry = "vropen: VORN package entry point\n";
        size_t first = logged.find(entry);
        ASSERT_NE(first, std::string::npos) << logged;
        EXPECT_NE(logged.find(entry, first + 1), std::string::npos) << logged;
        EXPECT_EQ(logged.find("Unable to open file") != std::string::npos, verbosity > 0)
            << logged;
    }
}

TEST_F(VolumeFileMessages, TheReasonSaysWhatIsWrongWithTheFile) {
    write_file("text.vrn", "this is not a volume file\n");
    ASSERT_EQ(mkdir("folder.vrn", 0755), 0);
    // A version 1 file's magic with nothing after it.
    write_file("cut.vrn", std::string("CDF\x01\0\0", 6));
    const struct {
        const char *name;
        std::string reason;
    } cases[] = {
        {"absent.vrn", "No such file or directory"},
        {"text.vrn", "not a volume file"},
        {"folder.vrn", "Is a directory"},
        {"cut.vrn", "damaged or truncated: it starts as a version 1 (netCDF) volume file but "
                    "cannot be read as one"},
    };
    set_failure_reason_function(keep_reason);
    for (const auto &c : cases) {
        reasons_told.clear();
        CapturePrint capture;
        StreamCapture err(STDERR_FILENO);
        read_both_ways(c.name);
        const std::string name = c.name, why = "\"" + name + "\": " + c.reason + ".\n";
        EXPECT_EQ(capture.err(), "Error: opening VORN file \"" + name + "\".\n" + why +
                                     "Error opening " + name + "\n" + why)
            << c.name;
        const std::vector<std::pair<std::string, std::string>> told = {{name, c.reason},
                                                                        {name, c.reason}};
        EXPECT_EQ(reasons_told, told) << c.name;
    }
}

// The reason function changes nothing that is printed, and gone, gets nothing.
TEST_F(VolumeFileMessages, TheReasonFunctionOnlyListens) {
    std::string printed[2];
    for (int with_function : {0, 1}) {
        reasons_told.clear();
        set_failure_reason_function(with_function ? keep_reason : nullptr);
        CapturePrint capture;
        StreamCapture err(STDERR_FILENO);
        read_both_ways("absent.vrn");
        printed[with_function] = capture.err();
        EXPECT_EQ(reasons_told.size(), with_function ? 2u : 0u);
    }
    EXPECT_EQ(printed[0], printed[1]);
    EXPECT_EQ(set_failure_reason_function(nullptr), keep_reason);
}

TEST_F(VolumeFileMessages, AnOutputInAMissingFolderSaysSo) {
    const char *const zyx[] = {"zspace", "yspace", "xspace"};
    OwnedVolume volume(create_volume(3, zyx, NC_SHORT, TRUE, 0.0, 0.0));
    const int sizes[] = {2, 3, 4};
    set_volume_sizes(volume.get(), sizes);
    alloc_volume_data(volume.get());
    set_failure_reason_function(keep_reason);
    reasons_told.clear();
    CapturePrint capture;
    StreamCapture err(STDERR_FILENO);
    EXPECT_EQ(output_volume("nofolder/x.vrn", NC_NAT, FALSE, 0.0, 0.0, volume.get(),
                            nullptr, nullptr),
              ERROR);
    const std::string why = "No such file or directory (no folder \"nofolder\")";
    EXPECT_EQ(capture.err(), "Error: opening VORN file \"nofolder/x.vrn\".\n"
                             "\"nofolder/x.vrn\": " + why + ".\n");
    const std::vector<std::pair<std::string, std::string>> told = {{"nofolder/x.vrn", why}};
    EXPECT_EQ(reasons_told, told);
    // A file in the way of the folder.
    write_file("plain", "");
    capture.clear();
    EXPECT_EQ(output_volume("plain/x.vrn", NC_NAT, FALSE, 0.0, 0.0, volume.get(),
                            nullptr, nullptr),
              ERROR);
    EXPECT_NE(capture.err().find("\"plain/x.vrn\": Not a directory (\"plain\" is not a folder).\n"),
              std::string::npos)
        << capture.err();
}

} // namespace
} // namespace tarvex_test
