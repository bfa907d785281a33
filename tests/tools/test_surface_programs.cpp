// End-to-end tests of vornsurface and vornsample: run as child processes on
// volumes and object files the project's writers make, their outputs read
// back by the project's readers (and, for coloured meshes, converted by
// tarvex and read by Inventor).

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoMaterialBinding.h>
#include <Inventor/nodes/SoSeparator.h>

#include <zavmeshio.h>
#include <zavpl.h>

#include "test_helpers.h"

// Runs vornsurface, vornsample and the converter as child processes that inherit this process's
// environment through environ, then checks what they leave behind. Each test writes its own inputs
// into the fixture's temporary directory: 24-voxel volumes from write_volume and tetrahedral
// spheres from write_sphere. run captures each child's status and both output streams through
// files in that same directory. Outputs are read back with the project's graphics and GIFTI
// readers through Objects and read_values, and coloured meshes are also converted and read by
// Inventor. Every refusal test expects the same outcome: status 1, exactly one newline on standard
// error, and no output file afterwards.
extern char **environ;

namespace {

// Outcome of one child run; status stays -1 unless the child exited normally, so a child killed by
// a signal never passes as status 0 or 1.
struct RunResult {
    int status = -1;
    std::string out, err;
};

// Spawns program with args, with stdin from /dev/null and stdout and stderr redirected into files
// named stdout and stderr in dir, waits for it, and returns both streams read back. posix_spawn
// does no PATH search, so program must be a path. Each run truncates both files, so the result
// holds only this run's output. A spawn failure is recorded as a test failure and leaves status at
// -1.
RunResult run(const tarvex_test::TempDir &dir, const char *program, std::vector<std::string> args) {
    std::vector<std::string> words{program};
    words.insert(words.end(), args.begin(), args.end());
    // argv points into the strings held by words, so words must outlive the posix_spawn call; the
    // list ends with the null pointer that argv requires.
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    const std::string out = dir.file("stdout"), err = dir.file("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    RunResult result;
    pid_t pid;
    if (posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) == 0) {
        int status;
        // WEXITSTATUS is only meaningful after WIFEXITED, which is why a signalled child keeps the
        // default -1.
        if (waitpid(pid, &status, 0) == pid && WIFEXITED(status))
            result.status = WEXITSTATUS(status);
    } else {
        ADD_FAILURE() << "cannot run " << program;
    }
    posix_spawn_file_actions_destroy(&actions);
    result.out = tarvex_test::read_file(out);
    result.err = tarvex_test::read_file(err);
    return result;
}

// True when anything exists at the path, whatever its type or permissions.
bool exists(const std::string &path) {
    return access(path.c_str(), F_OK) == 0;
}

// A 24-voxel cube of 1 mm voxels, voxel (12, 12, 12) at the world origin,
// holding f(x, y, z), written as stored type `type`.
void write_volume(const std::string &path, nc_type type,
                  const std::function<Real(Real, Real, Real)> &f) {
    // Three dimensions with the signed flag FALSE; byte volumes are given voxel range 0 to 255,
    // other types 0 to 0.
    Volume volume = create_volume(3, nullptr, type, FALSE, 0.0, type == NC_BYTE ? 255.0 : 0.0);
    int sizes[3] = {24, 24, 24};
    set_volume_sizes(volume, sizes);
    // Starts of -12 with 1 mm voxels put index 0 at -12, index 12 at 0 and index 23 at +11 on
    // every axis, matching the index - 12 offsets passed to f below.
    Real starts[3] = {-12.0, -12.0, -12.0};
    set_volume_starts(volume, starts);
    ASSERT_EQ(alloc_volume_data(volume), OK);
    // Sets the real range equal to the voxel range, so the label values 0, 1 and 2 written below
    // come back as whole numbers.
    if (type == NC_BYTE) set_volume_real_range(volume, 0.0, 255.0);
    // The first index is passed as z and the last as x, so each voxel gets f(k - 12, j - 12, i -
    // 12).
    for (int i = 0; i < 24; ++i)
        for (int j = 0; j < 24; ++j)
            for (int k = 0; k < 24; ++k)
                set_volume_real_value(volume, i, j, k, 0, 0, f(k - 12.0, j - 12.0, i - 12.0));
    ASSERT_EQ(output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, "test\n", nullptr), OK);
    delete_volume(volume);
}

