// The converter end to end: object files written by the library's own writer,
// converted by the tarvex program, the scene read back by the Inventor reader.

#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>

#include <zavInventor.h>

#include "run_tarvex.h"

using tarvex_test::run_program;

namespace {

// Two red triangles that share the diagonal 0-2 of the unit square in z = 0. The converted scene
// is expected to hold six vertices, with face list 0 1 2 -1 3 4 5 -1, so each triangle keeps its
// own three points.
object_struct *triangle_pair(void) {
    object_struct *object = create_object(POLYGONS);
    polygons_struct *polygons = get_polygons_ptr(object);
    initialize_polygons(polygons, make_rgba_Colour(255, 0, 0, 255), nullptr);
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const int faces[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (const auto &face : faces) {
        start_new_polygon(polygons);
        for (int v : face) {
            Point p;
            fill_Point(p, corners[v][0], corners[v][1], corners[v][2]);
            add_point_to_polygon(polygons, &p, nullptr);
        }
    }
    // Runs after all six points are added; expect_every_kind_converted then looks for six normals
    // in the scene.
    compute_polygon_normals(polygons);
    return object;
}

// A green quadmesh of 2 rows by 3 columns in z = 0. Row i holds the points (j, i, 0) for j = 0..2,
// each with normal +z, so the reader must see verticesPerRow 3 and verticesPerColumn 2.
object_struct *open_quadmesh(void) {
    object_struct *object = create_object(QUADMESH);
    quadmesh_struct *quadmesh = get_quadmesh_ptr(object);
    initialize_quadmesh(quadmesh, make_rgba_Colour(0, 255, 0, 255), nullptr, 2, 3);
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) {
            Point p;
            Vector n;
            fill_Point(p, j, i, 0);
            fill_Vector(n, 0, 0, 1);
            set_quadmesh_point(quadmesh, i, j, &p, &n);
        }
    return object;
}

// A blue line through (0,0,0), (1,1,0) and (2,4,0), since y is k squared. The reader expects its
// three indices plus the closing -1.
object_struct *polyline(void) {
    object_struct *object = create_object(LINES);
    lines_struct *lines = get_lines_ptr(object);
    initialize_lines(lines, make_rgba_Colour(0, 0, 255, 255));
    for (int k = 0; k < 3; ++k) {
        Point p;
        fill_Point(p, k, k * k, 0);
        add_point_to_line(lines, &p);
    }
    return object;
}

// A yellow marker at (x, y, z). size is stored as given: a box of size 2 must come out as a cube
// of width 2, and a sphere of size 0.5 as radius 0.5.
object_struct *marker(Marker_types type, float x, float y, float z, double size) {
    object_struct *object = create_object(MARKER);
    marker_struct *m = get_marker_ptr(object);
    initialize_marker(m, type, make_rgba_Colour(255, 255, 0, 255));
    fill_Point(m->position, x, y, z);
    m->size = size;
    return object;
}

// A white text object at the origin. The converter reports "Skipping text object." and leaves it
// out of the scene.
object_struct *text(void) {
    object_struct *object = create_object(TEXT);
    text_struct *t = get_text_ptr(object);
    Point origin;
    fill_Point(origin, 0, 0, 0);
    initialize_text(t, &origin, make_rgba_Colour(255, 255, 255, 255), FIXED_FONT, 10.0);
    replace_string(&t->string, create_string("label"));
    return object;
}

// ASSERT_EQ returns from this void function when writing fails, so delete_object_list runs only
// after a successful write.
void write_objects(const std::string &path, File_formats format,
                   std::vector<object_struct *> objects) {
    int n_objects = 0;
    object_struct **list = nullptr;
    for (object_struct *object : objects)
        add_object_to_list(&n_objects, &list, object);
    ASSERT_EQ(output_graphics_file(path.c_str(), format, n_objects, list), OK);
    delete_object_list(n_objects, list);
}

// stat succeeds for any kind of path, directories and devices included. The tests use it to show
// that an output is absent, and that /dev/full still exists.
bool file_exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Converts args' input with the program's own scene writer and again with
// the write action chosen: both runs must give the same status, notes and
// scene, byte for byte. The scene goes to standard output; it is returned.
std::string scene_checked_against_write_action(const tarvex_test::TempDir &dir,
                                               const std::string &input) {
    // Both runs convert to standard output, and only TARVEX_USE_WRITE_ACTION differs between them.
    RunResult ours, action;
    {
        // Each ScopedEnv lives only in its block, so the first setting is undone before the second
        // run begins.
        tarvex_test::ScopedEnv own_writer("TARVEX_USE_WRITE_ACTION", nullptr);
        ours = run_tarvex(dir, "tarvex", {input});
    }
    {
        tarvex_test::ScopedEnv write_action("TARVEX_USE_WRITE_ACTION", "1");
        action = run_tarvex(dir, "tarvex", {input});
    }
    EXPECT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.status, action.status);
    EXPECT_EQ(ours.err, action.err);
    EXPECT_FALSE(ours.out.empty());
    // Comparing with == reports only "the scenes differ" instead of printing two whole scenes.
    EXPECT_TRUE(ours.out == action.out) << "the scenes differ";
    return ours.out;
}

