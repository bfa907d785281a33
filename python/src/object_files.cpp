// Graphics object files to and from plain Python records whose arrays view
// the objects read (no copies), and records back to objects for writing.

#include <cstring>
#include <memory>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <zavpl.h>

#include "library_call.h"
#include "module_parts.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// Owns the objects of one file read; every array handed out views them and
// holds a reference to this.
class ObjectList {
  public:
    ObjectList() = default;
    ~ObjectList() {
        if (objects_ == nullptr) return;
        LibraryCall call;
        delete_object_list(n_objects_, objects_);
    }
    ObjectList(const ObjectList &) = delete;
    ObjectList &operator=(const ObjectList &) = delete;

    int n_objects_ = 0;
    object_struct **objects_ = nullptr;
};

const char *const colour_flag_names[] = {"one", "per_item", "per_vertex"};

// Views of the library's arrays, owned by owner.
struct Viewer {
    py::handle owner;

    template <typename T> py::array rows(const T *data, py::ssize_t n, py::ssize_t columns) const {
        if (data == nullptr || n <= 0) return py::array_t<T>(std::vector<py::ssize_t>{0, columns});
        return py::array_t<T>({n, columns}, data, owner);
    }
    template <typename T> py::array list(const T *data, py::ssize_t n) const {
        if (data == nullptr || n <= 0) return py::array_t<T>(0);
        return py::array_t<T>({n}, data, owner);
    }
    py::array points(const Point *data, py::ssize_t n) const {
        return rows(data == nullptr ? nullptr : &data[0].coords[0], n, 3);
    }
    py::object normals(const Vector *data, py::ssize_t n) const {
        if (data == nullptr) return py::none();
        return rows(&data[0].coords[0], n, 3);
    }
    // Colours (k, 4) as red, green, blue, alpha bytes: the packed value
    // holds red in its highest byte, so the view walks each value's bytes
    // from the most significant one.
    py::array colours(const Colour *data, py::ssize_t n) const {
        if (data == nullptr || n <= 0) return py::array_t<uint8_t>(std::vector<py::ssize_t>{0, 4});
        const uint8_t *bytes = reinterpret_cast<const uint8_t *>(data);
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        return py::array(py::dtype::of<uint8_t>(), {n, py::ssize_t(4)},
                         {py::ssize_t(4), py::ssize_t(-1)}, bytes + 3, owner);
#else
        return py::array(py::dtype::of<uint8_t>(), {n, py::ssize_t(4)},
                         {py::ssize_t(4), py::ssize_t(1)}, bytes, owner);
#endif
    }
    static py::array one_colour(Colour colour) {
        py::array_t<uint8_t> rgba(4);
        auto r = rgba.mutable_unchecked<1>();
        r(0) = uint8_t(colour >> 24), r(1) = uint8_t(colour >> 16), r(2) = uint8_t(colour >> 8),
        r(3) = uint8_t(colour);
        return rgba;
    }
    static py::tuple surfprop(const Surfprop &s) { return py::make_tuple(s.a, s.d, s.s, s.se, s.t); }
    static py::array point(const Point &p) { return py::array_t<float>(3, p.coords); }

    py::dict record(object_struct *object) const;
};

int n_colours(Colour_flags flag, int n_points, int n_items) {
    switch (flag) {
    case ONE_COLOUR: return 1;
    case PER_ITEM_COLOURS: return n_items;
    case PER_VERTEX_COLOURS: return n_points;
    default: return 0;
    }
}

