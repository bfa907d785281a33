// Seed corpus of the point and colour file harnesses, written by the
// project's own writers. Usage: seeds_point_files HARNESS DIR
//
// fuzz_tag_file gets tag files of one and two volumes with every optional
// field form, comments and no tags; fuzz_colour_coding gets colour-coding
// files whose positions are written by the value writer and whose colours
// by the colour-name writer, in names and in numbers; fuzz_landmark_file
// gets landmark files written record by record by the landmark writer;
// fuzz_transform_file gets linear and thin-plate transforms written by the
// transform writer, alone and one after another in one stream.

#include <cstdio>
#include <cstdlib>
#include <string>

#include <zavpl.h>

namespace {

[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "seeds_point_files: %s\n", what.c_str());
    exit(1);
}

// Each tag is a row of three coordinates per volume. The writer takes arrays of row pointers, so
// volume1 and volume2 point into the fixed arrays.
void tag_files(const std::string &dir) {
    // The coordinates mix negatives, a fraction, a tiny and a huge magnitude; the third row of
    // second is all zero.
    Real first[3][3] = {{10, 20, 30}, {-5.25, 0, 12}, {1e-3, 2.5e7, -0.5}};
    Real second[3][3] = {{11, 21, 31}, {-4, 1, 13}, {0, 0, 0}};
    Real *volume1[3] = {first[0], first[1], first[2]};
    Real *volume2[3] = {second[0], second[1], second[2]};
    Real weights[3] = {1.5, 0, -2};
    // Ids include -1 and 0, and one label is empty, next to ordinary values.
    int structure_ids[3] = {4, -1, 7};
    int patient_ids[3] = {-1, 3, 0};
    // Labels live in writable char arrays so they can fill the STRING table.
    char left_eye[] = "left eye", nose[] = "nose", empty[] = "";
    STRING labels[3] = {left_eye, nose, empty};

    // Each form sets how many volumes and tags to write and which optional arrays to pass. An
    // option left false passes null for its array, and ids covers structure and patient ids
    // together.
    struct Form {
        const char *name;
        int n_volumes, n_tags;
        bool weights, ids, labels;
    } forms[] = {
        {"one-volume-plain.tag", 1, 3, false, false, false},
        {"one-volume-labels.tag", 1, 3, false, false, true},
        {"one-volume-fields.tag", 1, 3, true, true, false},
        {"one-volume-all.tag", 1, 3, true, true, true},
        {"two-volumes-all.tag", 2, 3, true, true, true},
        {"two-volumes-ids.tag", 2, 2, false, true, false},
        {"no-tags.tag", 1, 0, false, false, false},
    };
    // two-volumes-ids writes only the first two rows and no-tags writes none. The comment text
    // carries an embedded newline.
    for (const Form &form : forms) {
        std::string path = dir + "/" + form.name;
        if (output_tag_file(path.c_str(), "made for the fuzzer\nsecond line", form.n_volumes,
                            form.n_tags, volume1, volume2, form.weights ? weights : nullptr,
                            form.ids ? structure_ids : nullptr, form.ids ? patient_ids : nullptr,
                            form.labels ? labels : nullptr) != OK)
            fail("the tag writer failed on " + path);
    }
}

// Each line holds a position, a space and the colour text. Positions are spread evenly as i / (n -
// 1), so four colours sit at 0, 1/3, 2/3 and 1, and two at 0 and 1.
void colour_coding_files(const std::string &dir) {
    const Colour names[] = {make_rgba_Colour(0, 0, 0, 255), make_rgba_Colour(255, 0, 0, 255),
                            make_rgba_Colour(0, 255, 0, 255), make_rgba_Colour(255, 255, 255, 255)};
    const Colour numbers[] = {make_rgba_Colour(12, 34, 56, 255),
                              make_rgba_Colour(200, 100, 7, 128)};
    struct File {
        const char *name;
        const Colour *colours;
        int n;
    } files[] = {{"names.ccd", names, 4}, {"numbers.ccd", numbers, 2}};
    for (const File &coding : files) {
        std::string path = dir + "/" + coding.name;
        FILE *file = fopen(path.c_str(), "w");
        if (file == nullptr) fail("cannot write " + path);
        for (int i = 0; i < coding.n; ++i) {
            STRING text = convert_colour_to_string(coding.colours[i]);
            // The n > 1 test keeps a one-entry table from dividing by zero.
            if (output_real(file, coding.n > 1 ? (Real)i / (coding.n - 1) : 0.0) != OK ||
                fprintf(file, " %s\n", text) < 0)
                fail("cannot write " + path);
            // The converter's text is freed on each pass once it is printed.
            delete_string(text);
        }
        if (fclose(file) != 0) fail("cannot write " + path);
    }
}

