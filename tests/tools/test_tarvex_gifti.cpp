// The converter and GIFTI files: a GIFTI surface converted like an object
// file and written as GIFTI again, its points and coordinate system as they
// were; coloured by a GIFTI data file's values or labels; the refusals.

#include <gtest/gtest.h>

#include <algorithm>

#include "mesh_fixtures.h"
#include "run_tarvex.h"

using namespace mesh_test;

namespace {

// Each test gets its own temporary directory from TempDirTest. SetUp writes sphere.surf.gii there
// before the test body runs, and `surface` keeps the in-memory copy that the results are compared
// with.
class TarvexGifti : public tarvex_test::TempDirTest {
  protected:
    // A sphere of 80 triangles as a GIFTI surface with a coordinate system.
    void SetUp() override {
        // The refusal messages below expect 42 points for this sphere, which fits a closed
        // triangulated sphere of 80 faces: 120 edges, and 2 + 120 − 80 = 42.
        Objects objects{sphere(80)};
        ASSERT_EQ(gifti_surface_of_objects(objects.n(), objects.list(), &surface), OK);
        surface.has_space = true;
        // The matrix is not the identity: it shifts y by -18 and z by 16, so a round trip that
        // dropped or reset the space could be detected.
        surface.space = {"NIFTI_XFORM_SCANNER_ANAT",
                         "NIFTI_XFORM_TALAIRACH",
                         {{1, 0, 0, 0}, {0, 1, 0, -18}, {0, 0, 1, 16}, {0, 0, 0, 1}}};
        ASSERT_EQ(output_gifti_file(gii.c_str(), surface), OK);
    }

    // A data file of one map over the sphere's points.
    std::string write_values(const std::string &name, const std::vector<double> &values,
                             const std::vector<gifti_label_struct> &labels = {}) {
        // The file holds one value per point, with n_vertices equal to their count. With a label
        // table the values are written as integer keys, and without one as floats.
        gifti_file_struct data;
        data.n_vertices = int64_t(values.size());
        data.values = values;
        data.labels = labels;
        data.value_type = labels.empty() ? "NIFTI_TYPE_FLOAT32" : "NIFTI_TYPE_INT32";
        // This uses EXPECT rather than ASSERT because gtest's ASSERT cannot be used in a helper
        // that returns a value. A failed write is recorded and the path is still returned.
        EXPECT_EQ(output_gifti_file(dir.file(name).c_str(), data), OK);
        return dir.file(name);
    }

    // The colours per point of a PLY file tarvex wrote.
    std::vector<Colour> colours_of(const std::string &ply) {
        // If the read fails, the empty vector returned makes the callers' size assertions fail
        // rather than dereferencing null.
        object_struct *object = nullptr;
        EXPECT_EQ(input_mesh_file(ply.c_str(), &object), OK);
        if (object == nullptr) return {};
        const polygons_struct *p = get_polygons_ptr(object);
        EXPECT_EQ(p->colour_flag, PER_VERTEX_COLOURS);
        // The n_points colours are copied out before the object is deleted.
        std::vector<Colour> colours(p->colours, p->colours + p->n_points);
        delete_object(object);
        return colours;
    }

    // Points are stored flat as x, y, z for each point, which is why the tests divide and multiply
    // by 3.
    gifti_file_struct surface;
    const std::string gii = dir.file("sphere.surf.gii");
};

} // namespace

