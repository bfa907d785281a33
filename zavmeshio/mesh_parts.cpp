#include "mesh_parts.h"

#include <algorithm>
#include <clocale>
#include <cmath>
#include <locale.h>

namespace {

const Colour WHITE = 0xFFFFFFFFu;

// Sphere markers are drawn with this many triangles: round enough at the
// sizes markers are shown, small enough for files of many markers.
const int MARKER_SPHERE_TRIANGLES = 320;

// The object's name, its numbers written the same in every locale: the
// name goes into files that other programs read.
std::string object_name(object_struct *object) {
    locale_t c_numbers = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    locale_t previous = c_numbers != locale_t(0) ? uselocale(c_numbers) : locale_t(0);
    STRING name = get_object_name(object);
    if (c_numbers != locale_t(0)) {
        uselocale(previous);
        freelocale(c_numbers);
    }
    std::string text = name != nullptr ? name : "";
    delete_string(name);
    return text;
}

void leave_out(const char *format_name, int index, object_struct *object, const char *reason) {
    print_error("%s: object %d (%s) is left out: %s.\n", format_name, index,
                object_name(object).c_str(), reason);
}

void append_point(std::vector<float> *values, const float coords[3]) {
    values->insert(values->end(), coords, coords + 3);
}

bool all_finite(const std::vector<float> &values) {
    for (float value : values)
        if (!std::isfinite(value)) return false;
    return true;
}

// Vertex normals from the triangles around each vertex, weighted by area.
std::vector<double> triangle_normals(const mesh_part_struct &part) {
    std::vector<double> sums(part.positions.size(), 0.0);
    const float *p = part.positions.data();
    for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
        const uint32_t a = part.indices[t], b = part.indices[t + 1], c = part.indices[t + 2];
        double e1[3], e2[3];
        for (int k = 0; k < 3; ++k) {
            e1[k] = double(p[3 * b + k]) - p[3 * a + k];
            e2[k] = double(p[3 * c + k]) - p[3 * a + k];
        }
        const double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                             e1[0] * e2[1] - e1[1] * e2[0]};
        for (uint32_t v : {a, b, c})
            for (int k = 0; k < 3; ++k)
                sums[3 * v + k] += n[k];
    }
    return sums;
}

// Scales (x, y, z) to unit length; false when it has no direction.
bool normalise(double v[3]) {
    double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    for (int k = 0; k < 3; ++k)
        v[k] /= length;
    return true;
}

// Unit normals for every vertex of a triangle part: the object's own where
// they have a direction, else the triangles', else +z (a vertex no
// triangle uses). Other tools require unit normals throughout.
void settle_normals(mesh_part_struct *part, const Vector *given) {
    const size_t n = part->n_vertices();
    part->normals.assign(3 * n, 0.0f);
    std::vector<double> fallback;
    for (size_t v = 0; v < n; ++v) {
        double normal[3] = {0, 0, 0};
        if (given != nullptr)
            for (int k = 0; k < 3; ++k)
                normal[k] = given[v].coords[k];
        if (!normalise(normal)) {
            if (fallback.empty()) fallback = triangle_normals(*part);
            for (int k = 0; k < 3; ++k)
                normal[k] = fallback[3 * v + k];
            if (!normalise(normal)) normal[0] = 0, normal[1] = 0, normal[2] = 1;
        }
        for (int k = 0; k < 3; ++k)
            part->normals[3 * v + k] = float(normal[k]);
    }
}

// The part's colouring from an object's colour block. A flag the block
// cannot have, or a missing array, draws the object white.
void take_colours(mesh_part_struct *part, Colour_flags flag, const Colour *colours) {
    if (colours == nullptr || flag < ONE_COLOUR || flag > PER_VERTEX_COLOURS) {
        part->colouring = PART_ONE_COLOUR;
        part->colour = WHITE;
        return;
    }
    part->colour = colours[0];
    part->colouring = flag == ONE_COLOUR         ? PART_ONE_COLOUR
                      : flag == PER_ITEM_COLOURS ? PART_ITEM_COLOURS
                                                 : PART_VERTEX_COLOURS;
    if (flag == PER_VERTEX_COLOURS) part->colours.assign(colours, colours + part->n_vertices());
}