// SoDB must be initialised once before any scene is read. scene_ holds a reference to the last
// scene read, and TearDown releases it. read_scene overwrites scene_ without unref, so tests that
// read once per loop turn unref it and reset it to null themselves.
class TarvexConvert : public tarvex_test::TempDirTest {
  protected:
    static void SetUpTestSuite() { SoDB::init(); }
    void TearDown() override {
        if (scene_ != nullptr) scene_->unref();
    }

    // Reads a scene file with the Inventor reader; null when it cannot.
    SoSeparator *read_scene(const std::string &path) {
        SoInput input;
        if (!input.openFile(path.c_str())) return nullptr;
        // readAll returns a root separator that holds every top-level node in the file, or null on
        // a parse error. ref keeps it alive until the matching unref.
        scene_ = SoDB::readAll(&input);
        if (scene_ != nullptr) scene_->ref();
        return scene_;
    }

    SoSeparator *scene_ = nullptr;
};

// Searches depth first for the first node of exactly this type under root. The tail of the found
// path is that node; null when there is none.
template <typename Node> Node *find_first(SoNode *root) {
    SoSearchAction search;
    search.setType(Node::getClassTypeId());
    search.setInterest(SoSearchAction::FIRST);
    search.apply(root);
    return search.getPath() != nullptr ? static_cast<Node *>(search.getPath()->getTail()) : nullptr;
}

// Checks the scene converted from the six objects made above, in their written order: child 0 is
// the triangle pair, 1 the quadmesh, 2 the line, 3 the box and 4 the sphere.
void expect_every_kind_converted(SoSeparator *root) {
    ASSERT_NE(root, nullptr);
    // Polygons, quadmesh, lines, box and sphere markers; the text is skipped.
    ASSERT_EQ(root->getNumChildren(), 5);

    SoSeparator *mesh = static_cast<SoSeparator *>(root->getChild(0));
    // These nodes are found by their names in the database, not under mesh; the findChild check
    // below ties the face set to mesh.
    auto *vertices = static_cast<SoCoordinate3 *>(SoNode::getByName(SbName("Vertices")));
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->point.getNum(), 6);
    EXPECT_EQ(vertices->point[2], SbVec3f(1, 1, 0));
    auto *faces = static_cast<SoIndexedFaceSet *>(SoNode::getByName(SbName("Polygons")));
    ASSERT_NE(faces, nullptr);
    // Each face ends with -1, so two triangles of three indices give 8 entries.
    const int expected_faces[] = {0, 1, 2, -1, 3, 4, 5, -1};
    ASSERT_EQ(faces->coordIndex.getNum(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(faces->coordIndex[i], expected_faces[i]);
    auto *normals = static_cast<SoNormal *>(SoNode::getByName(SbName("Normals")));
    ASSERT_NE(normals, nullptr);
    EXPECT_EQ(normals->vector.getNum(), 6);
    // The face set must be the sixth child, at index 5, of the mesh's separator.
    EXPECT_EQ(mesh->findChild(faces), 5);

    SoQuadMesh *quad = find_first<SoQuadMesh>(root->getChild(1));
    ASSERT_NE(quad, nullptr);
    EXPECT_EQ(quad->verticesPerRow.getValue(), 3);
    EXPECT_EQ(quad->verticesPerColumn.getValue(), 2);

    SoIndexedLineSet *lines = find_first<SoIndexedLineSet>(root->getChild(2));
    ASSERT_NE(lines, nullptr);
    // Three point indices plus the closing -1.
    EXPECT_EQ(lines->coordIndex.getNum(), 4);

    SoTransform *box_place = find_first<SoTransform>(root->getChild(3));
    ASSERT_NE(box_place, nullptr);
    // The box marker was placed at (1, 2, 3) with size 2.0.
    EXPECT_EQ(box_place->translation.getValue(), SbVec3f(1, 2, 3));
    SoCube *cube = find_first<SoCube>(root->getChild(3));
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->width.getValue(), 2.0f);
    SoSphere *sphere = find_first<SoSphere>(root->getChild(4));
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->radius.getValue(), 0.5f);
}

} // namespace

