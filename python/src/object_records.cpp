// Python records of graphics objects to library objects.

#include "object_records.h"

#include "arrays.h"

#include <cstring>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

namespace tarvex_python {

namespace py = pybind11;

namespace {

// A missing or None key gives no data and a count of 0; otherwise the converted array is kept in
// parts, so the returned pointer stays valid while parts lives.
template <typename T>
const T *data_of(const py::dict &r, const char *key, py::ssize_t *n, ObjectParts *parts) {
    if (!r.contains(key) || r[key].is_none()) {
        *n = 0;
        return nullptr;
    }
    auto array = native_as<T>(r[key], key);
    parts->kept.push_back(array);
    *n = array.size();
    // An empty array gives a null pointer, the same as a missing key.
    return array.size() > 0 ? array.data() : nullptr;
}

} // namespace

// Only keys present in the record are read; any other field keeps its default in ObjectParts.
ObjectParts parts_of(const py::dict &r) {
    ObjectParts s;
    py::ssize_t n = 0;
    s.kind = r["kind"].cast<std::string>();
    if (r.contains("visibility")) s.visibility = r["visibility"].cast<bool>();
    if (r.contains("points")) {
        s.points = data_of<float>(r, "points", &n, &s);
        // Coordinates come three to a point, so 12 floats give 4 points and any remainder is
        // dropped.
        s.n_points = int(n / 3);
    }
    // No count is stored for normals; build_object copies as many normals as there are points.
    if (r.contains("normals")) s.normals = data_of<float>(r, "normals", &n, &s);
    if (r.contains("end_indices")) {
        s.end_indices = data_of<int32_t>(r, "end_indices", &n, &s);
        s.n_items = int(n);
    }
    if (r.contains("indices")) {
        s.indices = data_of<int32_t>(r, "indices", &n, &s);
        s.n_indices = int(n);
    }
    if (r.contains("colour_flag")) s.colour_flag = r["colour_flag"].cast<int>();
    if (r.contains("colours")) {
        s.colours = data_of<uint32_t>(r, "colours", &n, &s);
        s.n_colours = int(n);
    }
    if (r.contains("surfprop")) {
        auto sp = r["surfprop"].cast<std::vector<float>>();
        // Fewer than five values makes at() throw, which pybind11 raises as an IndexError.
        s.surfprop = {sp.at(0), sp.at(1), sp.at(2), sp.at(3), sp.at(4)};
    }
    if (r.contains("line_thickness")) s.line_thickness = r["line_thickness"].cast<float>();
    // "n" is read only when "m" is present, and then it is required.
    if (r.contains("m")) s.m = r["m"].cast<int>(), s.n = r["n"].cast<int>();
    if (r.contains("m_closed")) s.m_closed = r["m_closed"].cast<bool>();
    if (r.contains("n_closed")) s.n_closed = r["n_closed"].cast<bool>();
    // Type, font and pixel type share one field; a record holding more than one keeps the last in
    // this order.
    for (const char *key : {"type", "font", "pixel_type"})
        if (r.contains(key)) s.type = r[key].cast<int>();
    if (r.contains("structure_id")) s.structure_id = r["structure_id"].cast<int>();
    if (r.contains("patient_id")) s.patient_id = r["patient_id"].cast<int>();
    if (r.contains("size")) s.size = r["size"].cast<double>();
    if (r.contains("colour")) s.colour = r["colour"].cast<uint32_t>();
    // Position and origin share one field; "origin" wins when both are present.
    for (const char *key : {"position", "origin"})
        if (r.contains(key)) {
            auto p = r[key].cast<std::vector<float>>();
            for (int c = 0; c < 3; ++c)
                s.position[c] = p.at(c);
        }
    // Label, string and file name share one text field; the last key present wins.
    for (const char *key : {"label", "string", "filename"})
        if (r.contains(key)) s.text = r[key].cast<std::string>();
    if (r.contains("x_size"))
        s.x_size = r["x_size"].cast<int>(), s.y_size = r["y_size"].cast<int>();
    if (r.contains("pixels")) {
        py::array pixels = native_array(r["pixels"], "pixels");
        // The array is kept in parts so that the raw pixel pointer below stays valid.
        s.kept.push_back(pixels);
        s.pixels = pixels.data();
    }
    if (r.contains("objects"))
        for (auto child : r["objects"])
            s.children.push_back(parts_of(child.cast<py::dict>()));
    return s;
}

namespace {

// A copy of n elements in memory of the library's allocation layer.
template <typename T> T *library_copy(const void *source, size_t n) {
    // A null source or zero count gives null without allocating, so empty arrays in the record
    // become null fields in the object.
    if (source == nullptr || n == 0) return nullptr;
    T *copy = nullptr;
    ALLOC(copy, n);
    // The copy is skipped when the allocation gave null.
    if (copy != nullptr) std::memcpy(copy, source, n * sizeof(T));
    return copy;
}

void set_colours(Colour_flags *flag, Colour **colours, const ObjectParts &s) {
    // Any colours already on the object are freed before the record's colours replace them.
    if (*colours != nullptr) FREE(*colours);
    *flag = Colour_flags(s.colour_flag);
    *colours = library_copy<Colour>(s.colours, size_t(s.n_colours));
}

// The fields polygon meshes and polyline sets share: points, items and
// colours.
template <typename Record> void copy_items(Record *record, const ObjectParts &s) {
    // Every array is copied into library memory, so the built object no longer depends on the
    // Python arrays.
    record->line_thickness = s.line_thickness;
    record->n_points = s.n_points;
    record->points = library_copy<Point>(s.points, size_t(s.n_points));
    record->n_items = s.n_items;
    record->end_indices = library_copy<int>(s.end_indices, size_t(s.n_items));
    record->indices = library_copy<int>(s.indices, size_t(s.n_indices));
    set_colours(&record->colour_flag, &record->colours, s);
}

} // namespace

// Builds one library object from parts by kind; a kind not listed gives null, which callers report
// as an error.
object_struct *build_object(const ObjectParts &s) {
    object_struct *object = nullptr;
    // The starting colour passed to each initialiser before the record's own colours replace it.
    Colour white = 0xFFFFFFFFu;
    if (s.kind == "polygons") {
        object = create_object(POLYGONS);
        polygons_struct &p = object->specific.polygons;
        Surfprop spr = s.surfprop;
        initialize_polygons(&p, white, &spr);
        copy_items(&p, s);
        // Given normals are copied, one per point; otherwise they are allocated and computed from
        // the geometry when there are points.
        if (s.normals != nullptr) {
            p.normals = library_copy<Vector>(s.normals, size_t(s.n_points));
        } else if (s.n_points > 0) {
            ALLOC(p.normals, s.n_points);
            if (p.normals != nullptr) compute_polygon_normals(&p);
        }
    } else if (s.kind == "lines") {
        object = create_object(LINES);
        lines_struct &l = object->specific.lines;
        initialize_lines(&l, white);
        copy_items(&l, s);
    } else if (s.kind == "quadmesh") {
        object = create_object(QUADMESH);
        quadmesh_struct &q = object->specific.quadmesh;
        Surfprop spr = s.surfprop;
        // The initialiser is given m and n; points and normals are filled only where it left
        // storage.
        initialize_quadmesh(&q, white, &spr, s.m, s.n);
        q.m_closed = s.m_closed;
        q.n_closed = s.n_closed;
        size_t n = size_t(q.m) * size_t(q.n);
        // m x n points are copied from the record, so its points array must hold that many.
        if (q.points != nullptr) std::memcpy(q.points, s.points, n * sizeof(Point));
        if (q.normals != nullptr) {
            // Missing normals are computed from the copied points rather than left empty.
            if (s.normals != nullptr)
                std::memcpy(q.normals, s.normals, n * sizeof(Vector));
            else
                compute_quadmesh_normals(&q);
        }
        set_colours(&q.colour_flag, &q.colours, s);
    } else if (s.kind == "marker") {
        object = create_object(MARKER);
        marker_struct &m = object->specific.marker;
        initialize_marker(&m, Marker_types(s.type), s.colour);
        m.size = s.size;
        std::memcpy(m.position.coords, s.position, sizeof(m.position.coords));
        m.structure_id = s.structure_id;
        m.patient_id = s.patient_id;
        replace_string(&m.label, create_string(s.text.c_str()));
    } else if (s.kind == "text") {
        object = create_object(TEXT);
        text_struct &t = object->specific.text;
        Point origin;
        std::memcpy(origin.coords, s.position, sizeof(origin.coords));
        // The text origin is read from the shared position field.
        initialize_text(&t, &origin, s.colour, Font_types(s.type), s.size);
        replace_string(&t.string, create_string(s.text.c_str()));
    } else if (s.kind == "pixels") {
        object = create_object(PIXELS);
        pixels_struct &x = object->specific.pixels;
        // Bytes per pixel follow the type: 1 for 8-bit index, 2 for 16-bit index, 4 otherwise; a
        // 10 x 20 16-bit image is 400 bytes.
        initialize_pixels(&x, 0, 0, s.x_size, s.y_size, 1.0, 1.0, Pixel_types(s.type));
        size_t n = size_t(s.x_size) * size_t(s.y_size);
        size_t bytes = s.type == COLOUR_INDEX_8BIT_PIXEL    ? n
                       : s.type == COLOUR_INDEX_16BIT_PIXEL ? 2 * n
                                                            : 4 * n;
        // Copied only when the object has pixel storage and the record gave pixels.
        if (x.data.pixels_8bit_colour_index != nullptr && s.pixels != nullptr)
            std::memcpy(x.data.pixels_8bit_colour_index, s.pixels, bytes);
    } else if (s.kind == "model") {
        object = create_object(MODEL);
        model_struct &m = object->specific.model;
        initialize_model(&m);
        replace_string(&m.filename, create_string(s.text.c_str()));
        // Each child is built recursively and added to the model in record order.
        for (const ObjectParts &child : s.children)
            add_object_to_model(&m, build_object(child));
    }
    // Visibility is set for every built object; an unknown kind returns null untouched.
    if (object != nullptr) object->visibility = s.visibility ? TRUE : FALSE;
    return object;
}

// Converts each record in order, so the parts match the list position by position.
std::vector<ObjectParts> parts_of_records(const pybind11::list &records) {
    std::vector<ObjectParts> wanted;
    for (auto record : records)
        wanted.push_back(parts_of(record.cast<pybind11::dict>()));
    return wanted;
}

void build_all(const std::vector<ObjectParts> &wanted, const LibraryCall &call,
               BuiltObjects *built) {
    // Objects are built and appended to built in order; the first unknown kind stops the loop with
    // a failure.
    for (const ObjectParts &parts : wanted) {
        object_struct *object = build_object(parts);
        if (object == nullptr)
            call.fail_argument("objects of kind '" + parts.kind + "' cannot be written");
        add_object_to_list(&built->n_objects, &built->objects, object);
    }
}

} // namespace tarvex_python