// Writes landmarks1.lmk with the first record and landmarks3.lmk with all three. The labels
// include an empty one and one padded with spaces.
void landmark_files(const std::string &dir) {
    struct Landmark {
        double x, y, z;
        int structure_id, patient_id;
        const char *label;
    } landmarks[] = {{10, 20, 30, 4, -1, "left eye"},
                     {-5.25, 0, 12, -1, 3, ""},
                     {1e-3, 2.5e7, -0.5, 7, 0, "  padded label  "}};
    for (int n : {1, 3}) {
        std::string path = dir + "/landmarks" + std::to_string(n) + ".lmk";
        FILE *file = fopen(path.c_str(), "w");
        if (file == nullptr) fail("cannot write " + path);
        for (int i = 0; i < n; ++i) {
            // A fresh marker is initialized for every record, so no field carries over between
            // records.
            marker_struct marker;
            initialize_marker(&marker, BOX_MARKER, make_rgba_Colour(255, 255, 255, 255));
            fill_Point(marker.position, landmarks[i].x, landmarks[i].y, landmarks[i].z);
            marker.structure_id = landmarks[i].structure_id;
            marker.patient_id = landmarks[i].patient_id;
            marker.label = create_string(landmarks[i].label);
            Status status = io_tag_point(file, WRITE_FILE, nullptr, 1.0, &marker);
            // The label is freed before the status test, so it is released whether or not the
            // write succeeded.
            delete_string(marker.label);
            if (status != OK) fail("the landmark writer failed on " + path);
        }
        if (fclose(file) != 0) fail("cannot write " + path);
    }
}

// One linear and two thin-plate transforms are each written to their own file and also appended,
// in order, into three-in-one.xfm.
void transform_files(const std::string &dir) {
    Transform rotation, translation, linear;
    // linear joins the rotation and the translation; the 1e-7 translation gives a very small
    // component.
    make_rotation_transform(0.3, 2, &rotation);
    make_translation_transform(1.5, -2, 1e-7, &translation);
    concat_transforms(&linear, &rotation, &translation);
    General_transform transforms[3];
    create_linear_transform(&transforms[0], &linear);

    // The four points are shared, and the 2-D transform below is given only three of them.
    Real points[4][3] = {{0, 0, 0}, {10, 0, 0}, {0, 10, 0}, {0, 0, 10}};
    // The number of weight rows is points plus dimensions plus one: 4 + 3 + 1 = 8 here, and 3 + 2
    // + 1 = 6 for the plane transform below.
    Real weights[8][3] = {{0.5, 0, 0}, {0, -0.25, 0}, {0, 0, 1}, {-0.5, 0.25, -1},
                          {1, 2, 3},   {1, 0, 0},     {0, 1, 0}, {0, 0, 1}};
    Real *point_rows[4] = {points[0], points[1], points[2], points[3]};
    Real *weight_rows[8];
    for (int i = 0; i < 8; ++i)
        weight_rows[i] = weights[i];
    create_thin_plate_transform_real(&transforms[1], 3, 4, point_rows, weight_rows);
    Real plane_weights[6][3] = {{0.1, 0.2, 0}, {-0.1, 0, 0}, {0, -0.2, 0},
                                {0, 0, 0},     {1, 0, 0},    {0, 1, 0}};
    Real *plane_rows[6];
    for (int i = 0; i < 6; ++i)
        plane_rows[i] = plane_weights[i];
    create_thin_plate_transform_real(&transforms[2], 2, 3, point_rows, plane_rows);

    const char *names[] = {"linear.xfm", "thin-plate.xfm", "thin-plate-2d.xfm"};
    std::string all;
    for (int i = 0; i < 3; ++i) {
        char *buffer = nullptr;
        size_t length = 0;
        // The stream must be closed before buffer and length are read. The bytes are then both
        // saved alone and appended to all.
        FILE *stream = open_memstream(&buffer, &length);
        if (stream == nullptr ||
            output_transform(stream, names[i], nullptr, "made for the fuzzer", &transforms[i]) !=
                OK ||
            fclose(stream) != 0)
            fail(std::string("the transform writer failed on ") + names[i]);
        std::string bytes(buffer, length);
        free(buffer);
        all += bytes;
        std::string path = dir + "/" + names[i];
        FILE *file = fopen(path.c_str(), "w");
        if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
            fclose(file) != 0)
            fail("cannot write " + path);
        // Each transform is deleted once its bytes are saved.
        delete_general_transform(&transforms[i]);
    }
    std::string path = dir + "/three-in-one.xfm";
    FILE *file = fopen(path.c_str(), "w");
    if (file == nullptr || fwrite(all.data(), 1, all.size(), file) != all.size() ||
        fclose(file) != 0)
        fail("cannot write " + path);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) fail("usage: seeds_point_files HARNESS DIR");
    const std::string harness = argv[1], dir = argv[2];
    // Unlike the object seeds, an unknown harness name is an error here.
    if (harness == "fuzz_tag_file")
        tag_files(dir);
    else if (harness == "fuzz_colour_coding")
        colour_coding_files(dir);
    else if (harness == "fuzz_landmark_file")
        landmark_files(dir);
    else if (harness == "fuzz_transform_file")
        transform_files(dir);
    else
        fail("no seeds for " + harness);
    return 0;
}