// Positive inside a radius-8 ball about the origin and falling by 1 per mm outward, so level L
// gives a sphere of radius 8 - L: level 2 gives 6. The grid corner (-12, -12, -12) holds the
// minimum, 8 - sqrt(432), about -12.78.
Real ball(Real x, Real y, Real z) {
    return 8.0 - std::sqrt(x * x + y * y + z * z);
}

// Label 1 fills a radius-3.5 ball centred at x = -4, label 2 a radius-3 ball at x = 5, and 0 is
// everywhere else; the centres are 9 mm apart against radii summing to 6.5, so the balls stay
// separate.
Real two_labels(Real x, Real y, Real z) {
    Real a = std::sqrt((x + 4) * (x + 4) + y * y + z * z),
         b = std::sqrt((x - 5) * (x - 5) + y * y + z * z);
    return a <= 3.5 ? 1.0 : b <= 3.0 ? 2.0 : 0.0;
}

// Reads every object of a graphics file and frees the list on destruction; a failed read is
// recorded as a failure but does not stop the test.
struct Objects {
    int n = 0;
    object_struct **list = nullptr;
    explicit Objects(const std::string &path) {
        File_formats format;
        EXPECT_EQ(input_graphics_file(path.c_str(), &format, &n, &list), OK);
    }
    ~Objects() { delete_object_list(n, list); }
    // Assumes that object i exists and is a polygon mesh; there is no index or type check.
    polygons_struct *polygons(int i) const { return get_polygons_ptr(list[i]); }
};

// Writes one tetrahedral sphere about (0.3, -0.2, 0.1) as an ASCII object file. The between test
// pairs point p of two such spheres that differ only in radius.
void write_sphere(const std::string &path, Real radius, int n_triangles = 320) {
    object_struct *sphere = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 0.3, -0.2, 0.1);
    create_tetrahedral_sphere(&centre, radius, radius, radius, n_triangles,
                              get_polygons_ptr(sphere));
    ASSERT_EQ(output_graphics_file(path.c_str(), ASCII_FORMAT, 1, &sphere), OK);
    delete_object(sphere);
}

// Turns a whitespace-separated text table into one row per line. The literal nan becomes NaN,
// other fields go through strtod, which yields 0 for an unparsable field, and an empty line gives
// an empty row.
std::vector<std::vector<double>> read_values(const std::string &path) {
    std::vector<std::vector<double>> rows;
    std::istringstream in(tarvex_test::read_file(path));
    in.imbue(std::locale::classic());
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::vector<double> row;
        std::string field;
        while (fields >> field)
            row.push_back(field == "nan" ? NAN : std::strtod(field.c_str(), nullptr));
        rows.push_back(row);
    }
    return rows;
}

// Fixture supplying dir, the temporary directory that every test writes into.
class SurfacePrograms : public tarvex_test::TempDirTest {};

} // namespace

