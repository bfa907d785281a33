// The picture library drawing from volumes and objects in memory: the very
// bytes ivsnap writes for the same files and options (the docs' pictures and
// a table of option sets), the same pixels whichever threads draw, and
// refusals that say why and leave no picture.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <zavpicture.h>

#include "test_helpers.h"

namespace {

using tarvex_test::TempDir;

// The files a picture is drawn from, beside the image.
struct PictureFiles {
    // Paths of the extra files; an empty path means that input is left out of the picture, as
    // memory_png checks each one for emptiness before reading it.
    std::string labels, label_names, stat;
    // Object files added in this order, each through add_file, before their lists are handed to
    // the drawing.
    std::vector<std::string> overlays;
};

// An option set both ways: ivsnap's arguments, and the same as the
// library's options and files.
struct OptionSet {
    const char *name;
    std::vector<std::string> arguments;
    // Fills default options and empty files so that they describe the same picture as arguments;
    // if the two disagree, the byte comparison fails.
    std::function<void(VolumePictureOptions *, PictureFiles *)> set;
};

class SamplePictures : public ::testing::Test {
  protected:
    // Runs once for the whole suite and writes the sample files into one temporary directory that
    // every test of the suite reads; the program must exit with 0.
    static void SetUpTestSuite() {
        data = new TempDir();
        ASSERT_EQ(tarvex_test::run_program({SAMPLE_VOLUME_PROGRAM, data->path()}), 0);
    }
    static void TearDownTestSuite() {
        // data is reset so that no later use can reach the deleted directory object.
        delete data;
        data = nullptr;
    }
    // Static so that the lambda passed to option_sets can name a sample file without a fixture
    // instance.
    static std::string sample(const std::string &name) { return data->file(name); }

    // ivsnap's picture of the sample head with the arguments.
    std::string ivsnap_png(const std::vector<std::string> &arguments) {
        // The command is the program, the sample volume, the option set's arguments and then the
        // output path, in that order.
        std::vector<std::string> words{IVSNAP_PROGRAM, sample("sample_head.vrn")};
        words.insert(words.end(), arguments.begin(), arguments.end());
        words.insert(words.end(), {"-out_file", out.file("ivsnap.png")});
        // A failed run is recorded but the file is still read; an empty or short result is caught
        // by the caller's size check.
        EXPECT_EQ(tarvex_test::run_program(words), 0);
        return tarvex_test::read_file(out.file("ivsnap.png"));
    }

    // The library's picture of the same files, every one read whole into
    // memory first, PNG encoded as ivsnap encodes a volume's picture.
    std::string memory_png(const VolumePictureOptions &options, const PictureFiles &files) {
        std::string why;
        // These objects stay in scope until after drawing, because inputs is given the volumes
        // they read.
        PictureVolumeFile image, labels, stat;
        std::map<int, std::string> names;
        PictureObjectFiles overlays;
        VolumePictureInputs inputs;
        EXPECT_TRUE(image.read(sample("sample_head.vrn"), "volume", &why)) << why;
        inputs.image = image.volume;
        // Only inputs whose path is given are read and set; the statistics map and label names
        // below follow the same rule.
        if (!files.labels.empty()) {
            EXPECT_TRUE(labels.read(files.labels, "label volume", &why)) << why;
            inputs.labels = labels.volume;
        }
        if (!files.stat.empty()) {
            EXPECT_TRUE(stat.read(files.stat, "statistics map", &why)) << why;
            inputs.stat = stat.volume;
        }
        if (!files.label_names.empty()) {
            EXPECT_TRUE(read_label_names(files.label_names, &names, &why)) << why;
            // Points at the local map, which lives until this method returns, after the drawing is
            // done.
            inputs.label_names = &names;
        }
        for (const std::string &path : files.overlays)
            EXPECT_TRUE(overlays.add_file(path, &why)) << why;
        // Taken after every overlay file has been added, so the lists hold all of them.
        inputs.overlays = overlays.lists();
        RgbImage picture;
        EXPECT_TRUE(draw_volume_picture(inputs, options, &picture, &why)) << why;
        // FEWEST lets the encoder pick grey, palette or RGB from the colours; the bytes match
        // ivsnap's only if it makes the same choice.
        return encode_png(picture, PngColours::FEWEST);
    }