py::dict Viewer::record(object_struct *object) const {
    py::dict r;
    r["visibility"] = bool(object->visibility);
    auto colour_block = [&](Colour_flags flag, const Colour *colours, int n) {
        r["colour_flag"] = (flag >= 0 && flag <= 2) ? colour_flag_names[flag] : "one";
        r["colours"] = this->colours(colours, n);
    };
    switch (object->object_type) {
    case POLYGONS: {
        polygons_struct &p = object->specific.polygons;
        int n_indices = p.n_items > 0 && p.end_indices ? p.end_indices[p.n_items - 1] : 0;
        r["kind"] = "polygons";
        r["surfprop"] = surfprop(p.surfprop);
        r["line_thickness"] = p.line_thickness;
        r["points"] = points(p.points, p.n_points);
        r["normals"] = normals(p.normals, p.n_points);
        r["end_indices"] = list(p.end_indices, p.n_items);
        r["indices"] = list(p.indices, n_indices);
        colour_block(p.colour_flag, p.colours, n_colours(p.colour_flag, p.n_points, p.n_items));
        break;
    }
    case LINES: {
        lines_struct &l = object->specific.lines;
        int n_indices = l.n_items > 0 && l.end_indices ? l.end_indices[l.n_items - 1] : 0;
        r["kind"] = "lines";
        r["line_thickness"] = l.line_thickness;
        r["points"] = points(l.points, l.n_points);
        r["end_indices"] = list(l.end_indices, l.n_items);
        r["indices"] = list(l.indices, n_indices);
        colour_block(l.colour_flag, l.colours, n_colours(l.colour_flag, l.n_points, l.n_items));
        break;
    }
    case QUADMESH: {
        quadmesh_struct &q = object->specific.quadmesh;
        py::ssize_t n = py::ssize_t(q.m) * q.n;
        r["kind"] = "quadmesh";
        r["surfprop"] = surfprop(q.surfprop);
        r["m_closed"] = bool(q.m_closed);
        r["n_closed"] = bool(q.n_closed);
        r["points"] = points(q.points, n).reshape({py::ssize_t(q.m), py::ssize_t(q.n), py::ssize_t(3)});
        py::object normal_rows = normals(q.normals, n);
        r["normals"] = normal_rows.is_none()
                           ? normal_rows
                           : normal_rows.cast<py::array>().reshape(
                                 {py::ssize_t(q.m), py::ssize_t(q.n), py::ssize_t(3)});
        int items = q.m > 1 && q.n > 1 ? (q.m - 1) * (q.n - 1) : 0;
        colour_block(q.colour_flag, q.colours, n_colours(q.colour_flag, int(n), items));
        break;
    }
    case MARKER: {
        marker_struct &m = object->specific.marker;
        r["kind"] = "marker";
        r["type"] = int(m.type);
        r["size"] = m.size;
        r["colour"] = one_colour(m.colour);
        r["position"] = point(m.position);
        r["structure_id"] = m.structure_id;
        r["patient_id"] = m.patient_id;
        r["label"] = m.label ? m.label : "";
        break;
    }
    case TEXT: {
        text_struct &t = object->specific.text;
        r["kind"] = "text";
        r["font"] = int(t.font);
        r["size"] = t.size;
        r["colour"] = one_colour(t.colour);
        r["origin"] = point(t.origin);
        r["string"] = t.string ? t.string : "";
        break;
    }
    case PIXELS: {
        pixels_struct &x = object->specific.pixels;
        py::ssize_t rows_ = x.y_size > 0 ? x.y_size : 0, cols = x.x_size > 0 ? x.x_size : 0;
        r["kind"] = "pixels";
        r["pixel_type"] = int(x.pixel_type);
        if (x.pixel_type == COLOUR_INDEX_8BIT_PIXEL)
            r["pixels"] = list(x.data.pixels_8bit_colour_index, rows_ * cols).reshape({rows_, cols});
        else if (x.pixel_type == COLOUR_INDEX_16BIT_PIXEL)
            r["pixels"] =
                list(x.data.pixels_16bit_colour_index, rows_ * cols).reshape({rows_, cols});
        else
            r["pixels"] = colours(x.data.pixels_rgb, rows_ * cols)
                              .reshape({rows_, cols, py::ssize_t(4)});
        break;
    }
    case MODEL: {
        model_struct &m = object->specific.model;
        r["kind"] = "model";
        r["filename"] = m.filename ? m.filename : "";
        py::list children;
        for (int i = 0; i < m.n_objects; ++i) children.append(record(m.objects[i]));
        r["objects"] = children;
        break;
    }
    default: r["kind"] = "unknown";
    }
    return r;
}

py::list read_objects(const std::string &path) {
    auto list = std::make_unique<ObjectList>();
    {
        LibraryCall call;
        File_formats format = ASCII_FORMAT;
        Status status = input_graphics_file(path.c_str(), &format, &list->n_objects_,
                                            &list->objects_);
        if (status != OK) {
            std::string what = "cannot read object file '" + path + "'";
            delete_object_list(list->n_objects_, list->objects_);
            list->objects_ = nullptr;
            call.fail_file(what);
        }
    }
    py::object owner = py::cast(std::move(list));
    ObjectList &held = owner.cast<ObjectList &>();
    Viewer viewer{owner};
    py::list records;
    for (int i = 0; i < held.n_objects_; ++i) records.append(viewer.record(held.objects_[i]));
    return records;
}

