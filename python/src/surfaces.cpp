// Surfaces and volumes: isosurfaces and label surfaces drawn out of a
// volume (records whose arrays view the meshes the library drew), values
// of a volume sampled onto a mesh, and values turned into colours through
// a colour coding.

#include <cmath>
#include <memory>
#include <string>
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

// Owns the meshes of one call; the arrays handed out view them and hold a
// reference to this.
class SurfaceMeshes {
  public:
    // A SurfaceMeshes starts with no meshes. isosurface and label_surfaces fill meshes_ inside one
    // library call before handing it to Python.
    SurfaceMeshes() = default;
    // An empty list, as after a failed draw, returns without opening a library call.
    ~SurfaceMeshes() {
        if (meshes_.empty()) return;
        LibraryCall call;
        for (polygons_struct &mesh : meshes_)
            delete_polygons(&mesh);
    }
    // Copying is deleted so that no two objects ever free the same meshes.
    SurfaceMeshes(const SurfaceMeshes &) = delete;
    SurfaceMeshes &operator=(const SurfaceMeshes &) = delete;

    // The arrays made by record_of point into the buffers these structs hold. A mesh must
    // therefore stay undeleted for as long as any of those arrays lives.
    std::vector<polygons_struct> meshes_;
};

// Wraps data without copying as shape (n) or (n, columns), with owner as the array's base, so
// owner outlives the array. For example, n 5 and columns 3 give a (5, 3) view. Null data or n of 0
// or less gives a fresh empty array of shape (0) or (0, columns) with no base.
template <typename T>
py::array view(const T *data, py::ssize_t n, py::ssize_t columns, py::handle owner) {
    std::vector<py::ssize_t> shape{n};
    if (columns > 0) shape.push_back(columns);
    if (data == nullptr || n <= 0) {
        shape[0] = 0;
        return py::array_t<T>(shape);
    }
    return py::array_t<T>(shape, data, owner);
}

// A polygons record, as read_objects gives them, viewing the mesh.
py::dict record_of(const polygons_struct &mesh, py::handle owner) {
    py::dict r;
    const py::ssize_t n = mesh.n_points, n_items = mesh.n_items;
    r["kind"] = "polygons";
    r["visibility"] = true;
    // The points are read as n rows of three floats from the first point's first coordinate. This
    // relies on the static_assert that a Point is three floats.
    r["points"] =
        view(mesh.n_points > 0 ? &mesh.points[0].coords[0] : (const float *)nullptr, n, 3, owner);
    // normals is None when the mesh has no normals or no points.
    r["normals"] = mesh.normals == nullptr || n == 0
                       ? py::object(py::none())
                       : py::object(view(&mesh.normals[0].coords[0], n, 3, owner));
    // end_indices is one entry per item, and indices is as long as the last end index. For
    // example, two triangles give end_indices [3, 6] and six indices.
    r["end_indices"] = view(mesh.end_indices, n_items, 0, owner);
    r["indices"] = view(mesh.indices, n_items > 0 ? mesh.end_indices[n_items - 1] : 0, 0, owner);
    r["colour_flag"] = "one";
    // The record carries a fresh single white colour, matching colour_flag "one". It is not a view
    // of the mesh.
    py::array_t<uint8_t> white(std::vector<py::ssize_t>{1, 4});
    for (int c = 0; c < 4; ++c)
        white.mutable_at(0, c) = 255;
    r["colours"] = white;
    r["surfprop"] = py::make_tuple(mesh.surfprop.a, mesh.surfprop.d, mesh.surfprop.s,
                                   mesh.surfprop.se, mesh.surfprop.t);
    r["line_thickness"] = mesh.line_thickness;
    return r;
}

// These options are shared by isosurface and label_surfaces. label_surfaces always passes below as
// false.
surface_options_struct options_of(bool below, int smooth, bool largest) {
    surface_options_struct options;
    initialize_surface_options(&options);
    options.enclose_below = below ? TRUE : FALSE;
    options.n_smoothing_passes = smooth;
    options.largest_piece_only = largest ? TRUE : FALSE;
    return options;
}

py::dict isosurface(const VolumeHandle &handle, double level, bool below, int smooth,
                    bool largest) {
    auto meshes = std::make_unique<SurfaceMeshes>();
    {
        surface_options_struct options = options_of(below, smooth, largest);
        LibraryCall call;
        // The single slot exists before drawing so the library has a mesh to write into.
        meshes->meshes_.resize(1);
        if (extract_isosurface(handle.volume(), level, &options, &meshes->meshes_[0]) != OK) {
            // The half-drawn mesh is freed here and the list emptied, so the destructor does not
            // delete it a second time.
            delete_polygons(&meshes->meshes_[0]);
            meshes->meshes_.clear();
            call.fail_argument("cannot draw the isosurface");
        }
    }
    // The unique_ptr becomes a Python SurfaceMeshes object, registered in register_surfaces. Every
    // array in the record has that object as its base, so the mesh lives until the last array is
    // gone.
    py::object owner = py::cast(std::move(meshes));
    return record_of(owner.cast<SurfaceMeshes &>().meshes_[0], owner);
}

