// Graphics object files to and from plain Python records whose arrays view
// the objects read (no copies), and records back to objects for writing.

#include <cerrno>
#include <cstring>
#include <memory>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <zavpl.h>

#include "library_call.h"
#include "module_parts.h"
#include "object_records.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

// Owns the objects of one file read; every array handed out views them and
// holds a reference to this.
class ObjectList {
  public:
    ObjectList() = default;
    // A null list means nothing is owned, which is also how read_objects marks a list it has
    // already freed after a failed read.
    ~ObjectList() {
        if (objects_ == nullptr) return;
        LibraryCall call;
        delete_object_list(n_objects_, objects_);
    }
    // Copies are refused because two copies would both delete the same objects.
    ObjectList(const ObjectList &) = delete;
    ObjectList &operator=(const ObjectList &) = delete;

    // Fields are public so read_objects can fill them and Viewer can read them.
    int n_objects_ = 0;
    object_struct **objects_ = nullptr;
};

// Indexed by the Colour_flags value; colour_block checks the range before any lookup.
const char *const colour_flag_names[] = {"one", "per_item", "per_vertex"};

// Views of the library's arrays, owned by owner.
struct Viewer {
    // Given as the base of each view, so the Python object that owns the objects stays alive while
    // any array refers to them.
    py::handle owner;

    template <typename T> py::array rows(const T *data, py::ssize_t n, py::ssize_t columns) const {
        // Empty or missing data gives a fresh (0, columns) array not tied to owner, so the shape
        // stays the same either way.
        if (data == nullptr || n <= 0) return py::array_t<T>(std::vector<py::ssize_t>{0, columns});
        // With owner as base pybind11 makes no copy: the array points into the library's memory.
        return py::array_t<T>({n, columns}, data, owner);
    }
    template <typename T> py::array list(const T *data, py::ssize_t n) const {
        if (data == nullptr || n <= 0) return py::array_t<T>(0);
        return py::array_t<T>({n}, data, owner);
    }
    py::array points(const Point *data, py::ssize_t n) const {
        // A point's coordinates are viewed as one row of three values, so n points become an n x 3
        // array.
        return rows(data == nullptr ? nullptr : &data[0].coords[0], n, 3);
    }
    py::object normals(const Vector *data, py::ssize_t n) const {
        // Missing normals give None, not an empty array, so a reader can tell absent normals from
        // zero points.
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
        // Little-endian example: 0xAABBCCDD lies in memory as DD CC BB AA; starting at byte 3 with
        // step -1 reads AA, BB, CC, DD, and the row step of 4 moves to the next colour.
        return py::array(py::dtype::of<uint8_t>(), {n, py::ssize_t(4)},
                         {py::ssize_t(4), py::ssize_t(-1)}, bytes + 3, owner);
#else
        // On big-endian machines the bytes already lie from the most significant one, so a forward
        // step of 1 gives the same order.
        return py::array(py::dtype::of<uint8_t>(), {n, py::ssize_t(4)},
                         {py::ssize_t(4), py::ssize_t(1)}, bytes, owner);
#endif
    }
    static py::array one_colour(Colour colour) {
        // A copy, not a view: the shifts by 24, 16, 8 and 0 give the same red, green, blue, alpha
        // order as colours.
        py::array_t<uint8_t> rgba(4);
        auto r = rgba.mutable_unchecked<1>();
        r(0) = uint8_t(colour >> 24), r(1) = uint8_t(colour >> 16), r(2) = uint8_t(colour >> 8),
        r(3) = uint8_t(colour);
        return rgba;
    }
    static py::tuple surfprop(const Surfprop &s) {
        // Five values in field order; parts_of reads them back by position in the same order.
        return py::make_tuple(s.a, s.d, s.s, s.se, s.t);
    }
    static py::array point(const Point &p) {
        // Built with no base, so the three coordinates are copied.
        return py::array_t<float>(3, p.coords);
    }

    // The colour flag by name and the colours it calls for.
    void colour_block(py::dict &r, Colour_flags flag, const Colour *colours, int n_points,
                      int n_items) const {
        // A flag outside the known range is shown as "one" with no colours; a known flag sizes the
        // colours with get_n_colours.
        bool known = flag >= ONE_COLOUR && flag <= PER_VERTEX_COLOURS;
        r["colour_flag"] = known ? colour_flag_names[flag] : "one";
        r["colours"] = this->colours(colours, known ? get_n_colours(flag, n_points, n_items) : 0);
    }

    // What polygon meshes and polyline sets share: points, items, colours.
    template <typename Record> void items(py::dict &r, const Record &record) const {
        // The last end index is the total index count: end_indices [3, 7] means two items and 7
        // indices; no items or no end indices give 0.
        int n_indices =
            record.n_items > 0 && record.end_indices ? record.end_indices[record.n_items - 1] : 0;
        r["line_thickness"] = record.line_thickness;
        r["points"] = points(record.points, record.n_points);
        r["end_indices"] = list(record.end_indices, record.n_items);
        r["indices"] = list(record.indices, n_indices);
        colour_block(r, record.colour_flag, record.colours, record.n_points, record.n_items);
    }

    py::dict record(object_struct *object) const;
};

