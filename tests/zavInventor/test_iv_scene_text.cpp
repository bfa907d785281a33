// Our scene writer against the Inventor write action: for every scene the
// converters make, and for the node and field states around them, the two
// texts must be identical byte for byte; scenes the writer does not know
// must be refused before anything is written.

#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoCone.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedFaceSet.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoNormal.h>
#include <Inventor/nodes/SoNormalBinding.h>
#include <Inventor/nodes/SoQuadMesh.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <zavInventor.h>

namespace {

// Reads the whole file from its start in 64 KiB chunks; the rewind is needed because each writer
// leaves the position at the end of what it wrote.
std::string file_text(FILE *file) {
    std::string text;
    rewind(file);
    char buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, got);
    return text;
}

// The reference text. A failed write is flagged by EXPECT_TRUE, yet whatever was written is still
// returned, so the text comparison also reports.
std::string action_text(SoNode *root) {
    FILE *file = tmpfile();
    EXPECT_TRUE(write_iv_scene_with_action(root, file));
    std::string text = file_text(file);
    fclose(file);
    return text;
}

// Our writer's status together with its output, so a refused scene can also be checked for having
// written nothing.
struct OurText {
    Iv_text_status status;
    std::string text;
};

// Each writer gets its own temporary file, so neither sees the other's output.
OurText our_text(SoNode *root) {
    FILE *file = tmpfile();
    Iv_text_status status = write_iv_scene_text(root, file);
    std::string text = file_text(file);
    fclose(file);
    return {status, text};
}

// Both writers on the scene; root is released afterwards.
void expect_same_text(SoNode *root) {
    // The ref holds the root across both writes; when nothing else holds it, the closing unref
    // frees the scene built for the case.
    root->ref();
    OurText ours = our_text(root);
    std::string expected = action_text(root);
    // Status and bytes are checked separately, so a text mismatch shows even when the status is
    // right.
    EXPECT_EQ(ours.status, IV_TEXT_WRITTEN);
    EXPECT_EQ(ours.text, expected);
    root->unref();
}

// Both the query and the writer must refuse, and the file must stay empty, so refusal has to come
// before any output.
void expect_refused(SoNode *root) {
    root->ref();
    EXPECT_FALSE(iv_scene_text_known(root));
    OurText ours = our_text(root);
    EXPECT_EQ(ours.status, IV_TEXT_UNKNOWN);
    EXPECT_EQ(ours.text, "") << "nothing is written for a scene the writer does not know";
    root->unref();
}

// Values at every edge of the float text: signed zeros, subnormals, the
// largest floats, non-finite values, and those at the change to and from
// the exponent form.
const float extreme_values[] = {
    0.0f, -0.0f,       1e-45f,      FLT_MIN,       FLT_MAX,     -FLT_MAX,    INFINITY, -INFINITY,
    NAN,  -NAN,        1e-5f,       9.9999997e-5f, 1e-4f,       99999999.0f, 1e8f,     123456789.f,
    0.1f, 1.0f / 3.0f, -12.345678f, 16777217.0f,   1.19344e-9f, 65504.0f,    -7.0f,    0.5f};
// The array holds 24 values; the tests index it modulo this count, so each value lands in several
// positions.
const int n_extreme = sizeof extreme_values / sizeof extreme_values[0];

// Owns the objects a scene is made from.
class Objects {
  public:
    // The list owns every added object, including those of kinds the converter skips.
    ~Objects() { delete_object_list(n_, list_); }
    object_struct *add(Object_types type) {
        object_struct *object = create_object(type);
        add_object_to_list(&n_, &list_, object);
        return object;
    }
    // The objects stay alive until the Objects instance goes away, which in the main test is the
    // end of each case.
    SoSeparator *convert() { return zav_objects_to_iv(n_, list_); }

  private:
    int n_ = 0;
    object_struct **list_ = nullptr;
};