TEST_F(SurfacePrograms, VornsurfaceDrawsAnIsosurfaceAndLabelSurfaces) {
    const std::string blob = dir.file("blob.vrn"), labels = dir.file("labels.vrn");
    write_volume(blob, NC_FLOAT, ball);
    write_volume(labels, NC_BYTE, two_labels);

    // The +2 form checks that a leading plus sign is accepted. The ball function turns level 2
    // into a sphere of radius 6, which the loop checks within 0.05 mm, along with normals that
    // point outward (positive dot product with the position).
    RunResult level = run(dir, VORNSURFACE_PROGRAM, {blob, dir.file("ball.obj"), "-level", "+2"});
    ASSERT_EQ(level.status, 0) << level.err;
    EXPECT_EQ(level.err, "");
    {
        Objects ball_mesh(dir.file("ball.obj"));
        ASSERT_EQ(ball_mesh.n, 1);
        polygons_struct *p = ball_mesh.polygons(0);
        for (int i = 0; i < p->n_points; ++i) {
            const float *q = p->points[i].coords;
            Real r = std::sqrt(q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
            ASSERT_NEAR(r, 6.0, 0.05);
            ASSERT_GT(p->normals[i].coords[0] * q[0] + p->normals[i].coords[1] * q[1] +
                          p->normals[i].coords[2] * q[2],
                      0.0);
        }
    }

    // -labels writes one mesh per non-zero label, here two; smoothing with -smooth 3 must leave
    // label 1's ball in one piece.
    RunResult each = run(dir, VORNSURFACE_PROGRAM,
                         {labels, dir.file("each.obj"), "-labels", "-smooth", "3", "-ascii"});
    ASSERT_EQ(each.status, 0) << each.err;
    Objects each_mesh(dir.file("each.obj"));
    ASSERT_EQ(each_mesh.n, 2);
    EXPECT_EQ(count_polygons_pieces(each_mesh.polygons(0)), 1);
    // The first (label 1) is the larger ball, on the negative x side.
    EXPECT_LT(each_mesh.polygons(0)->points[0].coords[0], 0.0f);
    // Label 1's ball has radius 3.5 against 3 for label 2, so its mesh has more polygons.
    EXPECT_GT(each_mesh.polygons(0)->n_items, each_mesh.polygons(1)->n_items);

    // Two -label options merge both labels into one mesh made of two separate pieces.
    RunResult set =
        run(dir, VORNSURFACE_PROGRAM, {labels, dir.file("set.obj"), "-label", "1", "-label", "2"});
    ASSERT_EQ(set.status, 0) << set.err;
    Objects set_mesh(dir.file("set.obj"));
    ASSERT_EQ(set_mesh.n, 1);
    EXPECT_EQ(count_polygons_pieces(set_mesh.polygons(0)), 2);

    // -largest keeps only the bigger piece, whose polygon count must match label 1's own mesh from
    // the -labels run.
    RunResult largest =
        run(dir, VORNSURFACE_PROGRAM,
            {labels, dir.file("largest.obj"), "-label", "1", "-label", "2", "-largest"});
    ASSERT_EQ(largest.status, 0) << largest.err;
    Objects largest_mesh(dir.file("largest.obj"));
    EXPECT_EQ(largest_mesh.polygons(0)->n_items, each_mesh.polygons(0)->n_items);
}

// Every refusal: one line on standard error, status 1, no output file, and
// an output file of that name from before left as it was.
TEST_F(SurfacePrograms, VornsurfaceRefusesWithOneLineAndWritesNothing) {
    const std::string blob = dir.file("blob.vrn"), labels = dir.file("labels.vrn");
    write_volume(blob, NC_FLOAT, ball);
    write_volume(labels, NC_BYTE, two_labels);
    // Text that is not a volume, to reach the volume reader's failure path.
    tarvex_test::write_file(dir.file("text.vrn"), "not a volume\n");
    const std::string out = dir.file("out.obj"), kept = dir.file("kept.obj");
    // A file that already exists, checked at the end: the level-30 case names it as the output and
    // must leave it untouched.
    tarvex_test::write_file(kept, "old contents\n");
    // Each case pairs arguments with a fragment that standard error must contain. The -20 case
    // expects the volume's minimum, about -12.78 for the ball, in its message, and +-2 and a
    // missing value must both be refused as not finite numbers.
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{blob, out, "-level", "9"}, "no surface at level 9 in"},
        {{blob, out, "-level", "-20"}, "values run from -12.78"},
        {{labels, out, "-label", "7"}, "carries label 7"},
        {{labels, out, "-label", "1", "-label", "7", "-label", "9"}, "carries label 7, 9"},
        {{blob, out}, "give one of -level, -label or -labels"},
        {{blob, out, "-level", "2", "-labels"}, "give one of"},
        {{blob, blob, "-level", "2"}, "will not write over the input file"},
        {{dir.file("absent.vrn"), out, "-level", "2"}, "cannot read the volume file"},
        {{dir.file("text.vrn"), out, "-level", "2"}, "cannot read the volume file"},
        {{blob, kept, "-level", "30"}, "no surface at level 30"},
        {{labels, out, "-labels", "-below"}, "-below goes with -level"},
        {{blob, out, "-level", "2", "-smooth", "x"}, "-smooth needs a whole number"},
        {{blob, out, "-level", "nan"}, "-level needs a finite number, not \"nan\""},
        {{blob, out, "-level", "-inf"}, "-level needs a finite number, not \"-inf\""},
        {{blob, out, "-level", "2x"}, "-level needs a finite number, not \"2x\""},
        {{blob, out, "-level", "+-2"}, "-level needs a finite number"},
        {{blob, out, "-level"}, "-level needs a finite number, not \"\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run(dir, VORNSURFACE_PROGRAM, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        // Exactly one newline, so the refusal is a single line with nothing else printed.
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_EQ(result.out, "");
        // Checked after every case, so no earlier refusal may have left out.obj behind either.
        EXPECT_FALSE(exists(out));
    }
    EXPECT_EQ(tarvex_test::read_file(kept), "old contents\n");
}

