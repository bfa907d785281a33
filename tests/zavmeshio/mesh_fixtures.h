#ifndef TARVEX_TEST_MESH_FIXTURES_H
#define TARVEX_TEST_MESH_FIXTURES_H

// Objects for the mesh file tests, built through the library's own
// initialisation functions, and the outside checks of what is written.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include <zavmeshio.h>

#include "test_helpers.h"

namespace mesh_test {

// An object list that frees its objects.
class Objects {
  public:
    Objects() = default;
    Objects(std::initializer_list<object_struct *> objects) {
        for (object_struct *object : objects)
            add(object);
    }
    ~Objects() { delete_object_list(n_, list_); }
    Objects(const Objects &) = delete;
    Objects &operator=(const Objects &) = delete;

    void add(object_struct *object) { add_object_to_list(&n_, &list_, object); }
    int n() const { return n_; }
    object_struct **list() const { return list_; }
    object_struct *operator[](int i) const { return list_[i]; }

  private:
    int n_ = 0;
    object_struct **list_ = nullptr;
};

inline Point point(float x, float y, float z) {
    Point p;
    fill_Point(p, x, y, z);
    return p;
}

// The end indices and indices of runs of point numbers.
inline void fill_runs(const std::vector<std::vector<int>> &runs, int *n_items, int **end_indices,
                      int **indices) {
    size_t n = 0;
    for (const auto &run : runs)
        n += run.size();
    *n_items = int(runs.size());
    ALLOC(*end_indices, runs.size());
    ALLOC(*indices, n);
    int k = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        for (int v : runs[i])
            (*indices)[k++] = v;
        (*end_indices)[i] = k;
    }
}

// A mesh over shared points, normals computed, in one colour.
inline object_struct *mesh(const std::vector<Point> &points,
                           const std::vector<std::vector<int>> &faces,
                           Colour colour = make_Colour(255, 255, 255)) {
    object_struct *object = create_object(POLYGONS);
    polygons_struct *p = get_polygons_ptr(object);
    initialize_polygons(p, colour, nullptr);
    p->n_points = int(points.size());
    ALLOC(p->points, points.size());
    for (size_t i = 0; i < points.size(); ++i)
        p->points[i] = points[i];
    fill_runs(faces, &p->n_items, &p->end_indices, &p->indices);
    compute_polygon_normals(p);
    return object;
}

// Gives a mesh, polyline set or quadmesh one colour per point (or per item),
// taken in turn from the list.
inline void colour_each(object_struct *object, Colour_flags flag, std::vector<Colour> colours) {
    Colour_flags *object_flag;
    Colour *old;
    object_flag = get_object_colours(object, &old);
    FREE(old);
    Colour *array;
    ALLOC(array, colours.size());
    for (size_t i = 0; i < colours.size(); ++i)
        array[i] = colours[i];
    *object_flag = flag;
    set_object_colours(object, array);
}

// Two triangles over four points: a unit square in the z = 0 plane.
inline object_struct *square(Colour colour = make_Colour(255, 0, 0)) {
    return mesh({point(0, 0, 0), point(1, 0, 0), point(1, 1, 0), point(0, 1, 0)},
                {{0, 1, 2}, {0, 2, 3}}, colour);
}

// A pentagon and a quadrilateral sharing an edge: fans of 3 and 2 triangles.
inline object_struct *two_polygons() {
    return mesh({point(0, 0, 0), point(2, 0, 0), point(3, 1, 0), point(1, 2, 0), point(-1, 1, 0),
                 point(3, -2, 0)},
                {{0, 1, 2, 3, 4}, {0, 5, 1}});
}

inline object_struct *polyline(std::vector<Point> points, std::vector<std::vector<int>> lines) {
    object_struct *object = create_object(LINES);
    lines_struct *l = get_lines_ptr(object);
    initialize_lines(l, make_Colour(0, 255, 0));
    l->n_points = int(points.size());
    ALLOC(l->points, points.size());
    for (size_t i = 0; i < points.size(); ++i)
        l->points[i] = points[i];
    fill_runs(lines, &l->n_items, &l->end_indices, &l->indices);
    return object;
}