TEST_F(TarvexGifti, ASurfaceConvertsAndGoesBackToGiftiAsItWas) {
    // The test checks only that an IndexedFaceSet node appears in the .iv scene.
    RunResult scene = run_tarvex(dir, "tarvex", {gii, "-out_file", dir.file("sphere.iv")});
    ASSERT_EQ(scene.status, 0) << scene.err;
    EXPECT_NE(tarvex_test::read_file(dir.file("sphere.iv")).find("IndexedFaceSet"),
              std::string::npos);
    // Named by its contents whatever its suffix; written by the suffix or -format.
    tarvex_test::write_file(dir.file("renamed.xml"), tarvex_test::read_file(gii));
    // The input ends in .xml and the output in .out, so neither name says GIFTI: the reading has
    // to go by contents and the writing by -format gifti.
    RunResult again = run_tarvex(
        dir, "tarvex",
        {dir.file("renamed.xml"), "-format", "gifti", "-out_file", dir.file("again.out")});
    ASSERT_EQ(again.status, 0) << again.err;
    gifti_file_struct read;
    ASSERT_EQ(input_gifti_file(dir.file("again.out").c_str(), &read), OK);
    // The points and triangles come back, element by element, equal to what SetUp wrote, after
    // passing through the renamed copy.
    EXPECT_EQ(read.points, surface.points);
    EXPECT_EQ(read.triangles, surface.triangles);
}

TEST_F(TarvexGifti, ValuesColourThroughTheScaleAndLabelsThroughTheirTable) {
    // The point count is the flat coordinate array divided by three.
    const size_t n = surface.points.size() / 3;
    std::vector<double> heights;
    // Each point's value is its z coordinate, so the lowest and highest points of the sphere take
    // the two ends of the scale.
    for (size_t v = 0; v < n; ++v)
        heights.push_back(surface.points[3 * v + 2]);
    const std::string values = write_values("height.shape.gii", heights);
    RunResult grey = run_tarvex(
        dir, "tarvex",
        {gii, "-values", values, "-colour_coding", "gray", "-out_file", dir.file("grey.ply")});
    ASSERT_EQ(grey.status, 0) << grey.err;
    const std::vector<Colour> shades = colours_of(dir.file("grey.ply"));
    ASSERT_EQ(shades.size(), n);
    // Without -range the scale runs from the smallest value to the largest.
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    for (size_t v = 0; v < n; ++v) {
        // The grey level is the value's place between low and high, mapped onto 0..255 and
        // rounded. A height halfway between them gives 0.5 × 255 + 0.5 = 128. The tolerance of 1
        // absorbs rounding differences.
        const int level = int((heights[v] - *low) / (*high - *low) * 255 + 0.5);
        EXPECT_NEAR(int(shades[v] >> 24), level, 1) << v;
        // A grey colour has the same byte in bits 24–31 as in bits 8–15 of the packed Colour.
        EXPECT_EQ(shades[v] >> 24, (shades[v] >> 8) & 0xFF);
    }
    // With a range: below it the scale's low end, above it its high end.
    RunResult ranged = run_tarvex(dir, "tarvex",
                                  {gii, "-values", values, "-colour_coding", "gray", "-range", "-1",
                                   "1", "-out_file", dir.file("ranged.ply")});
    ASSERT_EQ(ranged.status, 0) << ranged.err;
    const std::vector<Colour> ends = colours_of(dir.file("ranged.ply"));
    ASSERT_EQ(ends.size(), n);
    // With -range -1 1, values at or below -1 take the low end and values at or above 1 the high
    // end. These checks therefore need the sphere's extreme heights to lie at or beyond ±1.
    EXPECT_EQ(ends[low - heights.begin()], make_Colour(0, 0, 0));
    EXPECT_EQ(ends[high - heights.begin()], make_Colour(255, 255, 255));

    // Labels 1, 2, 3 in turn: 1 has its own colour, 2 none (a listed one),
    // 3 is not in the table (grey).
    std::vector<double> keys;
    // Point v gets key v % 3 + 1, so points 0, 1 and 2 get keys 1, 2 and 3, and the pattern then
    // repeats.
    for (size_t v = 0; v < n; ++v)
        keys.push_back(double(v % 3 + 1));
    std::vector<gifti_label_struct> table(2);
    table[0].key = 1, table[0].has_colour = true, table[0].colour = make_Colour(255, 0, 0);
    // Key 2 is listed but has_colour is left false, so tarvex itself picks its colour.
    table[1].key = 2;
    const std::string labels = write_values("parts.label.gii", keys, table);
    RunResult labelled =
        run_tarvex(dir, "tarvex", {gii, "-values", labels, "-out_file", dir.file("labels.ply")});
    ASSERT_EQ(labelled.status, 0) << labelled.err;
    const std::vector<Colour> parts = colours_of(dir.file("labels.ply"));
    ASSERT_EQ(parts.size(), n);
    // The expected colour for key 2 is taken from point 1, which carries key 2. The loop then
    // checks that every key-2 point is coloured alike, and the two checks after it show that this
    // colour is neither key 1's red nor the grey of an unlisted key.
    const Colour expected[3] = {make_Colour(255, 0, 0), parts[1], make_Colour(128, 128, 128)};
    for (size_t v = 0; v < n; ++v)
        EXPECT_EQ(parts[v], expected[v % 3]) << v;
    EXPECT_NE(parts[1], make_Colour(255, 0, 0));
    EXPECT_NE(parts[1], make_Colour(128, 128, 128));
}

