#include "Slices/overlay.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

struct Rgb {
    double r, g, b;
};

Rgb rgb_of(Colour colour) {
    return {(double)get_Colour_r(colour), (double)get_Colour_g(colour),
            (double)get_Colour_b(colour)};
}

Rgb mix(const Rgb &a, const Rgb &b, double t) {
    return {a.r + t * (b.r - a.r), a.g + t * (b.g - a.g), a.b + t * (b.b - a.b)};
}

// Narrows t0..t1 to where start + t * delta lies in lo..hi; false when
// nowhere.
bool clip_to_range(double start, double delta, double lo, double hi, double *t0, double *t1) {
    if (delta == 0) return start >= lo && start <= hi;
    double ta = (lo - start) / delta, tb = (hi - start) / delta;
    *t0 = std::max(*t0, std::min(ta, tb));
    *t1 = std::min(*t1, std::max(ta, tb));
    return *t0 <= *t1;
}

// The panel's rectangle drawing is kept to, and the pixels drawn.
struct Canvas {
    int left, top, right, bottom; // exclusive right and bottom
    std::vector<PixelWrite> *writes;

    void plot(int x, int y, const Rgb &c) const {
        if (x < left || x >= right || y < top || y >= bottom) return;
        PixelWrite write;
        write.x = x;
        write.y = y;
        write.rgb[0] = (unsigned char)std::lround(std::clamp(c.r, 0.0, 255.0));
        write.rgb[1] = (unsigned char)std::lround(std::clamp(c.g, 0.0, 255.0));
        write.rgb[2] = (unsigned char)std::lround(std::clamp(c.b, 0.0, 255.0));
        writes->push_back(write);
    }

    // A line one pixel wide, its colour running from c0 to c1. Only the part
    // inside the panel is walked, so a far vertex costs no time.
    void line(double x0, double y0, double x1, double y1, const Rgb &c0, const Rgb &c1) const {
        if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
            return;
        double t0 = 0, t1 = 1;
        if (!clip_to_range(x0, x1 - x0, left, right, &t0, &t1) ||
            !clip_to_range(y0, y1 - y0, top, bottom, &t0, &t1))
            return;
        // Kept within the panel, where far ends leave the arithmetic inexact.
        double ax = std::clamp(x0 + t0 * (x1 - x0), (double)left, (double)right);
        double ay = std::clamp(y0 + t0 * (y1 - y0), (double)top, (double)bottom);
        double bx = std::clamp(x0 + t1 * (x1 - x0), (double)left, (double)right);
        double by = std::clamp(y0 + t1 * (y1 - y0), (double)top, (double)bottom);
        if (!std::isfinite(ax + ay + bx + by)) return;
        Rgb ca = mix(c0, c1, t0), cb = mix(c0, c1, t1);
        int steps = (int)std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)));
        for (int k = 0; k <= steps; ++k) {
            double t = steps > 0 ? (double)k / steps : 0.0;
            plot((int)std::floor(ax + t * (bx - ax)), (int)std::floor(ay + t * (by - ay)),
                 mix(ca, cb, t));
        }
    }

    void dot(double x, double y, double radius, const Rgb &c) const {
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(radius)) return;
        // Only the pixels of the panel are looked at, however large the dot.
        auto within = [](double value, int lo, int hi) {
            return (int)std::clamp<double>(value, lo, hi);
        };
        int x_lo = within(std::floor(x - radius), left, right);
        int x_hi = within(std::ceil(x + radius), left - 1, right - 1);
        int y_lo = within(std::floor(y - radius), top, bottom);
        int y_hi = within(std::ceil(y + radius), top - 1, bottom - 1);
        for (int py = y_lo; py <= y_hi; ++py)
            for (int px = x_lo; px <= x_hi; ++px) {
                double dx = px + 0.5 - x, dy = py + 0.5 - y;
                if (dx * dx + dy * dy <= radius * radius) plot(px, py, c);
            }
    }
};