// NULL when the runs of indices are whole and lie within the points, else
// the reason they are not.
const char *check_index_runs(int n_points, int n_items, const int end_indices[],
                             const int indices[]) {
    int previous = 0;
    for (int i = 0; i < n_items; ++i) {
        if (end_indices[i] < previous) return "its end indices go backwards";
        previous = end_indices[i];
    }
    for (int i = 0; i < previous; ++i)
        if (indices[i] < 0 || indices[i] >= n_points) return "an index lies outside its points";
    return nullptr;
}

// What polygon meshes and polyline sets share: their points and colours,
// after their runs of indices are checked. NULL, or the reason to leave the
// object out.
template <typename Record> const char *take_points(const Record &r, mesh_part_struct *part) {
    if (r.n_points <= 0 || r.n_items <= 0 || r.points == nullptr || r.end_indices == nullptr ||
        r.indices == nullptr)
        return "it has nothing to draw";
    if (const char *why = check_index_runs(r.n_points, r.n_items, r.end_indices, r.indices))
        return why;
    part->positions.assign(&r.points[0].coords[0], &r.points[0].coords[0] + 3 * size_t(r.n_points));
    take_colours(part, r.colour_flag, r.colours);
    return nullptr;
}

const char *polygons_part(const polygons_struct &p, mesh_part_struct *part) {
    if (const char *why = take_points(p, part)) return why;
    size_t n_triangles = 0;
    for (int i = 0, start = 0; i < p.n_items; start = p.end_indices[i++])
        n_triangles += size_t(std::max(0, p.end_indices[i] - start - 2));
    part->indices.resize(3 * n_triangles);
    if (part->colouring == PART_ITEM_COLOURS) part->colours.reserve(n_triangles);
    uint32_t *out = part->indices.data();
    for (int i = 0, start = 0; i < p.n_items; start = p.end_indices[i++]) {
        for (int k = start + 1; k + 1 < p.end_indices[i]; ++k) {
            *out++ = uint32_t(p.indices[start]);
            *out++ = uint32_t(p.indices[k]);
            *out++ = uint32_t(p.indices[k + 1]);
            if (part->colouring == PART_ITEM_COLOURS) part->colours.push_back(p.colours[i]);
        }
    }
    if (part->indices.empty()) return "it has nothing to draw";
    settle_normals(part, p.normals);
    return nullptr;
}

const char *lines_part(const lines_struct &l, mesh_part_struct *part) {
    part->segments = true;
    if (const char *why = take_points(l, part)) return why;
    for (int i = 0, start = 0; i < l.n_items; start = l.end_indices[i++]) {
        for (int k = start; k + 1 < l.end_indices[i]; ++k) {
            part->indices.insert(part->indices.end(),
                                 {uint32_t(l.indices[k]), uint32_t(l.indices[k + 1])});
            if (part->colouring == PART_ITEM_COLOURS) part->colours.push_back(l.colours[i]);
        }
    }
    if (part->indices.empty()) return "it has nothing to draw";
    return nullptr;
}

// Two triangles per patch, in the corner order of the patch, which keeps the
// winding of the grid's own normals; a closed direction adds the patches
// that wrap around. Per-patch colours cover the open grid's patches; a
// wrapping patch takes the colour of the patch beside it.
const char *quadmesh_part(const quadmesh_struct &q, mesh_part_struct *part) {
    if (q.m < 2 || q.n < 2 || q.points == nullptr) return "it has nothing to draw";
    if (int64_t(q.m) * q.n > int64_t(UINT32_MAX)) return "it has too many points";
    quadmesh_struct grid = q;
    const size_t n_points = size_t(q.m) * size_t(q.n);
    part->positions.assign(&q.points[0].coords[0], &q.points[0].coords[0] + 3 * n_points);
    take_colours(part, q.colour_flag, q.colours);
    int rows, columns;
    get_quadmesh_n_objects(&grid, &rows, &columns);
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            int c[4];
            get_quadmesh_patch_indices(&grid, i, j, c);
            part->indices.insert(part->indices.end(),
                                 {uint32_t(c[0]), uint32_t(c[1]), uint32_t(c[2]), uint32_t(c[0]),
                                  uint32_t(c[2]), uint32_t(c[3])});
            if (part->colouring == PART_ITEM_COLOURS) {
                Colour colour = q.colours[std::min(i, q.m - 2) * (q.n - 1) + std::min(j, q.n - 2)];
                part->colours.insert(part->colours.end(), {colour, colour});
            }
        }
    }
    settle_normals(part, q.normals);
    return nullptr;
}