    // A fresh output directory for each test, since each test gets its own fixture object.
    TempDir out;
    // Shared by all tests in the suite; set in SetUpTestSuite and deleted in TearDownTestSuite.
    static TempDir *data;
};

TempDir *SamplePictures::data = nullptr;

// cut_given marks the cut as set; the three values follow the order of -cut's x, y and z.
void set_cut(VolumePictureOptions *o, double x, double y, double z) {
    o->cut_given = true;
    o->cut[0] = x;
    o->cut[1] = y;
    o->cut[2] = z;
}

// size_given marks the size as set; width then height, in the order of -size's arguments.
void set_size(VolumePictureOptions *o, int width, int height) {
    o->size_given = true;
    o->width = width;
    o->height = height;
}

// The docs' four pictures (scripts/sample_pictures.sh), then option sets
// that take each other way through the drawing.
std::vector<OptionSet> option_sets(const std::function<std::string(const char *)> &sample) {
    // Worked out once and captured by value in each lambda, so the lambdas keep their own copies
    // of the paths after this function returns.
    const std::string sphere = sample("sample_sphere.obj"), labels = sample("sample_labels.vrn"),
                      names = sample("sample_label_names.txt"), stat = sample("sample_stat.vrn");
    using O = VolumePictureOptions;
    using F = PictureFiles;
    // Each entry gives a name, ivsnap's arguments and the setter that must match them.
    return {
        {"docs: sphere and crosshair",
         {"-cut", "-30", "10", "20", "-overlay", sphere, "-crosshair"},
         [=](O *o, F *f) {
             set_cut(o, -30, 10, 20);
             f->overlays = {sphere};
             o->crosshair = true;
         }},
        {"docs: montage",
         {"-montage", "16", "-colour_coding", "hot_metal", "-size", "720", "768"},
         [=](O *o, F *) {
             o->montage = 16;
             o->colour_coding = "hot_metal";
             set_size(o, 720, 768);
         }},
        {"docs: labels",
         {"-cut", "-30", "10", "20", "-labels", labels, "-label_names", names},
         [=](O *o, F *f) {
             set_cut(o, -30, 10, 20);
             f->labels = labels;
             f->label_names = names;
         }},
        {"docs: map",
         {"-cut", "-30", "10", "20", "-stat", stat, "-threshold", "2.5", "-two_sided", "-title",
          "Sample statistics map, |t| >= 2.5"},
         [=](O *o, F *f) {
             set_cut(o, -30, 10, 20);
             f->stat = stat;
             o->threshold_given = true;
             o->threshold = 2.5;
             o->two_sided = true;
             o->title = "Sample statistics map, |t| >= 2.5";
         }},
        {"nearest, a range, white, two pixels a step",
         {"-interpolation", "nearest", "-range", "0", "800", "-background", "white", "-scale", "2"},
         [=](O *o, F *) {
             // -1 is the degree for nearest, as the refusal test's message lists: -1 nearest, 0
             // linear, 2 cubic.
             o->degrees_continuity = -1;
             o->range_given = true;
             o->range[0] = 0;
             o->range[1] = 800;
             // Colour components run from 0 to 1, so white is 1 in every component.
             for (float &c : o->background)
                 c = 1;
             o->scale = 2;
         }},
        {"cubic, no text, fitted",
         {"-interpolation", "cubic", "-no_annotations", "-size", "300", "120"},
         [=](O *o, F *) {
             // 2 is the cubic degree, matching -interpolation cubic.
             o->degrees_continuity = 2;
             o->annotations = false;
             set_size(o, 300, 120);
         }},
        {"a map's own range and scale, one-sided",
         {"-stat", stat, "-stat_range", "1", "5", "-stat_colour_coding", "spectral"},
         [=](O *o, F *f) {
             f->stat = stat;
             o->stat_range_given = true;
             o->stat_range[0] = 1;
             o->stat_range[1] = 5;
             o->stat_colour_coding = "spectral";
         }},
        {"faint labels, red overlay, no bar",
         {"-labels", labels, "-label_opacity", "0.2", "-overlay", sphere, "-overlay_colour", "red",
          "-no_colour_bar", "-colour_coding", "spectral"},
         [=](O *o, F *f) {
             f->labels = labels;
             o->label_opacity = 0.2;
             f->overlays = {sphere};
             o->overlay_colour_given = true;
             // Red as components 0 to 1: full red, no green or blue.
             o->overlay_colour[0] = 1;
             o->overlay_colour[1] = o->overlay_colour[2] = 0;
             // OFF stands for -no_colour_bar; the entries below use ON for -colour_bar.
             o->colour_bar = O::ColourBar::OFF;
             o->colour_coding = "spectral";
         }},
        {"montage with labels and a legend",
         {"-montage", "3", "-labels", labels, "-label_names", names},
         [=](O *o, F *f) {
             o->montage = 3;
             f->labels = labels;
             f->label_names = names;
         }},
        {"grey bar of the default range, fitted, with an overlay",
         {"-colour_bar", "-overlay", sphere, "-size", "400", "150"},
         [=](O *o, F *f) {
             o->colour_bar = O::ColourBar::ON;
             f->overlays = {sphere};
             set_size(o, 400, 150);
         }},
        {"grey bar of the default range, at its scale, with an overlay",
         {"-colour_bar", "-overlay", sphere, "-cut", "-30", "10", "20"},
         [=](O *o, F *f) {
             o->colour_bar = O::ColourBar::ON;
             f->overlays = {sphere};
             set_cut(o, -30, 10, 20);
         }},
    };
}

TEST_F(SamplePictures, FromMemoryTheyAreIvsnapsPicturesByteForByte) {
    // The lambda forwards to the static sample so that option_sets gets paths inside the shared
    // directory.
    for (const OptionSet &set : option_sets([](const char *name) { return sample(name); })) {
        SCOPED_TRACE(set.name);
        VolumePictureOptions options;
        PictureFiles files;
        // Applied to default options and empty files, so anything the set does not touch stays at
        // its default, as it does for ivsnap.
        set.set(&options, &files);
        const std::string from_memory = memory_png(options, files);
        const std::string from_ivsnap = ivsnap_png(set.arguments);
        // Stops the test if ivsnap wrote nothing useful, rather than going on to compare against
        // an empty file.
        ASSERT_GT(from_ivsnap.size(), 100u);
        // EXPECT_TRUE on == keeps a failure from printing the raw PNG bytes; only the two sizes
        // are shown.
        EXPECT_TRUE(from_memory == from_ivsnap)
            << from_memory.size() << " bytes from memory, " << from_ivsnap.size() << " from ivsnap";
    }
}

// A subject of its own: a 24 by 28 by 20 volume of 2 mm voxels whose
// values and map depend on the subject's number, made in memory.
struct Subject {
    // Both handles are owned by the Subject and freed in its destructor; copying is deleted so no
    // volume is freed twice.
    Volume image = nullptr, stat = nullptr;