// Where the plane meets a polygon's edges; the crossings, in order around
// the polygon, are joined in pairs.
struct Crossing {
    double world[3];
    Rgb colour;
};

class Drawer {
  public:
    Drawer(const SliceGrid &grid, const PanelPlace &place, const Canvas &canvas, bool fixed,
           Colour colour)
        : grid_(grid), place_(place), canvas_(canvas), fixed_(fixed), fixed_rgb_(rgb_of(colour)) {}

    void lines(const lines_struct &l) {
        double half = grid_.step / 2;
        for (int item = 0; item < l.n_items; ++item) {
            int start = item == 0 ? 0 : l.end_indices[item - 1];
            for (int k = start; k + 1 < l.end_indices[item]; ++k) {
                int a = l.indices[k], b = l.indices[k + 1];
                double da = distance(l.points[a]), db = distance(l.points[b]);
                // The part of the segment within half a step of the plane.
                double t0 = 0, t1 = 1;
                if (!clip_to_range(da, db - da, -half, half, &t0, &t1)) continue;
                Rgb ca = vertex_colour(l.colour_flag, l.colours, item, a);
                Rgb cb = vertex_colour(l.colour_flag, l.colours, item, b);
                draw_segment(point_at(l.points[a], l.points[b], t0),
                             point_at(l.points[a], l.points[b], t1), mix(ca, cb, t0),
                             mix(ca, cb, t1));
            }
        }
    }

    void marker(const marker_struct &m) {
        if (std::fabs(distance(m.position)) > grid_.step / 2) return;
        double world[3] = {Point_x(m.position), Point_y(m.position), Point_z(m.position)};
        double x, y;
        place_.to_picture(grid_, world, &x, &y);
        double radius = std::max(1.0, 0.5 * m.size / grid_.step * place_.scale);
        canvas_.dot(x, y, radius, fixed_ ? fixed_rgb_ : rgb_of(m.colour));
    }

    double distance(const Point &p) const { return p.coords[grid_.axis] - grid_.position; }

    std::array<double, 3> point_at(const Point &a, const Point &b, double t) const {
        std::array<double, 3> world;
        for (int c = 0; c < 3; ++c)
            world[c] = a.coords[c] + t * ((double)b.coords[c] - a.coords[c]);
        return world;
    }

    Rgb vertex_colour(Colour_flags flag, const Colour *colours, int item, int vertex) const {
        if (fixed_) return fixed_rgb_;
        if (colours == nullptr) return {255, 255, 255};
        if (flag == PER_VERTEX_COLOURS) return rgb_of(colours[vertex]);
        if (flag == PER_ITEM_COLOURS) return rgb_of(colours[item]);
        return rgb_of(colours[0]);
    }

    void face(const Point *points, const int *vertices, int n, Colour_flags flag,
              const Colour *colours, int item) {
        crossings_.clear();
        for (int k = 0; k < n; ++k) {
            int a = vertices[k], b = vertices[(k + 1) % n];
            double da = distance(points[a]), db = distance(points[b]);
            // A vertex on the plane counts as above it, so it is crossed once.
            if ((da >= 0) == (db >= 0)) continue;
            double t = da / (da - db);
            Crossing crossing;
            std::array<double, 3> world = point_at(points[a], points[b], t);
            std::copy(world.begin(), world.end(), crossing.world);
            crossing.colour = mix(vertex_colour(flag, colours, item, a),
                                  vertex_colour(flag, colours, item, b), t);
            crossings_.push_back(crossing);
        }
        for (size_t k = 0; k + 1 < crossings_.size(); k += 2)
            draw_segment(crossings_[k].world, crossings_[k + 1].world, crossings_[k].colour,
                         crossings_[k + 1].colour);
    }

    void draw_segment(const double *a, const double *b, const Rgb &ca, const Rgb &cb) const {
        double x0, y0, x1, y1;
        place_.to_picture(grid_, a, &x0, &y0);
        place_.to_picture(grid_, b, &x1, &y1);
        canvas_.line(x0, y0, x1, y1, ca, cb);
    }
    void draw_segment(const std::array<double, 3> &a, const std::array<double, 3> &b, const Rgb &ca,
                      const Rgb &cb) const {
        draw_segment(a.data(), b.data(), ca, cb);
    }