inline object_struct *grid(int m, int n, bool m_closed = false, bool n_closed = false) {
    object_struct *object = create_object(QUADMESH);
    quadmesh_struct *q = get_quadmesh_ptr(object);
    initialize_quadmesh(q, make_Colour(10, 20, 30), nullptr, m, n);
    q->m_closed = m_closed;
    q->n_closed = n_closed;
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < n; ++j) {
            Point p = point(float(i), float(j), float(i * j) * 0.1f);
            set_quadmesh_point(q, i, j, &p, nullptr);
        }
    compute_quadmesh_normals(q);
    return object;
}

inline object_struct *marker(Marker_types type, Point at, Real size,
                             Colour colour = make_Colour(0, 0, 255), const char *label = "") {
    object_struct *object = create_object(MARKER);
    marker_struct *m = get_marker_ptr(object);
    initialize_marker(m, type, colour);
    m->position = at;
    m->size = size;
    replace_string(&m->label, create_string(label));
    return object;
}

inline object_struct *text(const char *string) {
    object_struct *object = create_object(TEXT);
    Point origin = point(0, 0, 0);
    initialize_text(get_text_ptr(object), &origin, make_Colour(0, 0, 255), FIXED_FONT, 12.0);
    replace_string(&get_text_ptr(object)->string, create_string(string));
    return object;
}

// A sphere of the tetrahedral family with n_triangles triangles, coloured by
// height.
inline object_struct *sphere(int n_triangles, Real radius = 50) {
    object_struct *object = create_object(POLYGONS);
    Point centre = point(0, 0, 0);
    create_tetrahedral_sphere(&centre, radius, radius, radius, n_triangles,
                              get_polygons_ptr(object));
    polygons_struct *p = get_polygons_ptr(object);
    std::vector<Colour> colours;
    for (int v = 0; v < p->n_points; ++v) {
        int level = int(127.5 + 127.5 * Point_z(p->points[v]) / radius);
        colours.push_back(make_Colour(level, 64, 255 - level));
    }
    colour_each(object, PER_VERTEX_COLOURS, colours);
    return object;
}

inline bool file_exists(const std::string &path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// Runs a program with the given words, its standard output and error into
// the file output; its exit status, or -1 when it did not run or exit.
inline int run_with_output(std::vector<std::string> words, const std::string &output) {
    std::vector<char *> argv;
    for (std::string &word : words)
        argv.push_back(&word[0]);
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    int status = -1;
    fflush(nullptr);
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
        waitpid(pid, &status, 0) == pid && WIFEXITED(status))
        status = WEXITSTATUS(status);
    else
        status = -1;
    posix_spawn_file_actions_destroy(&actions);
    return status;
}

// Runs the Khronos glTF validator (web/node_modules) over the files, which
// must show no error. The test is skipped, saying why, when Node or the
// validator is not installed (scripts/install-deps.sh installs both).
inline void expect_valid_gltf(const tarvex_test::TempDir &dir,
                              const std::vector<std::string> &files) {
    const std::string report_path = dir.file("validator-report.txt");
    std::vector<std::string> words = {"node", std::string(TARVEX_SOURCE_DIR) +
                                                  "/web/tools/validate-gltf.mjs"};
    words.insert(words.end(), files.begin(), files.end());
    int status = run_with_output(words, report_path);
    std::string report = tarvex_test::read_file(report_path);
    if (status == -1 || status == 127)
        GTEST_SKIP() << "no node on PATH: the glTF validator cannot run";
    if (status == 77) GTEST_SKIP() << report;
    EXPECT_EQ(status, 0) << report;
    EXPECT_EQ(report.find("not validated"), std::string::npos) << report;
}

} // namespace mesh_test

#endif