// What one record to write holds, taken out of the Python record (which
// keeps its arrays alive) before the library is entered.
struct ObjectSpec {
    std::string kind;
    bool visibility = true;
    const float *points = nullptr;
    const float *normals = nullptr;
    int n_points = 0;
    const int *end_indices = nullptr;
    int n_items = 0;
    const int *indices = nullptr;
    int n_indices = 0;
    int colour_flag = 0;
    const uint32_t *colours = nullptr;
    int n_colours = 0;
    Surfprop surfprop = {0.3f, 0.3f, 0.4f, 10.0f, 1.0f};
    float line_thickness = 1.0f;
    int m = 0, n = 0;
    bool m_closed = false, n_closed = false;
    int type = 0, patient_id = -1, structure_id = -1;
    double size = 1.0;
    uint32_t colour = 0xFFFFFFFFu;
    float position[3] = {0, 0, 0};
    std::string text;
    int x_size = 0, y_size = 0;
    const void *pixels = nullptr;
    std::vector<ObjectSpec> children;
};

template <typename T> const T *data_of(const py::dict &r, const char *key, py::ssize_t *n) {
    if (!r.contains(key) || r[key].is_none()) {
        *n = 0;
        return nullptr;
    }
    auto array = r[key].cast<py::array_t<T, py::array::c_style>>();
    *n = array.size();
    return array.size() > 0 ? array.data() : nullptr;
}

ObjectSpec spec_of(const py::dict &r) {
    ObjectSpec s;
    py::ssize_t n = 0;
    s.kind = r["kind"].cast<std::string>();
    if (r.contains("visibility")) s.visibility = r["visibility"].cast<bool>();
    if (r.contains("points")) {
        s.points = data_of<float>(r, "points", &n);
        s.n_points = int(n / 3);
    }
    if (r.contains("normals")) s.normals = data_of<float>(r, "normals", &n);
    if (r.contains("end_indices")) {
        s.end_indices = data_of<int32_t>(r, "end_indices", &n);
        s.n_items = int(n);
    }
    if (r.contains("indices")) {
        s.indices = data_of<int32_t>(r, "indices", &n);
        s.n_indices = int(n);
    }
    if (r.contains("colour_flag")) s.colour_flag = r["colour_flag"].cast<int>();
    if (r.contains("colours")) {
        s.colours = data_of<uint32_t>(r, "colours", &n);
        s.n_colours = int(n);
    }
    if (r.contains("surfprop")) {
        auto sp = r["surfprop"].cast<std::vector<float>>();
        s.surfprop = {sp.at(0), sp.at(1), sp.at(2), sp.at(3), sp.at(4)};
    }
    if (r.contains("line_thickness")) s.line_thickness = r["line_thickness"].cast<float>();
    if (r.contains("m")) s.m = r["m"].cast<int>(), s.n = r["n"].cast<int>();
    if (r.contains("m_closed")) s.m_closed = r["m_closed"].cast<bool>();
    if (r.contains("n_closed")) s.n_closed = r["n_closed"].cast<bool>();
    for (const char *key : {"type", "font", "pixel_type"})
        if (r.contains(key)) s.type = r[key].cast<int>();
    if (r.contains("structure_id")) s.structure_id = r["structure_id"].cast<int>();
    if (r.contains("patient_id")) s.patient_id = r["patient_id"].cast<int>();
    if (r.contains("size")) s.size = r["size"].cast<double>();
    if (r.contains("colour")) s.colour = r["colour"].cast<uint32_t>();
    for (const char *key : {"position", "origin"})
        if (r.contains(key)) {
            auto p = r[key].cast<std::vector<float>>();
            for (int c = 0; c < 3; ++c) s.position[c] = p.at(c);
        }
    for (const char *key : {"label", "string", "filename"})
        if (r.contains(key)) s.text = r[key].cast<std::string>();
    if (r.contains("x_size")) s.x_size = r["x_size"].cast<int>(), s.y_size = r["y_size"].cast<int>();
    if (r.contains("pixels")) s.pixels = py::array(r["pixels"]).data();
    if (r.contains("objects"))
        for (auto child : r["objects"]) s.children.push_back(spec_of(child.cast<py::dict>()));
    return s;
}

// A copy of n elements in memory of the library's allocation layer.
template <typename T> T *library_copy(const void *source, size_t n) {
    if (source == nullptr || n == 0) return nullptr;
    T *copy = nullptr;
    ALLOC(copy, n);
    if (copy != nullptr) std::memcpy(copy, source, n * sizeof(T));
    return copy;
}