TEST_F(SurfacePrograms, VornsampleWritesValuesPerPoint) {
    const std::string ramp = dir.file("ramp.vrn"), sphere = dir.file("sphere.obj"),
                      outer = dir.file("outer.obj");
    // A linear ramp 2x - y + z/2, so the value at each sphere point can be checked against the
    // formula directly.
    write_volume(ramp, NC_FLOAT, [](Real x, Real y, Real z) { return 2 * x - y + 0.5 * z; });
    write_sphere(sphere, 5.0);
    write_sphere(outer, 7.0);
    // The default kind writes one value per vertex, as one line per point in point order.
    RunResult vertex = run(dir, VORNSAMPLE_PROGRAM, {ramp, sphere, "-values", dir.file("v.txt")});
    ASSERT_EQ(vertex.status, 0) << vertex.err;
    auto values = read_values(dir.file("v.txt"));
    Objects mesh(sphere);
    ASSERT_EQ((int)values.size(), mesh.polygons(0)->n_points);
    for (int p = 0; p < mesh.polygons(0)->n_points; ++p) {
        const float *q = mesh.polygons(0)->points[p].coords;
        ASSERT_EQ(values[p].size(), 1u);
        EXPECT_NEAR(values[p][0], 2 * q[0] - q[1] + 0.5 * q[2], 1e-4);
    }
    // Between the spheres at fractions 0 and 1: the mean of the two points.
    RunResult between = run(dir, VORNSAMPLE_PROGRAM,
                            {ramp, sphere, "-values", dir.file("b.txt"), "-kind", "between",
                             "-outer", outer, "-samples", "2"});
    ASSERT_EQ(between.status, 0) << between.err;
    auto halfway = read_values(dir.file("b.txt"));
    Objects outer_mesh(outer);
    // Both spheres share a centre and 320 triangles, so point p of each mesh is paired. With
    // -samples 2 the expected value is the mean of the ramp at the two points; for example, ramp
    // values 4 and 6 give 5.
    for (int p = 0; p < mesh.polygons(0)->n_points; ++p) {
        const float *a = mesh.polygons(0)->points[p].coords,
                    *b = outer_mesh.polygons(0)->points[p].coords;
        EXPECT_NEAR(halfway[p][0],
                    ((2 * a[0] - a[1] + 0.5 * a[2]) + (2 * b[0] - b[1] + 0.5 * b[2])) / 2, 1e-4);
    }
}