// A new line starts at every third point, so 7 points make lines of 3, 3 and 1, and 10 points make
// lines of 3, 3, 3 and 1; point k is (k, k/2, -k).
void add_lines(Objects &objects, Colour_flags flag, int n_points) {
    lines_struct *lines = get_lines_ptr(objects.add(LINES));
    initialize_lines(lines, make_rgba_Colour(10, 20, 30, 255));
    for (int k = 0; k < n_points; ++k) {
        if (k % 3 == 0) start_new_line(lines);
        Point p;
        fill_Point(p, k, k * 0.5, -k);
        add_point_to_line(lines, &p);
    }
    if (flag == PER_VERTEX_COLOURS) {
        lines->colour_flag = PER_VERTEX_COLOURS;
        // At least one colour is allocated, so REALLOC is never asked for zero colours when there
        // are no points.
        REALLOC(lines->colours, lines->n_points > 0 ? lines->n_points : 1);
        for (int v = 0; v < lines->n_points; ++v)
            lines->colours[v] = make_rgba_Colour(v * 37 % 256, v % 256, 255 - v % 256, 255);
    } else {
        // Other flags are only set; the colour array stays as initialize_lines left it.
        lines->colour_flag = flag;
    }
}

// A sphere centred at (1, 2, 3) with radii 5, 6 and 7, built from n_triangles triangles.
void add_sphere(Objects &objects, int n_triangles, bool normals, bool vertex_colours) {
    polygons_struct *sphere = get_polygons_ptr(objects.add(POLYGONS));
    Point centre;
    fill_Point(centre, 1, 2, 3);
    create_tetrahedral_sphere(&centre, 5.0, 6.0, 7.0, n_triangles, sphere);
    if (normals)
        compute_polygon_normals(sphere);
    else if (sphere->normals != nullptr)
        FREE(sphere->normals);
    if (vertex_colours) {
        sphere->colour_flag = PER_VERTEX_COLOURS;
        // One colour per point, so the colours line up with the vertex list.
        REALLOC(sphere->colours, sphere->n_points);
        for (int v = 0; v < sphere->n_points; ++v)
            sphere->colours[v] = make_rgba_Colour(v % 256, 255 - v % 256, (v * 7) % 256, 255);
    }
}

// Fills an m by n grid, where point (i, j) is (j*1.25, -0.75i, i*j) with normal +z, and sets the
// closure flags afterwards; zero rows or columns give a mesh with no points.
void add_quadmesh(Objects &objects, int m, int n, BOOLEAN m_closed, BOOLEAN n_closed) {
    quadmesh_struct *quadmesh = get_quadmesh_ptr(objects.add(QUADMESH));
    initialize_quadmesh(quadmesh, make_rgba_Colour(0, 128, 255, 255), nullptr, m, n);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            Point p;
            Vector normal;
            fill_Point(p, j * 1.25, i * -0.75, i * j);
            fill_Vector(normal, 0, 0, 1);
            set_quadmesh_point(quadmesh, i, j, &p, &normal);
        }
    quadmesh->m_closed = m_closed;
    quadmesh->n_closed = n_closed;
}

// The type is cast without a check, so values outside the enumeration reach the converter as
// given.
void add_marker(Objects &objects, int type, Real size, Point position) {
    marker_struct *marker = get_marker_ptr(objects.add(MARKER));
    initialize_marker(marker, (Marker_types)type, make_rgba_Colour(255, 255, 0, 255));
    marker->position = position;
    marker->size = size;
}

// Takes floats, so every coordinate given through this helper passes through float precision
// first.
Point point(float x, float y, float z) {
    Point p;
    fill_Point(p, x, y, z);
    return p;
}

class IvSceneText : public ::testing::Test {
  protected:
    // Runs once before the suite's first test, ahead of creating any node.
    static void SetUpTestSuite() { SoDB::init(); }
};

} // namespace