void set_colours(Colour_flags *flag, Colour **colours, const ObjectSpec &s) {
    if (*colours != nullptr) FREE(*colours);
    *flag = Colour_flags(s.colour_flag);
    *colours = library_copy<Colour>(s.colours, size_t(s.n_colours));
}

object_struct *build_object(const ObjectSpec &s) {
    object_struct *object = nullptr;
    Colour white = 0xFFFFFFFFu;
    if (s.kind == "polygons") {
        object = create_object(POLYGONS);
        polygons_struct &p = object->specific.polygons;
        Surfprop spr = s.surfprop;
        initialize_polygons(&p, white, &spr);
        p.line_thickness = s.line_thickness;
        p.n_points = s.n_points;
        p.points = library_copy<Point>(s.points, size_t(s.n_points));
        p.n_items = s.n_items;
        p.end_indices = library_copy<int>(s.end_indices, size_t(s.n_items));
        p.indices = library_copy<int>(s.indices, size_t(s.n_indices));
        set_colours(&p.colour_flag, &p.colours, s);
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
        l.line_thickness = s.line_thickness;
        l.n_points = s.n_points;
        l.points = library_copy<Point>(s.points, size_t(s.n_points));
        l.n_items = s.n_items;
        l.end_indices = library_copy<int>(s.end_indices, size_t(s.n_items));
        l.indices = library_copy<int>(s.indices, size_t(s.n_indices));
        set_colours(&l.colour_flag, &l.colours, s);
    } else if (s.kind == "quadmesh") {
        object = create_object(QUADMESH);
        quadmesh_struct &q = object->specific.quadmesh;
        Surfprop spr = s.surfprop;
        initialize_quadmesh(&q, white, &spr, s.m, s.n);
        q.m_closed = s.m_closed;
        q.n_closed = s.n_closed;
        size_t n = size_t(q.m) * size_t(q.n);
        if (q.points != nullptr) std::memcpy(q.points, s.points, n * sizeof(Point));
        if (q.normals != nullptr) {
            if (s.normals != nullptr) std::memcpy(q.normals, s.normals, n * sizeof(Vector));
            else compute_quadmesh_normals(&q);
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
        initialize_text(&t, &origin, s.colour, Font_types(s.type), s.size);
        replace_string(&t.string, create_string(s.text.c_str()));
    } else if (s.kind == "pixels") {
        object = create_object(PIXELS);
        pixels_struct &x = object->specific.pixels;
        initialize_pixels(&x, 0, 0, s.x_size, s.y_size, 1.0, 1.0, Pixel_types(s.type));
        size_t n = size_t(s.x_size) * size_t(s.y_size);
        size_t bytes = s.type == COLOUR_INDEX_8BIT_PIXEL    ? n
                       : s.type == COLOUR_INDEX_16BIT_PIXEL ? 2 * n
                                                            : 4 * n;
        if (x.data.pixels_8bit_colour_index != nullptr && s.pixels != nullptr)
            std::memcpy(x.data.pixels_8bit_colour_index, s.pixels, bytes);
    } else if (s.kind == "model") {
        object = create_object(MODEL);
        model_struct &m = object->specific.model;
        initialize_model(&m);
        replace_string(&m.filename, create_string(s.text.c_str()));
        for (const ObjectSpec &child : s.children) add_object_to_model(&m, build_object(child));
    }
    if (object != nullptr) object->visibility = s.visibility ? TRUE : FALSE;
    return object;
}

void write_objects(const std::string &path, const py::list &records, bool binary) {
    std::vector<ObjectSpec> specs;
    for (auto record : records) specs.push_back(spec_of(record.cast<py::dict>()));
    LibraryCall call;
    int n_objects = 0;
    object_struct **objects = nullptr;
    for (const ObjectSpec &spec : specs) {
        object_struct *object = build_object(spec);
        if (object == nullptr) {
            delete_object_list(n_objects, objects);
            call.fail_argument("objects of kind '" + spec.kind + "' cannot be written");
        }
        add_object_to_list(&n_objects, &objects, object);
    }
    Status status = output_graphics_file(path.c_str(), binary ? BINARY_FORMAT : ASCII_FORMAT,
                                         n_objects, objects);
    delete_object_list(n_objects, objects);
    if (status != OK) call.fail_file("cannot write object file '" + path + "'");
}

} // namespace

void register_object_files(py::module_ &module) {
    py::class_<ObjectList>(module, "ObjectList");
    module.def("read_objects", &read_objects, py::arg("path"));
    module.def("write_objects", &write_objects, py::arg("path"), py::arg("records"),
               py::arg("binary"));
}

} // namespace tarvex_python