// Coloured meshes keep their colours through the converter: one colour
// per vertex in the scene.
TEST_F(SurfacePrograms, VornsampleColoursMeshesThatTheConverterKeeps) {
    const std::string ramp = dir.file("ramp.vrn"), sphere = dir.file("sphere.obj"),
                      coloured = dir.file("coloured.obj"), scene = dir.file("scene.iv");
    // Values x, NaN where x > 4 (beyond the volume's range of values there).
    write_volume(ramp, NC_FLOAT, [](Real x, Real, Real) { return x > 4.0 ? NAN : x; });
    // A radius-6 sphere about x = 0.3 spans roughly x = -5.7 to 6.3, reaching past both 4 and -5.
    write_sphere(sphere, 6.0);
    // -range -5 5 spreads the grey scale over those values. Nearest interpolation takes the value
    // at the nearest 1 mm voxel, which is why the check below rounds x to a whole number.
    RunResult made = run(dir, VORNSAMPLE_PROGRAM,
                         {ramp, sphere, "-colour_out", coloured, "-colour_coding", "gray", "-range",
                          "-5", "5", "-interpolation", "nearest", "-nan_colour", "red", "-ascii"});
    ASSERT_EQ(made.status, 0) << made.err;
    Objects mesh(coloured);
    polygons_struct *p = mesh.polygons(0);
    // The output must carry one colour per vertex, so colours[i] pairs with points[i].
    ASSERT_EQ(p->colour_flag, PER_VERTEX_COLOURS);
    int n_nan = 0;
    for (int i = 0; i < p->n_points; ++i) {
        Real x = std::floor(p->points[i].coords[0] + 0.5);
        Colour c = p->colours[i];
        if (x > 4.0) {
            ++n_nan;
            EXPECT_EQ(c, make_Colour(255, 0, 0));
        } else if (x < -5.0) {
            EXPECT_EQ(c, make_Colour(0, 0, 0)); // below the range: the scale's low end
        } else {
            // The grey level is linear over -5 to 5 and rounded: x = 0 gives 128, x = 4 gives 230
            // and x = -5 gives 0.
            int grey = (int)((x + 5) / 10 * 255 + 0.5);
            EXPECT_EQ(c, make_Colour(grey, grey, grey)) << x;
        }
    }
    // Makes sure the NaN branch actually ran.
    EXPECT_GT(n_nan, 0);

    // Converts the coloured mesh into an Inventor scene, which is read back below.
    RunResult converted = run(dir, CONVERTER_PROGRAM, {coloured, "-out_file", scene});
    ASSERT_EQ(converted.status, 0) << converted.err;
    // Inventor must be initialised before any file is read; readAll returns the whole scene under
    // one separator, or null on failure.
    SoDB::init();
    SoInput input;
    ASSERT_TRUE(input.openFile(scene.c_str()));
    SoSeparator *root = SoDB::readAll(&input);
    ASSERT_NE(root, nullptr);
    // Referenced so the scene lives through both searches; the unref at the end frees it.
    root->ref();
    // The first SoBaseColor in the scene must hold one colour per mesh point, each equal in red
    // and green to the mesh's colour on the 0 to 1 scale.
    SoSearchAction search;
    search.setType(SoBaseColor::getClassTypeId());
    search.apply(root);
    ASSERT_NE(search.getPath(), nullptr);
    auto *colours = static_cast<SoBaseColor *>(search.getPath()->getTail());
    ASSERT_EQ(colours->rgb.getNum(), p->n_points);
    for (int i = 0; i < p->n_points; ++i) {
        SbColor rgb = colours->rgb[i];
        EXPECT_NEAR(rgb[0], get_Colour_r_0_1(p->colours[i]), 1e-6);
        EXPECT_NEAR(rgb[1], get_Colour_g_0_1(p->colours[i]), 1e-6);
    }
    // The binding must be per vertex indexed, so each vertex takes its colour by index rather than
    // by face.
    search.setType(SoMaterialBinding::getClassTypeId());
    search.apply(root);
    ASSERT_NE(search.getPath(), nullptr);
    EXPECT_EQ(static_cast<SoMaterialBinding *>(search.getPath()->getTail())->value.getValue(),
              SoMaterialBinding::PER_VERTEX_INDEXED);
    root->unref();
}