TEST_F(TarvexConvert, EveryKindInBothEncodingsReadsBackThroughInventor) {
    const File_formats formats[] = {ASCII_FORMAT, BINARY_FORMAT};
    for (File_formats format : formats) {
        SCOPED_TRACE(format == ASCII_FORMAT ? "ascii" : "binary");
        std::string input = dir.file(format == ASCII_FORMAT ? "a.obj" : "b.obj");
        // Both encodings write to the same scene name, so each loop turn overwrites the previous
        // scene.
        std::string scene = dir.file("scene.iv");
        write_objects(input, format,
                      {triangle_pair(), open_quadmesh(), polyline(),
                       marker(BOX_MARKER, 1, 2, 3, 2.0), marker(SPHERE_MARKER, 0, 0, 0, 0.5),
                       text()});
        RunResult result = run_tarvex(dir, "tarvex", {input, "-out_file", scene});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "Skipping text object.\n");
        EXPECT_EQ(result.out, "");
        // The scene written to the file must equal the bytes both writers send to standard output.
        EXPECT_EQ(scene_checked_against_write_action(dir, input), tarvex_test::read_file(scene));
        expect_every_kind_converted(read_scene(scene));
        // Released here because the next loop turn's read_scene would overwrite scene_ without an
        // unref.
        scene_->unref();
        scene_ = nullptr;
    }
}

// Marker type 7 is neither a box nor a sphere. It is reported on standard error, yet the run still
// exits with 0 and keeps a group for it.
TEST_F(TarvexConvert, MarkersOfOtherTypesConvertWithoutAShape) {
    const File_formats formats[] = {ASCII_FORMAT, BINARY_FORMAT};
    for (File_formats format : formats) {
        SCOPED_TRACE(format == ASCII_FORMAT ? "ascii" : "binary");
        std::string input = dir.file(format == ASCII_FORMAT ? "a.obj" : "b.obj");
        std::string scene = dir.file(format == ASCII_FORMAT ? "a.iv" : "b.iv");
        write_objects(input, format,
                      {marker(BOX_MARKER, 1, 2, 3, 2.0), marker(SPHERE_MARKER, 0, 0, 0, 0.5),
                       marker((Marker_types)7, 4, 5, 6, 1.5)});
        RunResult result = run_tarvex(dir, "tarvex", {input, "-out_file", scene});
        EXPECT_EQ(result.status, 0);
        EXPECT_EQ(result.err, "Cannot handle marker type 7\n");
        EXPECT_EQ(scene_checked_against_write_action(dir, input), tarvex_test::read_file(scene));
        SoSeparator *root = read_scene(scene);
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->getNumChildren(), 3);
        EXPECT_NE(find_first<SoCube>(root->getChild(0)), nullptr);
        EXPECT_NE(find_first<SoSphere>(root->getChild(1)), nullptr);
        // The third group keeps its colour and place but has no shape.
        SoNode *other = root->getChild(2);
        EXPECT_EQ(find_first<SoCube>(other), nullptr);
        EXPECT_EQ(find_first<SoSphere>(other), nullptr);
        EXPECT_NE(find_first<SoBaseColor>(other), nullptr);
        SoTransform *place = find_first<SoTransform>(other);
        ASSERT_NE(place, nullptr);
        EXPECT_EQ(place->translation.getValue(), SbVec3f(4, 5, 6));
        // The group for type 7 has exactly one child fewer than the box group: the missing shape.
        EXPECT_EQ(static_cast<SoSeparator *>(other)->getNumChildren(),
                  static_cast<SoSeparator *>(root->getChild(0))->getNumChildren() - 1);
        scene_->unref();
        scene_ = nullptr;
    }
}