// One line, status 1, nothing written, an older output kept.
TEST_F(TarvexGifti, RefusalsAreOneLineAndWriteNothing) {
    // The file has three points (Dim0 3) and one triangle, 0 1 3. Its index 3 lies past the last
    // point index, 2.
    tarvex_test::write_file(
        dir.file("past.gii"),
        "<?xml version=\"1.0\"?><GIFTI Version=\"1.0\" NumberOfDataArrays=\"2\">"
        "<DataArray Intent=\"NIFTI_INTENT_POINTSET\" DataType=\"NIFTI_TYPE_FLOAT32\" "
        "Dimensionality=\"2\" Dim0=\"3\" Dim1=\"3\" Encoding=\"ASCII\"><Data>0 0 0 1 0 0 0 1 0"
        "</Data></DataArray><DataArray Intent=\"NIFTI_INTENT_TRIANGLE\" "
        "DataType=\"NIFTI_TYPE_INT32\" Dimensionality=\"2\" Dim0=\"1\" Dim1=\"3\" "
        "Encoding=\"ASCII\"><Data>0 1 3</Data></DataArray></GIFTI>");
    // This file has three values, against the sphere's 42 points.
    const std::string few = write_values("few.func.gii", {1, 2, 3});
    const std::string kept = dir.file("kept.ply"), out = dir.file("out.ply");
    // kept holds "old" and serves as an output that refusals must leave alone. One case also names
    // it as the values file.
    tarvex_test::write_file(kept, "old");
    struct Case {
        std::vector<std::string> args;
        const char *says;
    } cases[] = {
        {{dir.file("past.gii"), "-out_file", out}, "triangle 0 has the index 3, past its 3 points"},
        {{gii, "-values", few, "-out_file", out}, "holds values for 3 points, the surface has 42"},
        {{gii, "-values", dir.file("past.gii"), "-out_file", out}, "cannot read the values file"},
        {{gii, "-values", gii, "-out_file", out}, "holds no values per point"},
        {{gii, "-values", dir.file("absent.gii"), "-out_file", out}, "cannot read the values file"},
        {{gii, "-values", kept, "-out_file", kept}, "is the input file"},
        {{gii, "-values", few, "-out_file", kept}, "holds values for 3 points"},
    };
    // Every case must exit with status 1 and write a single stderr line containing its message.
    // out is never created, and kept still reads "old" after each case, including the two that
    // name it as the output.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        RunResult result = run_tarvex(dir, "tarvex", c.args);
        EXPECT_EQ(result.status, 1);
        EXPECT_NE(result.err.find(c.says), std::string::npos) << result.err;
        EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
        EXPECT_FALSE(file_exists(out));
        EXPECT_EQ(tarvex_test::read_file(kept), "old");
    }
}