TEST_F(SurfacePrograms, VornsampleRefusesWithOneLineAndWritesNothing) {
    const std::string ramp = dir.file("ramp.vrn"), sphere = dir.file("sphere.obj"),
                      big = dir.file("big.obj"), lines = dir.file("lines.obj"),
                      nans = dir.file("nans.vrn");
    write_volume(ramp, NC_FLOAT, [](Real x, Real, Real) { return x; });
    write_volume(nans, NC_FLOAT, [](Real, Real, Real) { return NAN; });
    write_sphere(sphere, 5.0);
    // Four times as many triangles as the 320-triangle sphere, so as an outer surface its points
    // and polygons do not match the inner one's.
    write_sphere(big, 7.0, 1280);
    // A two-point line object, so the first case meets an object that is not a polygon mesh.
    object_struct *line = create_object(LINES);
    initialize_lines(get_lines_ptr(line), make_Colour(255, 255, 255));
    Point a, b;
    fill_Point(a, 0, 0, 0);
    fill_Point(b, 1, 1, 1);
    add_point_to_line(get_lines_ptr(line), &a);
    add_point_to_line(get_lines_ptr(line), &b);
    ASSERT_EQ(output_graphics_file(lines.c_str(), ASCII_FORMAT, 1, &line), OK);
    delete_object(line);
    // Both of these outputs must be absent after every case.
    const std::string out = dir.file("out.txt"), obj = dir.file("out.obj");
    // Among the cases, -radius -1 must be refused, the all-NaN volume leaves no finite values to
    // scale colours by, and -range 3 1 puts its low end above its high end.
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{ramp, lines, "-values", out}, "object 1 is not a polygon mesh"},
        {{ramp, sphere, "-values", out, "-kind", "between", "-outer", big},
         "does not have the points and polygons"},
        {{ramp, sphere, "-values", out, "-kind", "normal"}, "needs -depth"},
        {{ramp, sphere, "-values", out, "-kind", "ball", "-radius", "-1"}, "needs -radius"},
        {{ramp, sphere, "-values", out, "-kind", "line"}, "-kind is vertex, normal"},
        {{ramp, sphere, "-values", out, "-interpolation", "spline"}, "-interpolation is"},
        {{nans, sphere, "-colour_out", obj}, "no finite values"},
        {{ramp, sphere, "-colour_out", obj, "-range", "3", "1"}, "-range needs"},
        {{ramp, sphere, "-colour_out", obj, "-colour_coding", "warm"}, "neither a colour scale"},
        {{ramp, sphere}, "give -values, -colour_out or both"},
        {{ramp, sphere, "-values", sphere}, "will not write"},
        {{ramp, sphere, "-values", out, "-colour_out", out}, "will not write"},
        {{ramp, dir.file("absent.obj"), "-values", out}, "cannot read the surface file"},
        {{ramp, sphere, "-values", out, "-samples", "0"}, "-samples needs a whole number"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run(dir, VORNSAMPLE_PROGRAM, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(exists(out));
        EXPECT_FALSE(exists(obj));
    }
}