  private:
    const SliceGrid &grid_;
    const PanelPlace &place_;
    const Canvas &canvas_;
    bool fixed_;
    Rgb fixed_rgb_;
    std::vector<Crossing> crossings_;
};

// The drawers, and for each world axis the positions of the planes across
// it in increasing order, so that a face finds the few planes it may cross
// by a search rather than by asking every drawer.
class DrawerIndex {
  public:
    explicit DrawerIndex(std::vector<Drawer> *drawers) : drawers_(drawers) {}

    void add(int axis, double position, int drawer) { planes_[axis].push_back({position, drawer}); }
    void sort() {
        for (int axis = 0; axis < 3; ++axis) {
            std::vector<Plane> &planes = planes_[axis];
            std::stable_sort(planes.begin(), planes.end(), [](const Plane &a, const Plane &b) {
                return a.position < b.position;
            });
            if (!planes.empty()) axes_.push_back(axis);
        }
    }

    // Sorts each point of a mesh between the planes of each axis once:
    // its slot is the number of planes at or below it (-1 for NaN). A face
    // then crosses exactly the planes from its corners' lowest slot up to
    // below their highest: some corner on or above each and some below.
    void prepare(const Point *points, int n_points) {
        for (int axis = 0; axis < 3; ++axis) {
            const std::vector<Plane> &planes = planes_[axis];
            std::vector<int> &slots = slots_[axis];
            slots.clear();
            if (planes.empty()) continue;
            slots.resize((size_t)std::max(0, n_points));
            for (int v = 0; v < n_points; ++v) {
                double coord = points[v].coords[axis];
                slots[v] = std::isnan(coord) ? -1 : (int)slot_of(planes, coord);
            }
        }
    }

    // Sends a face of the prepared mesh to the drawers whose plane it
    // crosses; most faces of a mesh miss every plane.
    void face(const Point *points, const int *vertices, int n, Colour_flags flag,
              const Colour *colours, int item) {
        if (n < 2 || within_slots(vertices, n)) return;
        for (int axis = 0; axis < 3; ++axis) {
            const std::vector<Plane> &planes = planes_[axis];
            if (planes.empty()) continue;
            const int *slots = slots_[axis].data();
            int low = slots[vertices[0]], high = low;
            for (int k = 1; k < n; ++k) {
                low = std::min(low, slots[vertices[k]]);
                high = std::max(high, slots[vertices[k]]);
            }
            if (low == high) continue;
            if (low < 0) {
                nan_face(points, vertices, n, axis);
                continue;
            }
            for (int plane = low; plane < high; ++plane)
                crossed_.push_back(planes[plane].drawer);
        }
        if (crossed_.empty()) return;
        // In the drawers' own order, as panels that touch overlap by a pixel.
        if (crossed_.size() > 1) std::sort(crossed_.begin(), crossed_.end());
        for (int drawer : crossed_)
            (*drawers_)[drawer].face(points, vertices, n, flag, colours, item);
        crossed_.clear();
    }

  private:
    struct Plane {
        double position;
        int drawer;
    };
    // Whether the corners share their slot on every axis, so that the face
    // crosses no plane: the question nearly every face of a mesh asks.
    bool within_slots(const int *vertices, int n) const {
        for (int axis : axes_) {
            const int *slots = slots_[axis].data();
            const int first = slots[vertices[0]];
            for (int k = 1; k < n; ++k)
                if (slots[vertices[k]] != first) return false;
        }
        return true;
    }

    // Planes at or below the coordinate.
    static size_t slot_of(const std::vector<Plane> &planes, double coord) {
        return std::upper_bound(
                   planes.begin(), planes.end(), coord,
                   [](double value, const Plane &plane) { return value < plane.position; }) -
               planes.begin();
    }