// A cube of edge size around the position: four vertices of its own per
// face, so each face is flat, wound outwards.
void box_marker(const marker_struct &marker, mesh_part_struct *part) {
    const float h = float(marker.size) / 2;
    const float *centre = marker.position.coords;
    for (int axis = 0; axis < 3; ++axis) {
        for (int side = -1; side <= 1; side += 2) {
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            const uint32_t first = uint32_t(part->n_vertices());
            // Going round u then v turns about +axis; the minus side goes the
            // other way round.
            const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int k = 0; k < 4; ++k) {
                const int c = side > 0 ? k : 3 - k;
                float point[3], normal[3] = {0, 0, 0};
                point[axis] = centre[axis] + side * h;
                point[u] = centre[u] + corners[c][0] * h;
                point[v] = centre[v] + corners[c][1] * h;
                normal[axis] = float(side);
                append_point(&part->positions, point);
                append_point(&part->normals, normal);
            }
            part->indices.insert(part->indices.end(),
                                 {first, first + 1, first + 2, first, first + 2, first + 3});
        }
    }
}

void sphere_marker(const marker_struct &marker, mesh_part_struct *part) {
    polygons_struct sphere;
    Point centre = marker.position;
    create_tetrahedral_sphere(&centre, marker.size, marker.size, marker.size,
                              MARKER_SPHERE_TRIANGLES, &sphere);
    part->positions.assign(&sphere.points[0].coords[0],
                           &sphere.points[0].coords[0] + 3 * size_t(sphere.n_points));
    part->indices.assign(sphere.indices, sphere.indices + sphere.end_indices[sphere.n_items - 1]);
    settle_normals(part, sphere.normals);
    delete_polygons(&sphere);
}

const char *marker_part(const marker_struct &marker, mesh_part_struct *part) {
    if (!(marker.size > 0) || !std::isfinite(marker.size)) return "its size is not above 0";
    part->colouring = PART_ONE_COLOUR;
    part->colour = marker.colour;
    if (marker.type == BOX_MARKER)
        box_marker(marker, part);
    else if (marker.type == SPHERE_MARKER)
        sphere_marker(marker, part);
    else
        return "its marker type has no shape";
    return nullptr;
}

} // namespace

std::vector<mesh_part_struct> make_mesh_parts(int n_objects, object_struct *objects[],
                                              BOOLEAN keep_lines, const char *format_name) {
    std::vector<mesh_part_struct> parts;
    for (int i = 0; i < n_objects; ++i) {
        object_struct *object = objects[i];
        if (object == nullptr) continue;
        mesh_part_struct part;
        part.object_index = i;
        part.object_type = object->object_type;
        const char *why = nullptr;
        switch (object->object_type) {
        case POLYGONS:
            why = polygons_part(object->specific.polygons, &part);
            break;
        case QUADMESH:
            why = quadmesh_part(object->specific.quadmesh, &part);
            break;
        case LINES:
            why = keep_lines ? lines_part(object->specific.lines, &part)
                             : "the format holds only surfaces";
            break;
        case MARKER:
            why = marker_part(object->specific.marker, &part);
            break;
        default:
            why = "models, text and pixel images are not converted";
            break;
        }
        if (why == nullptr && !all_finite(part.positions)) why = "a point is not a finite number";
        if (why != nullptr) {
            leave_out(format_name, i, object, why);
            continue;
        }
        part.name = object_name(object);
        parts.push_back(std::move(part));
    }
    return parts;
}

void split_item_colours(mesh_part_struct *part) {
    if (part->colouring != PART_ITEM_COLOURS) return;
    const size_t per_item = part->segments ? 2 : 3;
    std::vector<float> positions, normals;
    std::vector<Colour> colours;
    positions.reserve(3 * part->indices.size());
    if (!part->normals.empty()) normals.reserve(3 * part->indices.size());
    colours.reserve(part->indices.size());
    for (size_t k = 0; k < part->indices.size(); ++k) {
        const uint32_t v = part->indices[k];
        append_point(&positions, &part->positions[3 * v]);
        if (!part->normals.empty()) append_point(&normals, &part->normals[3 * v]);
        colours.push_back(part->colours[k / per_item]);
        part->indices[k] = uint32_t(k);
    }
    part->positions.swap(positions);
    part->normals.swap(normals);
    part->colours.swap(colours);
    part->colouring = PART_VERTEX_COLOURS;
}

void spread_one_colour(mesh_part_struct *part) {
    if (part->colouring != PART_ONE_COLOUR) return;
    part->colours.assign(part->n_vertices(), part->colour);
    part->colouring = PART_VERTEX_COLOURS;
}