    explicit Subject(int number) {
        image = make(NC_SHORT, [number](int x, int y, int z) {
            // The subject's number shifts the x pattern: for number 1 at x = 6, (6 + 1) % 7 = 0,
            // so that voxel gets only the y and z terms.
            return 100.0 * ((x + number) % 7) + 30.0 * y + 5.0 * z;
        });
        stat = make(NC_FLOAT, [number](int x, int y, int z) {
            // A peak of 8 - 2 = 6 at x = 6 + 3 * number, y = 14, z = 10, falling towards -2 far
            // from it; for number 2 the peak sits at x = 12.
            double dx = x - 6 - 3 * number, dy = y - 14, dz = z - 10;
            return 8 * std::exp(-(dx * dx + dy * dy + dz * dz) / 20) - 2;
        });
    }
    ~Subject() {
        delete_volume(image);
        delete_volume(stat);
    }
    Subject(const Subject &) = delete;
    Subject &operator=(const Subject &) = delete;

    static Volume make(nc_type type, const std::function<double(int, int, int)> &value) {
        Volume volume = create_volume(3, nullptr, type, TRUE, 0.0, 0.0); // z, y, x
        // Sizes in z, y, x order: 20 slices of 28 rows of 24 voxels.
        int sizes[3] = {20, 28, 24};
        set_volume_sizes(volume, sizes);
        // With 2 mm steps, z runs from -20 to 18, y from -28 to 26 and x from -24 to 22.
        Real steps[3] = {2, 2, 2}, starts[3] = {-20, -28, -24};
        set_volume_separations(volume, steps);
        set_volume_starts(volume, starts);
        // Every value the generators make lies inside this range: the image reaches at most 600 +
        // 810 + 95 = 1505, and the map stays between about -2 and 6.
        set_volume_real_range(volume, -2000, 6000);
        EXPECT_EQ(alloc_volume_data(volume), OK);
        for (int z = 0; z < 20; ++z)
            for (int y = 0; y < 28; ++y)
                for (int x = 0; x < 24; ++x)
                    set_volume_real_value(volume, z, y, x, 0, 0, value(x, y, z));
        return volume;
    }
};

RgbImage draw(const Subject &subject) {
    // Every subject is drawn with the same options, so the pictures differ only through the
    // subject's volumes; a threshold needs the statistics map, which is set here.
    VolumePictureInputs inputs;
    inputs.image = subject.image;
    inputs.stat = subject.stat;
    VolumePictureOptions options;
    options.threshold_given = true;
    options.threshold = 1.5;
    options.two_sided = true;
    options.title = "a subject";
    std::string why;
    RgbImage picture;
    EXPECT_TRUE(draw_volume_picture(inputs, options, &picture, &why)) << why;
    return picture;
}

TEST(VolumePicture, FourSubjectsOnTwoThreadsAreTheSerialPictures) {
    std::vector<std::unique_ptr<Subject>> subjects;
    for (int number = 0; number < 4; ++number)
        subjects.push_back(std::make_unique<Subject>(number));
    // parallel is sized first, so each thread only assigns its own elements and never resizes the
    // vector.
    std::vector<RgbImage> serial, parallel(4);
    for (const auto &subject : subjects)
        serial.push_back(draw(*subject));
    auto some = [&](int first) {
        for (int k = first; k < 4; k += 2)
            parallel[k] = draw(*subjects[k]);
    };
    // The other thread draws subjects 1 and 3 while this one draws 0 and 2, so no element is
    // written by both.
    std::thread other(some, 1);
    some(0);
    // Joined before any result is read, so every parallel picture is complete.
    other.join();
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE("subject " + std::to_string(k));
        ASSERT_GT(serial[k].width, 0);
        EXPECT_EQ(parallel[k].width, serial[k].width);
        EXPECT_EQ(parallel[k].height, serial[k].height);
        // Compared with == so a mismatch does not print whole pixel arrays.
        EXPECT_TRUE(parallel[k].pixels == serial[k].pixels);
    }
    // The subjects differ, so equal pictures are not one picture four times.
    EXPECT_FALSE(serial[0].pixels == serial[1].pixels);
}