TEST_F(TarvexConvert, SceneGoesToStandardOutputWithoutTheLibraryNotes) {
    std::string input = dir.file("mesh.obj");
    write_objects(input, ASCII_FORMAT, {triangle_pair()});
    RunResult result = run_tarvex(dir, "tarvex", {input});
    EXPECT_EQ(result.status, 0);
    // rfind with position 0 succeeds only at the start, so this checks that the output begins with
    // the Inventor header.
    EXPECT_EQ(result.out.rfind("#Inventor V2.1 ascii", 0), 0u);
    EXPECT_EQ(scene_checked_against_write_action(dir, input), result.out);
    // Standard output is stored and read back as a file. A single child is expected: the triangle
    // pair's group.
    tarvex_test::write_file(dir.file("from_stdout.iv"), result.out);
    SoSeparator *root = read_scene(dir.file("from_stdout.iv"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNumChildren(), 1);
}

TEST_F(TarvexConvert, CompressedInputAndDefaultSuffixAreFound) {
    write_objects(dir.file("mesh.obj"), BINARY_FORMAT, {triangle_pair(), polyline()});
    // The name without its suffix finds mesh.obj.
    RunResult plain = run_tarvex(dir, "tarvex", {dir.file("mesh"), "-o", dir.file("p.iv")});
    EXPECT_EQ(plain.status, 0) << plain.err;

    // gzip replaces mesh.obj with mesh.obj.gz, so the next run finds its input only through the
    // compressed name.
    ASSERT_EQ(run_program({"gzip", dir.file("mesh.obj")}), 0);
    ASSERT_TRUE(file_exists(dir.file("mesh.obj.gz")));
    RunResult zipped = run_tarvex(dir, "tarvex", {dir.file("mesh.obj"), "-o", dir.file("z.iv")});
    EXPECT_EQ(zipped.status, 0) << zipped.err;
    // The compressed and the plain input must give identical scenes.
    EXPECT_EQ(tarvex_test::read_file(dir.file("z.iv")), tarvex_test::read_file(dir.file("p.iv")));
    EXPECT_EQ(scene_checked_against_write_action(dir, dir.file("mesh.obj")),
              tarvex_test::read_file(dir.file("p.iv")));
    SoSeparator *root = read_scene(dir.file("z.iv"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNumChildren(), 2);
}

// The model names part.obj, which holds a triangle pair. The model is skipped and its file is not
// converted, so no node named "Polygons" may appear.
TEST_F(TarvexConvert, ModelsAreSkippedWithTheirObjects) {
    write_objects(dir.file("part.obj"), ASCII_FORMAT, {triangle_pair()});
    object_struct *model = create_object(MODEL);
    initialize_model(get_model_ptr(model));
    replace_string(&get_model_ptr(model)->filename, create_string("part.obj"));
    write_objects(dir.file("scene.obj"), ASCII_FORMAT, {model, polyline()});
    RunResult result =
        run_tarvex(dir, "tarvex", {dir.file("scene.obj"), "-out_file", dir.file("s.iv")});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "Skipping model object.\n");
    // The returned scene is not used; the call only asserts that both writers agree.
    scene_checked_against_write_action(dir, dir.file("scene.obj"));
    SoSeparator *root = read_scene(dir.file("s.iv"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getNumChildren(), 1);
    EXPECT_EQ(SoNode::getByName(SbName("Polygons")), nullptr);
}

TEST_F(TarvexConvert, FailuresWriteNoSceneAndExitWithOne) {
    write_objects(dir.file("good.obj"), ASCII_FORMAT, {triangle_pair()});
    // damaged.obj ends partway through a polygon object, letter.obj starts with an object letter
    // the reader does not know, and cut.obj keeps only the first 10 bytes of a binary file.
    tarvex_test::write_file(dir.file("damaged.obj"), "P 0.3 0.3 0.4 10 1 4\n 0 0 0\n 1 0");
    tarvex_test::write_file(dir.file("letter.obj"), "W nothing");
    write_objects(dir.file("cut.obj"), BINARY_FORMAT, {triangle_pair()});
    ASSERT_EQ(truncate(dir.file("cut.obj").c_str(), 10), 0);

    struct Case {
        const char *name;
        std::vector<std::string> args;
        std::string err_start;
        std::string output; // must not exist afterwards ("" for stdout cases)
    };
    const Case cases[] = {
        {"missing input",
         {dir.file("absent.obj"), "-o", dir.file("o1.iv")},
         "Error:  could not open file \"" + dir.file("absent.obj") + "\".  ",
         dir.file("o1.iv")},
        {"truncated object",
         {dir.file("damaged.obj"), "-o", dir.file("o2.iv")},
         "",
         dir.file("o2.iv")},
        {"binary object cut short",
         {dir.file("cut.obj"), "-o", dir.file("o5.iv")},
         "",
         dir.file("o5.iv")},
        {"unknown object letter",
         {dir.file("letter.obj"), "-o", dir.file("o3.iv")},
         "Unrecognized object type in file.\n",
         dir.file("o3.iv")},
        {"output in a missing directory",
         {dir.file("good.obj"), "-o", dir.file("no/such.iv")},
         "cannot open file: " + dir.file("no/such.iv") + "\n",
         dir.file("no/such.iv")},
        {"output is a directory",
         {dir.file("good.obj"), "-o", dir.path()},
         "cannot open file: " + dir.path() + "\n",
         ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunResult result = run_tarvex(dir, "tarvex", c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_FALSE(result.err.empty());
        EXPECT_EQ(result.err.rfind(c.err_start, 0), 0u) << result.err;
        // Only a failed system call has a system message; files that end
        // early set no error number.
        if (c.err_start.find("could not open") == std::string::npos) {
            EXPECT_EQ(result.err.find("System message"), std::string::npos) << result.err;
        }
        EXPECT_EQ(result.out, "");
        if (!c.output.empty()) {
            EXPECT_FALSE(file_exists(c.output));
        }
    }
}

TEST_F(TarvexConvert, WriteErrorsAreFailures) {
    write_objects(dir.file("good.obj"), ASCII_FORMAT, {triangle_pair()});
    // /dev/full accepts the open and fails every write.
    RunResult result = run_tarvex(dir, "tarvex", {dir.file("good.obj"), "-o", "/dev/full"});
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("/dev/full"), std::string::npos);
    // The failed write must not remove the output path when that path is a device.
    EXPECT_TRUE(file_exists("/dev/full"));
}

TEST_F(TarvexConvert, AWriteCutShortLeavesNoFile) {
    // A scene larger than the stream's buffer fails while it is written, a
    // small one only when the last bytes go out at the close.
    std::vector<object_struct *> many;
    // Two hundred box markers give a scene far larger than the triangle pair's.
    for (int k = 0; k < 200; ++k)
        many.push_back(marker(BOX_MARKER, k, k, k, 1.0));
    write_objects(dir.file("large.obj"), ASCII_FORMAT, many);
    write_objects(dir.file("small.obj"), ASCII_FORMAT, {triangle_pair()});
    for (const char *name : {"large", "small"}) {
        SCOPED_TRACE(name);
        std::string output = dir.file(std::string(name) + ".iv");
        RunResult full = run_tarvex(dir, "tarvex", {dir.file(std::string(name) + ".obj")});
        const rlim_t limit = 256;
        // The scene on standard output must be longer than 512 bytes, twice the limit given to the
        // next run, so it cannot fit under that limit.
        ASSERT_GT(full.out.size(), 2 * limit);
        RunResult result =
            run_tarvex(dir, "tarvex", {dir.file(std::string(name) + ".obj"), "-o", output}, limit);
        EXPECT_EQ(result.status, 1);
        // Exactly one message naming the output, and the partly written file must be gone.
        EXPECT_EQ(result.err, "error writing file: " + output + "\n");
        EXPECT_FALSE(file_exists(output));
    }
}

TEST_F(TarvexConvert, TheProjectSampleConverts) {
    // TARVEX_SOURCE_DIR is a build-time macro; the sample lives in its data directory.
    std::string sample = std::string(TARVEX_SOURCE_DIR) + "/data/sample.obj";
    RunResult result = run_tarvex(dir, "tarvex", {sample, "-out_file", dir.file("sample.iv")});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(scene_checked_against_write_action(dir, sample),
              tarvex_test::read_file(dir.file("sample.iv")));
    SoSeparator *root = read_scene(dir.file("sample.iv"));
    ASSERT_NE(root, nullptr);
    // Sphere, torus, polylines and two markers; the model is skipped.
    EXPECT_EQ(root->getNumChildren(), 5);
}

TEST_F(TarvexConvert, EmptyObjectsAndExtremeNumbersGiveTheWriteActionsScene) {
    // Objects without points, as a file may hold them (the writer skips
    // them), and a file of only skipped kinds, whose scene is an empty root.
    tarvex_test::write_file(dir.file("empty.obj"), "L 1 0\n\n 0\n 0 1 1 1 1\n\n\n"
                                                   "P 0.3 0.3 0.4 10 1 0\n\n\n 0\n 2\n\n\n"
                                                   "Q 0.3 0.3 0.4 10 1 0 0 F F\n 0 1 1 1 1\n");
    // Only agreement between the two writers is checked here; the scene itself is not inspected.
    scene_checked_against_write_action(dir, dir.file("empty.obj"));
    write_objects(dir.file("text.obj"), ASCII_FORMAT, {text()});
    // A file of nothing but text gives a root separator with no children.
    EXPECT_EQ(scene_checked_against_write_action(dir, dir.file("text.obj")),
              "#Inventor V2.1 ascii\n\n\nSeparator {\n\n}\n");

    // Eighteen values: signed zeros, the smallest denormal, FLT_MIN and FLT_MAX, the infinities,
    // NaN, values near printing thresholds, and 16777217, which a float rounds to 16777216.
    const float extremes[] = {
        0.0f,  -0.0f, 1e-45f,      FLT_MIN, FLT_MAX, -FLT_MAX,    INFINITY,    -INFINITY,   NAN,
        1e-5f, 1e-4f, 99999999.0f, 1e8f,    0.1f,    -12.345678f, 1.19344e-9f, 16777217.0f, 7.0f};
    const int n = sizeof extremes / sizeof extremes[0];
    for (File_formats format : {ASCII_FORMAT, BINARY_FORMAT}) {
        SCOPED_TRACE(format == ASCII_FORMAT ? "ascii" : "binary");
        std::vector<object_struct *> objects;
        object_struct *object = create_object(LINES);
        lines_struct *lines = get_lines_ptr(object);
        initialize_lines(lines, make_rgba_Colour(0, 0, 0, 0));
        start_new_line(lines);
        for (int k = 0; k < n; ++k) {
            Point p;
            // Each point takes the table values at k, k+1 and k+7, wrapping at 18. For example, k
            // = 0 gives (0, -0, -INFINITY) and k = 17 gives (7, 0, INFINITY).
            fill_Point(p, extremes[k], extremes[(k + 1) % n], extremes[(k + 7) % n]);
            add_point_to_line(lines, &p);
        }
        objects.push_back(object);
        // Odd k makes a box, even k a sphere, at (v, -v, table[k+3]) with size v itself, so
        // negative, infinite and NaN sizes reach the converter. For example, k = 4 is a sphere at
        // (FLT_MAX, -FLT_MAX, -INFINITY).
        for (int k = 0; k < n; ++k)
            objects.push_back(marker(k % 2 ? BOX_MARKER : SPHERE_MARKER, extremes[k], -extremes[k],
                                     extremes[(k + 3) % n], extremes[k]));
        std::string input = dir.file(format == ASCII_FORMAT ? "x_a.obj" : "x_b.obj");
        write_objects(input, format, objects);
        std::string scene = scene_checked_against_write_action(dir, input);
        EXPECT_NE(scene.find("e+038"), std::string::npos); // FLT_MAX, or near it in ASCII
        // NaN must appear in the scene as the text "nan".
        EXPECT_NE(scene.find("nan"), std::string::npos);
    }
}

TEST_F(TarvexConvert, AnOutputThatIsTheInputIsRefusedBeforeAnythingIsWritten) {
    write_objects(dir.file("mesh.obj"), ASCII_FORMAT, {triangle_pair()});
    write_objects(dir.file("packed.obj"), BINARY_FORMAT, {polyline()});
    ASSERT_EQ(run_program({"gzip", dir.file("packed.obj")}), 0);
    ASSERT_EQ(symlink(dir.file("mesh.obj").c_str(), dir.file("link.obj").c_str()), 0);
    ASSERT_EQ(link(dir.file("mesh.obj").c_str(), dir.file("hard.obj").c_str()), 0);
    const std::string mesh = tarvex_test::read_file(dir.file("mesh.obj"));
    const std::string packed = tarvex_test::read_file(dir.file("packed.obj.gz"));

    struct Case {
        const char *name;
        std::string input, output, stored; // stored: the input file as it must stay
        // A reference to mesh or packed, both of which outlive the cases array.
        const std::string &contents;
    };
    const Case cases[] = {
        {"the same name", dir.file("mesh.obj"), dir.file("mesh.obj"), dir.file("mesh.obj"), mesh},
        {"a symbolic link", dir.file("mesh.obj"), dir.file("link.obj"), dir.file("mesh.obj"), mesh},
        {"the input through a link", dir.file("link.obj"), dir.file("mesh.obj"),
         dir.file("mesh.obj"), mesh},
        {"a hard link", dir.file("mesh.obj"), dir.file("hard.obj"), dir.file("mesh.obj"), mesh},
        {"the default suffix", dir.file("mesh"), dir.file("mesh.obj"), dir.file("mesh.obj"), mesh},
        {"the compressed file read", dir.file("packed.obj"), dir.file("packed.obj.gz"),
         dir.file("packed.obj.gz"), packed},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        tarvex_test::write_file(c.stored, c.contents); // as it was before any earlier case
        RunResult result = run_tarvex(dir, "tarvex", {c.input, "-out_file", c.output});
        EXPECT_EQ(result.status, 1);
        // Exactly one line of error text, and the stored input file must be unchanged.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_NE(result.err.find("is the input file"), std::string::npos) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(tarvex_test::read_file(c.stored) == c.contents) << "the input was changed";
    }
    // Another file of the same contents is no reason to refuse.
    tarvex_test::write_file(dir.file("copy.obj"), mesh);
    RunResult other = run_tarvex(dir, "tarvex",
                                 {dir.file("mesh.obj"), "-o", dir.file("copy.obj"), "-format", "iv"});
    EXPECT_EQ(other.status, 0) << other.err;
    EXPECT_EQ(tarvex_test::read_file(dir.file("copy.obj")).rfind("#Inventor V2.1 ascii", 0), 0u);
}

TEST_F(TarvexConvert, OnlyRegularFilesAndStreamsAreInputs) {
    ASSERT_EQ(mkdir(dir.file("folder").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.file("plain").c_str(), 0700), 0);
    RunResult folder = run_tarvex(dir, "tarvex", {dir.file("folder"), "-o", dir.file("f.iv")});
    EXPECT_EQ(folder.status, 1);
    // The refusal must quote the directory's name, and no output may be created.
    EXPECT_NE(folder.err.find("\"" + dir.file("folder") + "\""), std::string::npos) << folder.err;
    EXPECT_FALSE(file_exists(dir.file("f.iv")));
    // A directory found through the default suffix is refused the same way.
    ASSERT_EQ(mkdir(dir.file("plain.obj").c_str(), 0700), 0);
    // With "plain" removed, that name can only reach the directory plain.obj through the default
    // suffix.
    ASSERT_EQ(rmdir(dir.file("plain").c_str()), 0);
    RunResult suffixed = run_tarvex(dir, "tarvex", {dir.file("plain")});
    EXPECT_EQ(suffixed.status, 1);
    EXPECT_NE(suffixed.err.find(dir.file("plain.obj")), std::string::npos) << suffixed.err;
    EXPECT_EQ(suffixed.out, "");

    // An empty file, and an empty stream, are empty scenes.
    const std::string empty_scene = "#Inventor V2.1 ascii\n\n\nSeparator {\n\n}\n";
    tarvex_test::write_file(dir.file("empty.obj"), "");
    EXPECT_EQ(scene_checked_against_write_action(dir, dir.file("empty.obj")), empty_scene);
    // /dev/null is a device that reads as empty, so it must convert to the same empty scene as an
    // empty file.
    RunResult stream = run_tarvex(dir, "tarvex", {"/dev/null"});
    EXPECT_EQ(stream.status, 0) << stream.err;
    EXPECT_EQ(stream.out, empty_scene);
}