// GIFTI surfaces and values through the programs: vornsurface writes a
// surface, vornsample samples on it and writes a data file, tarvex writes an
// object file's surface as GIFTI; all as the object files would.
TEST_F(SurfacePrograms, GiftiSurfacesAndValuesGoThroughThePrograms) {
    const std::string blob = dir.file("blob.vrn"), ramp = dir.file("ramp.vrn");
    const std::string gii = dir.file("ball.surf.gii"), obj = dir.file("ball.obj");
    write_volume(blob, NC_FLOAT, ball);
    write_volume(ramp, NC_FLOAT, [](Real x, Real y, Real z) { return 2 * x - y + 0.5 * z; });
    // The same level is written once as GIFTI and once as an object file, the format following the
    // suffix of the output name.
    for (const std::string &out : {gii, obj}) {
        RunResult made = run(dir, VORNSURFACE_PROGRAM, {blob, out, "-level", "2"});
        ASSERT_EQ(made.status, 0) << made.err;
    }
    gifti_file_struct surface;
    ASSERT_EQ(input_gifti_file(gii.c_str(), &surface), OK);
    Objects object(obj);
    const polygons_struct *p = object.polygons(0);
    // GIFTI holds the points as a flat list of x, y, z floats, so the list is compared element by
    // element with the mesh's contiguous point coordinates.
    ASSERT_EQ(surface.points.size(), size_t(3 * p->n_points));
    EXPECT_TRUE(std::equal(surface.points.begin(), surface.points.end(), &p->points[0].coords[0]));
    // Triangles are held as three indices each, in the same order as the mesh's polygons.
    EXPECT_EQ(surface.triangles, std::vector<int>(p->indices, p->indices + 3 * p->n_items));

    // The values on the GIFTI surface, as a data file, are those of the text.
    const std::string values = dir.file("ramp.func.gii");
    // Sampling works from the GIFTI surface into a GIFTI data file, and from the object file into
    // text, for comparison.
    RunResult sampled = run(dir, VORNSAMPLE_PROGRAM, {ramp, gii, "-values", values});
    ASSERT_EQ(sampled.status, 0) << sampled.err;
    RunResult text = run(dir, VORNSAMPLE_PROGRAM, {ramp, obj, "-values", dir.file("ramp.txt")});
    ASSERT_EQ(text.status, 0) << text.err;
    gifti_file_struct data;
    ASSERT_EQ(input_gifti_file(values.c_str(), &data), OK);
    const auto rows = read_values(dir.file("ramp.txt"));
    ASSERT_EQ(data.n_vertices, int64_t(rows.size()));
    ASSERT_EQ(data.n_maps(), 1);
    EXPECT_EQ(data.value_type, "NIFTI_TYPE_FLOAT32");
    // The data file stores 32-bit floats, so each text value is rounded to float before the exact
    // comparison.
    for (size_t v = 0; v < rows.size(); ++v)
        ASSERT_EQ(data.values[v], double(float(rows[v][0]))) << v;

    // The converter writes GIFTI too, the points as they were.
    RunResult converted = run(dir, CONVERTER_PROGRAM, {obj, "-out_file", dir.file("again.gii")});
    ASSERT_EQ(converted.status, 0) << converted.err;
    gifti_file_struct again;
    ASSERT_EQ(input_gifti_file(dir.file("again.gii").c_str(), &again), OK);
    // The converter's GIFTI points must equal vornsurface's exactly.
    EXPECT_EQ(again.points, surface.points);
}