// Each case starts from default options and the subject's image, changes one thing, and expects a
// refusal whose reason begins with the case's text.
TEST(VolumePicture, RefusalsSayWhyAndLeaveNoPicture) {
    Subject subject(0);
    // Two spatial dimensions with voxel data, for the fewer-than-three cases.
    Volume flat = create_volume(2, nullptr, NC_BYTE, FALSE, 0.0, 255.0);
    int flat_sizes[2] = {4, 5};
    set_volume_sizes(flat, flat_sizes);
    alloc_volume_data(flat);
    // Sizes set but no data allocated, for the holds-no-voxels cases.
    Volume unread = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0);
    int sizes[3] = {4, 5, 6};
    set_volume_sizes(unread, sizes);
    // Given with no label volume, which must be refused.
    const std::map<int, std::string> names{{1, "one"}};
    using O = VolumePictureOptions;
    using I = VolumePictureInputs;
    struct Case {
        const char *said;
        std::function<void(O *, I *)> set;
    } cases[] = {
        {"no volume to draw", [](O *, I *in) { in->image = nullptr; }},
        {"the volume has fewer than three spatial dimensions",
         [&](O *, I *in) { in->image = flat; }},
        {"the volume holds no voxels", [&](O *, I *in) { in->image = unread; }},
        {"the statistics map has fewer than three spatial dimensions",
         [&](O *, I *in) { in->stat = flat; }},
        {"the label volume holds no voxels", [&](O *, I *in) { in->labels = unread; }},
        {"cut point 500 0 0 is outside the volume",
         [](O *o, I *) {
             o->cut_given = true;
             // The subject's x runs only from -24 to 22, so 500 lies outside it.
             o->cut[0] = 500;
         }},
        {"a threshold, two sides or a range of a map need a statistics map",
         [](O *o, I *) { o->threshold_given = true; }},
        {"label names need a label volume", [&](O *, I *in) { in->label_names = &names; }},
        {"size 0 by 600 is outside 1 to 8192 pixels", [](O *o, I *) { o->width = 0; }},
        {"size 800 by 8193 is outside 1 to 8192 pixels", [](O *o, I *) { o->height = 8193; }},
        {"montage of 1025 slices is outside 1 to 1024", [](O *o, I *) { o->montage = 1025; }},
        {"scale of -1 pixels per step is outside 1 to 8192", [](O *o, I *) { o->scale = -1; }},
        {"a scale and a size both set the size",
         [](O *o, I *) {
             // A scale and a set size both decide the size, so giving both is refused.
             o->scale = 2;
             o->size_given = true;
         }},
        {"cut point nan 0 0 is not finite",
         [](O *o, I *) {
             o->cut_given = true;
             o->cut[0] = NAN;
         }},
        {"range 5 to 5 is not an increasing pair of finite values",
         [](O *o, I *) {
             o->range_given = true;
             o->range[0] = o->range[1] = 5;
         }},
        {"interpolation degree 1 is not -1 (nearest), 0 (linear) or 2 (cubic)",
         [](O *o, I *) { o->degrees_continuity = 1; }},
        {"label opacity 1.5 is outside 0 to 1", [](O *o, I *) { o->label_opacity = 1.5; }},
        {"threshold -1 is not a finite value of 0 or more",
         [](O *o, I *) {
             o->threshold_given = true;
             o->threshold = -1;
         }},
        {"statistics range 2 to 1 is not an increasing pair of finite values of 0 or more",
         [](O *o, I *) {
             o->stat_range_given = true;
             o->stat_range[0] = 2;
             o->stat_range[1] = 1;
         }},
        {"the crosshair marks the cut point of the three panels; a montage has none",
         [](O *o, I *) {
             o->crosshair = true;
             o->montage = 4;
         }},
        {"a picture without annotations draws no text: leave out the title and the colour bar",
         [](O *o, I *) {
             o->annotations = false;
             o->title = "t";
         }},
        {"the background is not a colour of components 0 to 1",
         [](O *o, I *) { o->background[1] = 2; }},
        {"the overlay colour is not a colour of components 0 to 1",
         [](O *o, I *) {
             o->overlay_colour_given = true;
             o->overlay_colour[0] = -0.5f;
         }},
        {"\"no_such_scale\" is neither a colour-coding scale nor a colour-coding file",
         [](O *o, I *) { o->colour_coding = "no_such_scale"; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.said);
        O options;
        I inputs;
        inputs.image = subject.image;
        c.set(&options, &inputs);
        RgbImage picture;
        // Set beforehand so the width check shows that a refusal clears a picture left from
        // before.
        picture.width = 3; // a picture left from before goes
        std::string why;
        EXPECT_FALSE(draw_volume_picture(inputs, options, &picture, &why));
        // Only the start is compared, so the reason may go on past the case's text.
        EXPECT_EQ(why.substr(0, std::string(c.said).size()), c.said);
        EXPECT_EQ(picture.width, 0);
        EXPECT_TRUE(picture.pixels.empty());
    }
    // These two are freed by hand; the subject's volumes are freed by its destructor when the test
    // ends.
    delete_volume(flat);
    delete_volume(unread);
}

} // namespace