// Builds one record by object type, each with "kind" and "visibility", and nested models become
// nested records viewed through the same owner.
py::dict Viewer::record(object_struct *object) const {
    py::dict r;
    r["visibility"] = bool(object->visibility);
    switch (object->object_type) {
    case POLYGONS: {
        polygons_struct &p = object->specific.polygons;
        r["kind"] = "polygons";
        r["surfprop"] = surfprop(p.surfprop);
        r["normals"] = normals(p.normals, p.n_points);
        items(r, p);
        break;
    }
    case LINES:
        r["kind"] = "lines";
        items(r, object->specific.lines);
        break;
    case QUADMESH: {
        quadmesh_struct &q = object->specific.quadmesh;
        // A quad mesh holds m x n points; the flat view of n rows is reshaped to m x n x 3.
        py::ssize_t n = py::ssize_t(q.m) * q.n;
        r["kind"] = "quadmesh";
        r["surfprop"] = surfprop(q.surfprop);
        r["m_closed"] = bool(q.m_closed);
        r["n_closed"] = bool(q.n_closed);
        r["points"] =
            points(q.points, n).reshape({py::ssize_t(q.m), py::ssize_t(q.n), py::ssize_t(3)});
        py::object normal_rows = normals(q.normals, n);
        // None stays None; otherwise the normals are reshaped like the points.
        r["normals"] = normal_rows.is_none()
                           ? normal_rows
                           : normal_rows.cast<py::array>().reshape(
                                 {py::ssize_t(q.m), py::ssize_t(q.n), py::ssize_t(3)});
        // A grid of m x n points has (m - 1)(n - 1) cells: m = 3, n = 4 gives 6; a dimension of 1
        // or less gives none.
        int items = q.m > 1 && q.n > 1 ? (q.m - 1) * (q.n - 1) : 0;
        colour_block(r, q.colour_flag, q.colours, int(n), items);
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
        // A null label becomes an empty string.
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
        // Negative sizes are taken as 0, so the reshape below never gets a negative extent.
        py::ssize_t rows_ = x.y_size > 0 ? x.y_size : 0, cols = x.x_size > 0 ? x.x_size : 0;
        r["kind"] = "pixels";
        r["pixel_type"] = int(x.pixel_type);
        // Index pixels become a rows x cols array of their own type; any other pixel type is read
        // as packed colours, giving rows x cols x 4 bytes.
        if (x.pixel_type == COLOUR_INDEX_8BIT_PIXEL)
            r["pixels"] =
                list(x.data.pixels_8bit_colour_index, rows_ * cols).reshape({rows_, cols});
        else if (x.pixel_type == COLOUR_INDEX_16BIT_PIXEL)
            r["pixels"] =
                list(x.data.pixels_16bit_colour_index, rows_ * cols).reshape({rows_, cols});
        else
            r["pixels"] =
                colours(x.data.pixels_rgb, rows_ * cols).reshape({rows_, cols, py::ssize_t(4)});
        break;
    }
    case MODEL: {
        model_struct &m = object->specific.model;
        r["kind"] = "model";
        r["filename"] = m.filename ? m.filename : "";
        py::list children;
        // Children are viewed through the same owner, so one ObjectList keeps every nested array
        // alive.
        for (int i = 0; i < m.n_objects; ++i)
            children.append(record(m.objects[i]));
        r["objects"] = children;
        break;
    }
    default:
        // An unrecognised type gets only its kind and visibility.
        r["kind"] = "unknown";
    }
    return r;
}

py::list read_objects(const std::string &path) {
    // Made before reading so that a thrown failure still frees the list through its destructor.
    auto list = std::make_unique<ObjectList>();
    {
        LibraryCall call;
        // A folder opens for reading and then reads as an empty file.
        if (file_access_error(path, false) == EISDIR)
            call.fail_reading(path, "cannot read object file '" + path + "'");
        File_formats format = ASCII_FORMAT;
        Status status =
            input_graphics_file(path.c_str(), &format, &list->n_objects_, &list->objects_);
        if (status != OK) {
            std::string what = "cannot read object file '" + path + "'";
            // The partial list is freed here and the pointer nulled, so the destructor does not
            // free it a second time.
            delete_object_list(list->n_objects_, list->objects_);
            list->objects_ = nullptr;
            call.fail_reading(path, what, "obj");
        }
    }
    // Ownership passes to Python; held refers to the object now kept by owner, and every view
    // below uses owner as its base.
    py::object owner = py::cast(std::move(list));
    ObjectList &held = owner.cast<ObjectList &>();
    Viewer viewer{owner};
    py::list records;
    for (int i = 0; i < held.n_objects_; ++i)
        records.append(viewer.record(held.objects_[i]));
    return records;
}

// All records are turned into parts before any library call, so a malformed record raises before
// any object is built.
void write_objects(const std::string &path, const py::list &records, bool binary) {
    std::vector<ObjectParts> wanted;
    for (auto record : records)
        wanted.push_back(parts_of(record.cast<py::dict>()));
    LibraryCall call;
    int n_objects = 0;
    object_struct **objects = nullptr;
    for (const ObjectParts &parts : wanted) {
        object_struct *object = build_object(parts);
        // An unknown kind frees the objects built so far before reporting the failure.
        if (object == nullptr) {
            delete_object_list(n_objects, objects);
            call.fail_argument("objects of kind '" + parts.kind + "' cannot be written");
        }
        add_object_to_list(&n_objects, &objects, object);
    }
    // The objects are freed whatever the status, and only then is a failed write reported.
    Status status = output_graphics_file(path.c_str(), binary ? BINARY_FORMAT : ASCII_FORMAT,
                                         n_objects, objects);
    delete_object_list(n_objects, objects);
    if (status != OK) call.fail_writing(path, "cannot write object file '" + path + "'");
}

} // namespace

void register_object_files(py::module_ &module) {
    // The class has to be registered for read_objects to cast an ObjectList into a Python object.
    py::class_<ObjectList>(module, "ObjectList");
    module.def("read_objects", &read_objects, py::arg("path"));
    module.def("write_objects", &write_objects, py::arg("path"), py::arg("records"),
               py::arg("binary"));
}

} // namespace tarvex_python