// The labels drawn (those asked for, or every label the volume carries)
// and one record per label, or one record for them all.
py::tuple label_surfaces(const VolumeHandle &handle, py::object wanted, bool separate, int smooth,
                         bool largest) {
    std::vector<int> labels;
    // Given labels are taken as they stand. With None, every label the volume carries is found
    // below.
    if (!wanted.is_none()) labels = wanted.cast<std::vector<int>>();
    auto meshes = std::make_unique<SurfaceMeshes>();
    {
        surface_options_struct options = options_of(false, smooth, largest);
        LibraryCall call;
        if (wanted.is_none()) {
            int n = 0, *found = nullptr;
            // found is allocated by the library and released with FREE once it is copied. An empty
            // result stops with an argument error.
            if (get_volume_labels(handle.volume(), &n, &found) != OK)
                call.fail_argument("cannot find the volume's labels");
            labels.assign(found, found + n);
            if (found != nullptr) FREE(found);
            if (labels.empty()) call.fail_argument("the volume carries no label other than 0");
        }
        // separate gives one mesh per label, otherwise one mesh for all labels. made is moved into
        // meshes only on success, so after a failure its meshes are freed here rather than by the
        // destructor.
        std::vector<polygons_struct> made(separate ? labels.size() : 1);
        if (extract_label_surfaces(handle.volume(), (int)labels.size(), labels.data(),
                                   separate ? TRUE : FALSE, &options, made.data()) != OK) {
            for (polygons_struct &mesh : made)
                delete_polygons(&mesh);
            call.fail_argument("cannot draw the label surfaces");
        }
        meshes->meshes_ = std::move(made);
    }
    py::object owner = py::cast(std::move(meshes));
    py::list records;
    for (const polygons_struct &mesh : owner.cast<SurfaceMeshes &>().meshes_)
        records.append(record_of(mesh, owner));
    // The tuple is the labels drawn and then the list of records, in the order of meshes_.
    return py::make_tuple(labels, records);
}

// A mesh record's arrays seen as a polygons record, without copying them:
// only read, never freed. Null when the record is not a polygon mesh.
struct MeshView {
    // The mesh fields alias the record's own arrays. The const_casts only satisfy the library
    // struct's non-const pointer types.
    polygons_struct mesh{};
    bool usable = false;
    explicit MeshView(const ObjectParts &parts) {
        // Any other kind leaves usable false and the mesh zeroed.
        if (parts.kind != "polygons") return;
        usable = true;
        mesh.colour_flag = ONE_COLOUR;
        mesh.n_points = parts.n_points;
        mesh.points = reinterpret_cast<Point *>(const_cast<float *>(parts.points));
        mesh.normals = reinterpret_cast<Vector *>(const_cast<float *>(parts.normals));
        mesh.n_items = parts.n_items;
        mesh.end_indices = const_cast<int *>(parts.end_indices);
        mesh.indices = const_cast<int *>(parts.indices);
    }
};
// MeshView reinterprets flat float arrays as Point and Vector, which holds only while each is
// exactly three floats.
static_assert(sizeof(Point) == 3 * sizeof(float), "points are three floats");

py::array sample_volume(const VolumeHandle &handle, const py::dict &mesh_record, int kind,
                        int degrees, bool bspline, bool most_frequent, int n_samples, double depth,
                        double radius, py::object outer_record, double fill) {
    ObjectParts parts = parts_of(mesh_record);
    ObjectParts outer_parts;
    if (!outer_record.is_none()) outer_parts = parts_of(outer_record.cast<py::dict>());
    const int n_values = get_volume_n_sample_values(handle.volume());
    // The output holds one row per mesh point and one column per sample value the volume has.
    py::array_t<double> values(std::vector<py::ssize_t>{parts.n_points, n_values});
    double *out = values.mutable_data();
    MeshView mesh(parts), outer(outer_parts);
    // An outer record that is given must also be a polygon mesh. A None outer is simply not used.
    if (!mesh.usable || (!outer_record.is_none() && !outer.usable))
        throw ArgumentError("the surfaces must be polygon meshes");
    {
        LibraryCall call;
        sample_options_struct options;
        initialize_sample_options(&options);
        options.degrees_continuity = degrees;
        options.interpolation = bspline ? PREFILTERED_BSPLINES : EVALUATION_SPLINES;
        options.reduction = most_frequent ? MOST_FREQUENT_OF_SAMPLES : MEAN_OF_SAMPLES;
        options.n_samples = n_samples;
        options.depth = depth;
        options.radius = radius;
        options.outer = outer_record.is_none() ? nullptr : &outer.mesh;
        options.fill_value = fill;
        // kind is cast to Sample_kinds as given, with no range check here.
        if (sample_volume_on_polygons(handle.volume(), &mesh.mesh, (Sample_kinds)kind, &options,
                                      out) != OK)
            call.fail_argument("cannot sample the volume on the surface");
    }
    return values;
}