    // A face with a NaN corner: the planes between its corners' extent as
    // std::min and std::max find it.
    void nan_face(const Point *points, const int *vertices, int n, int axis) {
        float lo = points[vertices[0]].coords[axis], hi = lo;
        for (int k = 1; k < n; ++k) {
            lo = std::min(lo, points[vertices[k]].coords[axis]);
            hi = std::max(hi, points[vertices[k]].coords[axis]);
        }
        for (const Plane &plane : planes_[axis])
            if (hi >= plane.position && lo < plane.position) crossed_.push_back(plane.drawer);
    }

    std::vector<Drawer> *drawers_;
    std::vector<Plane> planes_[3];
    std::vector<int> slots_[3];
    std::vector<int> axes_; // those with planes
    std::vector<int> crossed_;
};

void polygons_to_drawers(const polygons_struct &p, DrawerIndex *index) {
    index->prepare(p.points, p.n_points);
    for (int item = 0; item < p.n_items; ++item) {
        int start = item == 0 ? 0 : p.end_indices[item - 1];
        index->face(p.points, p.indices + start, p.end_indices[item] - start, p.colour_flag,
                    p.colours, item);
    }
}

void quadmesh_to_drawers(const quadmesh_struct &q, DrawerIndex *index) {
    index->prepare(q.points, q.m * q.n);
    int rows = q.m_closed ? q.m : q.m - 1, columns = q.n_closed ? q.n : q.n - 1;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            int i1 = (i + 1) % q.m, j1 = (j + 1) % q.n;
            const int vertices[4] = {i * q.n + j, i1 * q.n + j, i1 * q.n + j1, i * q.n + j1};
            index->face(q.points, vertices, 4, q.colour_flag, q.colours, i * columns + j);
        }
}

} // namespace

void SliceOverlays::add_objects(int n_objects, object_struct *objects[]) {
    if (n_objects <= 0) return;
    object_traverse_struct traverse;
    initialize_object_traverse(&traverse, TRUE, n_objects, objects);
    object_struct *object;
    while (get_next_object_traverse(&traverse, &object))
        objects_.push_back(object);
}

void SliceOverlays::set_colour(const float rgb[3]) {
    fixed_colour_ = true;
    colour_ = make_Colour((int)std::lround(rgb[0] * 255), (int)std::lround(rgb[1] * 255),
                          (int)std::lround(rgb[2] * 255));
}

void apply_pixel_writes(const std::vector<PixelWrite> &writes, RgbImage *picture) {
    for (const PixelWrite &write : writes) {
        if (write.x < 0 || write.x >= picture->width || write.y < 0 || write.y >= picture->height)
            continue;
        size_t at = 3 * ((size_t)write.y * picture->width + write.x);
        std::copy(write.rgb, write.rgb + 3, &picture->pixels[at]);
    }
}

void SliceOverlays::draw(const std::vector<SliceGrid> &grids, const std::vector<PanelPlace> &places,
                         std::vector<PixelWrite> *writes) const {
    std::vector<Canvas> canvases;
    for (const PanelPlace &place : places)
        canvases.push_back(
            {place.left, place.top, place.left + place.width, place.top + place.height, writes});
    std::vector<Drawer> drawers;
    DrawerIndex index(&drawers);
    for (size_t k = 0; k < grids.size(); ++k) {
        drawers.emplace_back(grids[k], places[k], canvases[k], fixed_colour_, colour_);
        index.add(grids[k].axis, grids[k].position, (int)k);
    }
    index.sort();
    for (object_struct *object : objects_) {
        switch (object->object_type) {
        case POLYGONS:
            polygons_to_drawers(*get_polygons_ptr(object), &index);
            break;
        case QUADMESH:
            quadmesh_to_drawers(*get_quadmesh_ptr(object), &index);
            break;
        case LINES:
            for (Drawer &drawer : drawers)
                drawer.lines(*get_lines_ptr(object));
            break;
        case MARKER:
            for (Drawer &drawer : drawers)
                drawer.marker(*get_marker_ptr(object));
            break;
        default:
            break;
        }
    }
}