// Refusals around GIFTI files: one line, status 1, nothing written.
TEST_F(SurfacePrograms, GiftiRefusalsAreOneLineAndWriteNothing) {
    const std::string blob = dir.file("blob.vrn"), gii = dir.file("ball.gii");
    write_volume(blob, NC_FLOAT, ball);
    // A valid GIFTI surface for the cases that need one.
    ASSERT_EQ(run(dir, VORNSURFACE_PROGRAM, {blob, gii, "-level", "2"}).status, 0);
    // A GIFTI file with three points and one triangle whose last index is 3, one past the last
    // point, which vornsample must refuse.
    tarvex_test::write_file(
        dir.file("past.gii"),
        "<?xml version=\"1.0\"?><GIFTI Version=\"1.0\" NumberOfDataArrays=\"2\">"
        "<DataArray Intent=\"NIFTI_INTENT_POINTSET\" DataType=\"NIFTI_TYPE_FLOAT32\" "
        "Dimensionality=\"2\" Dim0=\"3\" Dim1=\"3\" Encoding=\"ASCII\"><Data>0 0 0 1 0 0 0 1 0"
        "</Data></DataArray><DataArray Intent=\"NIFTI_INTENT_TRIANGLE\" "
        "DataType=\"NIFTI_TYPE_INT32\" Dimensionality=\"2\" Dim0=\"1\" Dim1=\"3\" "
        "Encoding=\"ASCII\"><Data>0 1 3</Data></DataArray></GIFTI>");
    // The no directory is never created under dir, so writing into it fails for both programs.
    const std::string out = dir.file("out.gii");
    struct Case {
        const char *program;
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {VORNSAMPLE_PROGRAM, {blob, dir.file("past.gii"), "-values", out}, "past its 3 points"},
        {VORNSAMPLE_PROGRAM, {blob, gii, "-colour_out", out}, "GIFTI files do not hold"},
        {VORNSAMPLE_PROGRAM, {blob, gii, "-values", dir.file("no/out.gii")}, "cannot write"},
        {VORNSURFACE_PROGRAM, {blob, dir.file("no/out.gii"), "-level", "2"}, "cannot write"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run(dir, c.program, c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        // Only out.gii is checked, since writes into the missing directory cannot leave a file.
        EXPECT_FALSE(exists(out));
    }
}

// Surfaces for other tools, chosen by the output's suffix: the page is drawn
// on black (its body and the settings its script reads), a PLY file is
// binary unless -ascii asks for text, and the object file without -ascii is
// binary too.
TEST_F(SurfacePrograms, VornsurfaceWritesOtherToolsFilesAsAsked) {
    const std::string blob = dir.file("blob.vrn");
    write_volume(blob, NC_FLOAT, ball);

    // An .html output makes a page; both the body style and the settings block inside the page's
    // script must carry a black background.
    RunResult page = run(dir, VORNSURFACE_PROGRAM, {blob, dir.file("ball.html"), "-level", "+2"});
    ASSERT_EQ(page.status, 0) << page.err;
    const std::string html = tarvex_test::read_file(dir.file("ball.html"));
    EXPECT_NE(html.find("<body style=\"background:#000000\">"), std::string::npos);
    const size_t settings = html.find("id=\"tarvex-settings\">");
    ASSERT_NE(settings, std::string::npos);
    // The settings text runs from the settings element's id up to the next closing script tag.
    const std::string settings_text = html.substr(settings, html.find("</script>", settings) - settings);
    EXPECT_NE(settings_text.find("\"background\":\"#000000\""), std::string::npos) << settings_text;

    // Each pass writes a PLY file and then an object file, first without and then with -ascii.
    for (bool ascii : {false, true}) {
        SCOPED_TRACE(ascii ? "-ascii" : "binary");
        std::vector<std::string> args{blob, dir.file("ball.ply"), "-level", "+2"};
        if (ascii) args.push_back("-ascii");
        RunResult ply = run(dir, VORNSURFACE_PROGRAM, args);
        ASSERT_EQ(ply.status, 0) << ply.err;
        const std::string bytes = tarvex_test::read_file(dir.file("ball.ply"));
        // rfind from position 0 checks that the file begins with the ply line.
        ASSERT_EQ(bytes.rfind("ply\n", 0), 0u);
        EXPECT_NE(bytes.find(ascii ? "format ascii 1.0\n" : "format binary_little_endian 1.0\n"),
                  std::string::npos);

        args[1] = dir.file("ball.obj");
        RunResult obj = run(dir, VORNSURFACE_PROGRAM, args);
        ASSERT_EQ(obj.status, 0) << obj.err;
        File_formats format;
        int n = 0;
        object_struct **list = nullptr;
        ASSERT_EQ(input_graphics_file(dir.file("ball.obj").c_str(), &format, &n, &list), OK);
        // input_graphics_file reports the encoding it found, which must be binary unless -ascii
        // was given.
        EXPECT_EQ(format, ascii ? ASCII_FORMAT : BINARY_FORMAT);
        delete_object_list(n, list);
    }
}