// Packed colours (red in the high byte) of values through a named scale or
// a colour-coding file, over [low, high]; under and over default to the
// scale's ends.
py::array
colour_values(const py::array_t<double, py::array::c_style | py::array::forcecast> &values,
              const std::string &scale, double low, double high, py::object under, py::object over,
              uint32_t nan_colour) {
    const py::ssize_t n = values.size();
    py::array_t<uint32_t> colours(n);
    const double *in = values.data();
    uint32_t *out = colours.mutable_data();
    const bool under_given = !under.is_none(), over_given = !over.is_none();
    const Colour under_colour = under_given ? under.cast<uint32_t>() : 0;
    const Colour over_colour = over_given ? over.cast<uint32_t>() : 0;
    LibraryCall call;
    colour_coding_struct coding;
    // The coding starts as gray scale over [low, high]. A named scale or a file then replaces its
    // colours.
    initialize_colour_coding(&coding, GRAY_SCALE, 0, 0, low, high);
    Colour_coding_types type;
    // A name the library recognises selects a built-in scale. Anything else is treated as the path
    // of a colour-coding file.
    if (lookup_colour_coding_scale(scale.c_str(), &type)) {
        set_colour_coding_scale(&coding, type);
    } else {
        if (input_user_defined_colour_coding(&coding, scale.c_str()) != OK) {
            delete_colour_coding(&coding);
            call.fail_file("cannot read colour-coding file '" + scale + "'");
        }
        set_colour_coding_scale(&coding, USER_DEFINED_COLOUR_MAP);
        // A file that reads but holds no colour points is rejected, and the coding is freed first.
        if (coding.user_defined_n_colour_points < 1) {
            delete_colour_coding(&coding);
            call.fail_argument("the colour-coding file '" + scale + "' holds no colours");
        }
    }
    // Beyond the range, the colours of the scale's ends.
    coding.min_value = 0.0;
    // With the range set to [0, 1], values 0.0 and 1.0 pick the scale's two ends. For example,
    // with low 10 and high 20, a value of 5 gets the bottom-end colour unless under is given.
    coding.max_value = 1.0;
    coding.under_colour =
        under_given ? under_colour : get_colour_coding_colour(&coding, 0.0, nan_colour);
    coding.over_colour =
        over_given ? over_colour : get_colour_coding_colour(&coding, 1.0, nan_colour);
    // The real range [low, high] is restored only after both end colours are fixed.
    coding.min_value = low;
    coding.max_value = high;
    for (py::ssize_t i = 0; i < n; ++i)
        out[i] = get_colour_coding_colour(&coding, in[i], nan_colour);
    delete_colour_coding(&coding);
    return colours;
}

} // namespace

void register_surfaces(py::module_ &module) {
    // The class is registered so that py::cast of a SurfaceMeshes unique_ptr yields a Python
    // object that can own arrays.
    py::class_<SurfaceMeshes>(module, "SurfaceMeshes");
    module.def("isosurface", &isosurface, py::arg("volume"), py::arg("level"), py::arg("below"),
               py::arg("smooth"), py::arg("largest"));
    module.def("label_surfaces", &label_surfaces, py::arg("volume"), py::arg("labels"),
               py::arg("separate"), py::arg("smooth"), py::arg("largest"));
    module.def("sample_volume", &sample_volume, py::arg("volume"), py::arg("mesh"), py::arg("kind"),
               py::arg("degrees"), py::arg("bspline"), py::arg("most_frequent"),
               py::arg("n_samples"), py::arg("depth"), py::arg("radius"), py::arg("outer"),
               py::arg("fill"));
    module.def("colour_values", &colour_values, py::arg("values"), py::arg("scale"), py::arg("low"),
               py::arg("high"), py::arg("under"), py::arg("over"), py::arg("nan"));
}

} // namespace tarvex_python
