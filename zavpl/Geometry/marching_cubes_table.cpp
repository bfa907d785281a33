// The marching cubes case table, worked out from the cube's geometry: on
// every face the crossing edges are joined by directed segments, the
// segments close into loops, and each loop is filled with triangles.

#include "Geometry/marching_cubes_table.h"

#include <cmath>
#include <vector>

#include "Prog_utils/messages.h"

namespace {

struct Vec3 {
    double c[3];
};

Vec3 corner_position(int corner) {
    return {{double(corner & 1), double((corner >> 1) & 1), double((corner >> 2) & 1)}};
}

Vec3 edge_midpoint(int edge) {
    int a, b;
    get_cube_edge_corners(edge, &a, &b);
    Vec3 pa = corner_position(a), pb = corner_position(b);
    return {{(pa.c[0] + pb.c[0]) / 2, (pa.c[1] + pb.c[1]) / 2, (pa.c[2] + pb.c[2]) / 2}};
}

Vec3 minus(const Vec3 &a, const Vec3 &b) {
    return {{a.c[0] - b.c[0], a.c[1] - b.c[1], a.c[2] - b.c[2]}};
}

Vec3 cross(const Vec3 &a, const Vec3 &b) {
    return {{a.c[1] * b.c[2] - a.c[2] * b.c[1], a.c[2] * b.c[0] - a.c[0] * b.c[2],
             a.c[0] * b.c[1] - a.c[1] * b.c[0]}};
}

double dot(const Vec3 &a, const Vec3 &b) {
    return a.c[0] * b.c[0] + a.c[1] * b.c[1] + a.c[2] * b.c[2];
}

double distance(const Vec3 &a, const Vec3 &b) {
    Vec3 d = minus(a, b);
    return std::sqrt(dot(d, d));
}

// The edge joining two corners that differ along one axis.
int edge_between(int a, int b) {
    int lower = a < b ? a : b, axis = (a ^ b) == 1 ? 0 : (a ^ b) == 2 ? 1 : 2;
    int u = lower & 1, v = (lower >> 1) & 1, w = (lower >> 2) & 1;
    if (axis == 0) return v + 2 * w;
    if (axis == 1) return 4 + u + 2 * w;
    return 8 + u + 2 * v;
}

// Directs the segment between edges e1 and e2 of a face so that, seen from
// outside the face (outward normal n), the inside corner `inside` lies on
// its right; next[from] = to. That side rule is what makes every loop, and
// so every triangle, wind with its normal away from the inside corners.
void add_segment(int e1, int e2, int inside, const Vec3 &n, int next[MARCHING_CUBES_N_EDGES]) {
    Vec3 p = edge_midpoint(e1), q = edge_midpoint(e2), c = corner_position(inside);
    if (dot(cross(minus(q, p), minus(c, p)), n) > 0) {
        int swap = e1;
        e1 = e2;
        e2 = swap;
    }
    if (next[e1] >= 0) handle_internal_error("marching cubes table: edge leaves twice");
    next[e1] = e2;
}

// The segments of the face of the cube where coordinate `axis` is `side`.
void add_face_segments(int case_index, int axis, int side, int next[MARCHING_CUBES_N_EDGES]) {
    int b = (axis + 1) % 3, d = (axis + 2) % 3;
    // The face's corners in order around it.
    const int steps[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    int ring[4];
    bool inside[4];
    for (int i = 0; i < 4; ++i) {
        ring[i] = (side << axis) | (steps[i][0] << b) | (steps[i][1] << d);
        inside[i] = ((case_index >> ring[i]) & 1) != 0;
    }
    Vec3 n = {{0, 0, 0}};
    n.c[axis] = side ? 1.0 : -1.0;

    int crossing[4], n_crossing = 0;
    for (int i = 0; i < 4; ++i)
        if (inside[i] != inside[(i + 1) % 4]) crossing[n_crossing++] = i;
    if (n_crossing == 2) {
        int reference = inside[0] ? 0 : inside[1] ? 1 : inside[2] ? 2 : 3;
        add_segment(edge_between(ring[crossing[0]], ring[(crossing[0] + 1) % 4]),
                    edge_between(ring[crossing[1]], ring[(crossing[1] + 1) % 4]), ring[reference],
                    n, next);
    } else if (n_crossing == 4) {
        // Inside corners on one diagonal: each is cut off on its own.
        for (int i = 0; i < 4; ++i)
            if (inside[i])
                add_segment(edge_between(ring[(i + 3) % 4], ring[i]),
                            edge_between(ring[i], ring[(i + 1) % 4]), ring[i], n, next);
    }
}

// The faces an edge lies on, as bits 2 axis + side.
int faces_of_edge(int edge) {
    int a, b;
    get_cube_edge_corners(edge, &a, &b);
    int faces = 0;
    for (int axis = 0; axis < 3; ++axis)
        if (((a ^ b) >> axis & 1) == 0) faces |= 1 << (2 * axis + ((a >> axis) & 1));
    return faces;
}

// Triangles filling a loop of edge points: the triangulation with the
// shortest total diagonal length between the edges' midpoints, each
// triangle (i, k, j) with i < k < j so it winds as the loop does. No
// diagonal joins two points of one face: the cube across that face could
// draw the same diagonal, and the edge would then belong to four triangles.
void fill_loop(const std::vector<int> &loop, marching_cubes_case_struct *out) {
    int n = (int)loop.size();
    std::vector<Vec3> p;
    for (int e : loop)
        p.push_back(edge_midpoint(e));
    const double forbidden = 1e9;
    std::vector<double> cost(n * n, 0.0);
    std::vector<int> split(n * n, -1);
    for (int length = 2; length < n; ++length)
        for (int i = 0; i + length < n; ++i) {
            int j = i + length;
            double diagonal = 0.0;
            if (!(i == 0 && j == n - 1))
                diagonal = (faces_of_edge(loop[i]) & faces_of_edge(loop[j])) != 0
                               ? forbidden
                               : distance(p[i], p[j]);
            double best = -1.0;
            for (int k = i + 1; k < j; ++k) {
                double c = cost[i * n + k] + cost[k * n + j];
                if (best < 0 || c < best) {
                    best = c;
                    split[i * n + j] = k;
                }
            }
            cost[i * n + j] = best + diagonal;
        }
    if (cost[n - 1] >= forbidden)
        handle_internal_error("marching cubes table: a loop needs a diagonal across a face");
    std::vector<std::pair<int, int>> pending{{0, n - 1}};
    while (!pending.empty()) {
        auto [i, j] = pending.back();
        pending.pop_back();
        if (j - i < 2) continue;
        int k = split[i * n + j];
        if (out->n_triangles >= MARCHING_CUBES_MAX_TRIANGLES) {
            handle_internal_error("marching cubes table: too many triangles");
            return;
        }
        signed char *t = &out->edges[3 * out->n_triangles++];
        t[0] = (signed char)loop[i];
        t[1] = (signed char)loop[k];
        t[2] = (signed char)loop[j];
        pending.push_back({k, j});
        pending.push_back({i, k});
    }
}

marching_cubes_case_struct build_case(int case_index) {
    marching_cubes_case_struct result{};
    int next[MARCHING_CUBES_N_EDGES];
    for (int &e : next)
        e = -1;
    for (int axis = 0; axis < 3; ++axis)
        for (int side = 0; side < 2; ++side)
            add_face_segments(case_index, axis, side, next);

    // Every crossing edge is left by one segment and entered by one.
    int entered[MARCHING_CUBES_N_EDGES] = {};
    for (int e = 0; e < MARCHING_CUBES_N_EDGES; ++e)
        if (next[e] >= 0) ++entered[next[e]];
    for (int e = 0; e < MARCHING_CUBES_N_EDGES; ++e)
        if (entered[e] != (next[e] >= 0 ? 1 : 0))
            handle_internal_error("marching cubes table: open loop");

    bool used[MARCHING_CUBES_N_EDGES] = {};
    for (int start = 0; start < MARCHING_CUBES_N_EDGES; ++start) {
        if (next[start] < 0 || used[start]) continue;
        std::vector<int> loop;
        for (int e = start; e >= 0 && !used[e]; e = next[e]) {
            used[e] = true;
            loop.push_back(e);
        }
        fill_loop(loop, &result);
    }
    return result;
}

struct CaseTable {
    marching_cubes_case_struct cases[MARCHING_CUBES_N_CASES];
    CaseTable() {
        for (int c = 0; c < MARCHING_CUBES_N_CASES; ++c)
            cases[c] = build_case(c);
    }
};

} // namespace

void get_cube_edge_corners(int edge, int *lower_corner, int *upper_corner) {
    int lower, step;
    if (edge < 4) {
        lower = 2 * (edge & 1) + 4 * (edge >> 1);
        step = 1;
    } else if (edge < 8) {
        lower = ((edge - 4) & 1) + 4 * ((edge - 4) >> 1);
        step = 2;
    } else {
        lower = ((edge - 8) & 1) + 2 * ((edge - 8) >> 1);
        step = 4;
    }
    *lower_corner = lower;
    *upper_corner = lower + step;
}

const marching_cubes_case_struct *get_marching_cubes_table(void) {
    static const CaseTable table;
    return table.cases;
}