// Each case builds objects and converts them, and our text must match the write action's;
// SCOPED_TRACE names the failing case.
TEST_F(IvSceneText, EveryConvertedKindIsWrittenAsTheWriteActionWritesIt) {
    struct Case {
        const char *name;
        std::function<void(Objects &)> build;
    };
    const Case cases[] = {
        {"no objects", [](Objects &) {}},
        {"one-colour lines", [](Objects &o) { add_lines(o, ONE_COLOUR, 7); }},
        {"per-vertex lines", [](Objects &o) { add_lines(o, PER_VERTEX_COLOURS, 10); }},
        {"per-item lines keep default colours",
         [](Objects &o) { add_lines(o, PER_ITEM_COLOURS, 4); }},
        {"empty lines", [](Objects &o) { add_lines(o, ONE_COLOUR, 0); }},
        {"empty per-vertex lines", [](Objects &o) { add_lines(o, PER_VERTEX_COLOURS, 0); }},
        {"sphere with normals and vertex colours",
         [](Objects &o) { add_sphere(o, 320, true, true); }},
        {"sphere without normals", [](Objects &o) { add_sphere(o, 20, false, false); }},
        {"empty polygons",
         [](Objects &o) {
             // A polygons object with no points.
             initialize_polygons(get_polygons_ptr(o.add(POLYGONS)), make_rgba_Colour(1, 2, 3, 255),
                                 nullptr);
         }},
        {"open quadmesh", [](Objects &o) { add_quadmesh(o, 3, 4, FALSE, FALSE); }},
        {"closed quadmesh", [](Objects &o) { add_quadmesh(o, 3, 4, TRUE, TRUE); }},
        {"quadmesh of one row", [](Objects &o) { add_quadmesh(o, 1, 5, FALSE, TRUE); }},
        {"empty quadmeshes",
         [](Objects &o) {
             // A 0 by 0 mesh and a 0 by 3 mesh, the second one closed both ways.
             add_quadmesh(o, 0, 0, FALSE, FALSE);
             add_quadmesh(o, 0, 3, TRUE, TRUE);
         }},
        {"markers of every type",
         [](Objects &o) {
             add_marker(o, BOX_MARKER, 2.0, point(1, 2, 3));
             add_marker(o, SPHERE_MARKER, 0.5, point(-1, 0, 1e-7f));
             // Types of other programs: a group without a shape.
             add_marker(o, 7, 1.0, point(0, 0, 0));
             add_marker(o, -3, 1.0, point(4, 5, 6));
             add_marker(o, INT32_MAX, 1.0, point(-4, -5, -6));
         }},
        {"skipped kinds between the others",
         [](Objects &o) {
             // The TEXT, PIXELS and MODEL objects stay as create_object made them and sit between
             // converted kinds, so skipping them must not disturb the text around them.
             o.add(TEXT);
             add_lines(o, ONE_COLOUR, 3);
             o.add(PIXELS);
             o.add(MODEL);
             add_marker(o, BOX_MARKER, 1.0, point(0, 0, 0));
         }},
        {"extreme numbers",
         [](Objects &o) {
             lines_struct *lines = get_lines_ptr(o.add(LINES));
             initialize_lines(lines, make_rgba_Colour(0, 0, 0, 0));
             start_new_line(lines);
             // Point k takes the values at k, k+1 and k+5 modulo 24, so across the 24 points each
             // value appears once as x, once as y and once as z.
             for (int k = 0; k < n_extreme; ++k) {
                 Point p = point(extreme_values[k], extreme_values[(k + 1) % n_extreme],
                                 extreme_values[(k + 5) % n_extreme]);
                 add_point_to_line(lines, &p);
             }
             // Even k gives a sphere marker and odd k a box; for example k = 0 gives a sphere of
             // size 0.0 at (FLT_MIN, -0.0, 0).
             for (int k = 0; k < n_extreme; ++k)
                 add_marker(o, k % 2 ? BOX_MARKER : SPHERE_MARKER, extreme_values[k],
                            point(extreme_values[(k + 3) % n_extreme], -extreme_values[k], 0));
             add_marker(o, SPHERE_MARKER, -1e-300, point(0, 0, 0)); // below a float
         }},
        {"every colour component",
         [](Objects &o) {
             lines_struct *lines = get_lines_ptr(o.add(LINES));
             initialize_lines(lines, make_rgba_Colour(0, 0, 0, 255));
             start_new_line(lines);
             // 256 points along x, one for each colour.
             for (int k = 0; k < 256; ++k) {
                 Point p = point(k, 0, 0);
                 add_point_to_line(lines, &p);
             }
             lines->colour_flag = PER_VERTEX_COLOURS;
             REALLOC(lines->colours, 256);
             // Every component takes all 256 values: red is k, green 255-k, alpha k, and blue 3k
             // mod 256, since 3 shares no factor with 256; for example k = 100 gives blue 44.
             for (int k = 0; k < 256; ++k)
                 lines->colours[k] = make_rgba_Colour(k, 255 - k, k * 3 % 256, k);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Objects objects;
        c.build(objects);
        // Only convert runs under the capture, and the captured text is discarded.
        testing::internal::CaptureStderr(); // the converters' notes
        SoSeparator *root = objects.convert();
        testing::internal::GetCapturedStderr();
        expect_same_text(root);
    }
}

// The scene is built directly from nodes, without the converters.
TEST_F(IvSceneText, ListLengthsAroundTheLineBreaks) {
    // Index and point lists of every length around the breaks of 8 ints
    // and of one vector a line.
    for (int n : {0, 1, 2, 7, 8, 9, 15, 16, 17, 33}) {
        SCOPED_TRACE(n);
        SoSeparator *group = new SoSeparator;
        SoCoordinate3 *coordinates = new SoCoordinate3;
        SoIndexedFaceSet *faces = new SoIndexedFaceSet;
        SoNormal *normals = new SoNormal;
        SoBaseColor *colours = new SoBaseColor;
        // setNum fixes each list's length first, so n = 0 writes empty lists.
        coordinates->point.setNum(n);
        normals->vector.setNum(n);
        colours->rgb.setNum(n);
        faces->coordIndex.setNum(n);
        for (int i = 0; i < n; ++i) {
            coordinates->point.set1Value(i, SbVec3f(i, -i, 0.5f * i));
            normals->vector.set1Value(i, SbVec3f(0, 0, 1));
            colours->rgb.set1Value(i, SbColor(i / 40.0f, 1, 0));
            // Every fourth index is -1; the others, i*1000003, vary in digit count. For example n
            // = 9 gives 0, 1000003, 2000006, -1, 4000012, 5000015, 6000018, -1, 8000024.
            faces->coordIndex.set1Value(i, i % 4 == 3 ? -1 : i * 1000003);
        }
        group->addChild(colours);
        group->addChild(normals);
        group->addChild(coordinates);
        group->addChild(faces);
        expect_same_text(group);
    }
}

TEST_F(IvSceneText, NamesAreWrittenAsTheWriteActionWritesThem) {
    // The names include spaces, a leading digit, punctuation, braces, non-ASCII bytes, the
    // keywords DEF and USE, a quote, a tab and the empty name.
    const char *names[] = {"Vertices",          "a b", "1abc", "_x",  "a+b", "a{b}",
                           "\xc3\xa9t\xc3\xa9", "a.b", "a-b",  "DEF", "USE", "x\"y",
                           "tab\there",         ""};
    SoSeparator *root = new SoSeparator;
    // stderr is captured across the setName calls and then discarded.
    testing::internal::CaptureStderr(); // notes about names Inventor changes
    for (const char *name : names) {
        SoSeparator *group = new SoSeparator;
        // The group and its sphere share each name.
        group->setName(SbName(name));
        SoSphere *sphere = new SoSphere;
        sphere->setName(SbName(name));
        group->addChild(sphere);
        root->addChild(group);
    }
    // Several nodes of one name, as several meshes give.
    for (int i = 0; i < 3; ++i) {
        SoCube *cube = new SoCube;
        cube->setName("Polygons");
        root->addChild(cube);
    }
    testing::internal::GetCapturedStderr();
    expect_same_text(root);
}

TEST_F(IvSceneText, EveryEnumValueAndSetDefaultIsWrittenAsTheWriteActionWritesIt) {
    SoSeparator *root = new SoSeparator;
    SoMaterialBinding *material_probe = new SoMaterialBinding;
    SoNormalBinding *normal_probe = new SoNormalBinding;
    material_probe->ref();
    normal_probe->ref();
    // getEnum fills name for each index, but only the returned value is used.
    SbName name;
    // The probes are never added to root; they only list their field's enum values, and one
    // binding node is added per value.
    for (int i = 0; i < material_probe->value.getNumEnums(); ++i) {
        SoMaterialBinding *binding = new SoMaterialBinding;
        binding->value = material_probe->value.getEnum(i, name);
        root->addChild(binding);
    }
    for (int i = 0; i < normal_probe->value.getNumEnums(); ++i) {
        SoNormalBinding *binding = new SoNormalBinding;
        binding->value = normal_probe->value.getEnum(i, name);
        root->addChild(binding);
    }
    // Each probe's count drops to zero here, which frees it.
    material_probe->unref();
    normal_probe->unref();
    // Fields set to their default values are written all the same, and a
    // separator's own fields when set.
    SoSphere *sphere = new SoSphere;
    sphere->radius = 1.0f;
    root->addChild(sphere);
    SoSeparator *caching = new SoSeparator;
    caching->renderCaching = SoSeparator::OFF;
    caching->pickCulling = SoSeparator::ON;
    root->addChild(caching);
    SoTransform *transform = new SoTransform;
    // translation is set to zero, and center mixes a tiny value with a huge one.
    transform->translation = SbVec3f(0, 0, 0);
    transform->scaleFactor = SbVec3f(2, 2, 2);
    transform->center = SbVec3f(-1, 1e-30f, 1e30f);
    root->addChild(transform);
    SoQuadMesh *mesh = new SoQuadMesh;
    // A negative startIndex.
    mesh->startIndex = -5;
    root->addChild(mesh);
    expect_same_text(root);
}

// Each case builds a scene with one feature the writer refuses, and expect_refused releases that
// scene afterwards.
TEST_F(IvSceneText, ScenesItDoesNotKnowAreRefusedUnwritten) {
    struct Case {
        const char *name;
        std::function<SoNode *()> build;
    };
    const Case cases[] = {
        {"a node type of no converter",
         [] {
             SoSeparator *root = new SoSeparator;
             root->addChild(new SoCone);
             return root;
         }},
        {"a plain group", [] { return new SoGroup; }},
        {"a node reached twice",
         [] {
             SoSeparator *root = new SoSeparator;
             SoSphere *sphere = new SoSphere;
             root->addChild(sphere);
             // The same sphere is added as a child twice.
             root->addChild(sphere);
             return root;
         }},
        {"an ignored field",
         [] {
             SoCube *cube = new SoCube;
             cube->width.setIgnored(TRUE);
             return cube;
         }},
        {"a connected field",
         [] {
             SoSeparator *root = new SoSeparator;
             SoCube *cube = new SoCube;
             SoSphere *sphere = new SoSphere;
             cube->width.connectFrom(&sphere->radius);
             root->addChild(sphere);
             root->addChild(cube);
             return root;
         }},
        {"a field type it does not write",
         [] {
             SoTransform *transform = new SoTransform;
             transform->rotation = SbRotation(SbVec3f(0, 0, 1), 0.5f);
             return transform;
         }},
        {"an enum value without a name",
         [] {
             SoMaterialBinding *binding = new SoMaterialBinding;
             // 99 is not among the field's enum values.
             binding->value = 99;
             return binding;
         }},
        {"an override flag",
         [] {
             SoSphere *sphere = new SoSphere;
             sphere->setOverride(TRUE);
             return sphere;
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SoNode *root = c.build();
        expect_refused(root);
    }
    // What the converters make is known.
    Objects objects;
    // Scenes the converters produce must pass the query.
    add_sphere(objects, 20, true, false);
    SoSeparator *root = objects.convert();
    root->ref();
    EXPECT_TRUE(iv_scene_text_known(root));
    root->unref();
}

// /dev/full can be opened but fails every write with ENOSPC, so both writers must report failure.
TEST_F(IvSceneText, FailedWritesAreReported) {
    FILE *full = fopen("/dev/full", "w");
    // GTEST_SKIP ends the test where the device does not exist.
    if (full == nullptr) GTEST_SKIP() << "no /dev/full";
    Objects objects;
    // 1280 triangles with normals and vertex colours give a long text.
    add_sphere(objects, 1280, true, true);
    SoSeparator *root = objects.convert();
    root->ref();
    EXPECT_EQ(write_iv_scene_text(root, full), IV_TEXT_FAILED);
    // clearerr resets the stream's error flag, so the write action's failure comes from its own
    // writes and not from the flag our writer left.
    clearerr(full);
    EXPECT_FALSE(write_iv_scene_with_action(root, full));
    root->unref();
    fclose(full);
}
