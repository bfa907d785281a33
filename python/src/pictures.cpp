// Pictures of volumes drawn in this process by the picture library: from
// volumes held in memory or read from their files as ivsnap reads them,
// into a NumPy array of pixels; and pixels encoded as ivsnap's PNG files.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include <zavpicture.h>

#include "viewer_page.h"

#include "library_call.h"
#include "module_parts.h"
#include "object_records.h"

namespace tarvex_python {

namespace py = pybind11;

namespace {

template <typename T> T option(const py::dict &options, const char *name) {
    if (!options.contains(name)) throw ArgumentError(std::string("no picture option ") + name);
    return options[name].cast<T>();
}

template <typename T, size_t N>
void option_array(const py::dict &options, const char *name, T (&values)[N]) {
    std::vector<T> given = option<std::vector<T>>(options, name);
    if (given.size() != N)
        throw ArgumentError(std::string("the picture option ") + name + " takes " +
                            std::to_string(N) + " numbers");
    for (size_t k = 0; k < N; ++k)
        values[k] = given[k];
}

// The options as the pure-Python layer gives them: every field, by name.
VolumePictureOptions options_of(const py::dict &given) {
    VolumePictureOptions o;
    o.width = option<int>(given, "width");
    o.height = option<int>(given, "height");
    o.size_given = option<bool>(given, "size_given");
    o.scale = option<int>(given, "scale");
    option_array(given, "background", o.background);
    o.cut_given = option<bool>(given, "cut_given");
    option_array(given, "cut", o.cut);
    o.montage = option<int>(given, "montage");
    o.glass = option<bool>(given, "glass");
    o.crosshair = option<bool>(given, "crosshair");
    o.range_given = option<bool>(given, "range_given");
    option_array(given, "range", o.range);
    o.degrees_continuity = option<int>(given, "degrees_continuity");
    o.colour_coding = option<std::string>(given, "colour_coding");
    o.overlay_colour_given = option<bool>(given, "overlay_colour_given");
    option_array(given, "overlay_colour", o.overlay_colour);
    o.label_opacity = option<double>(given, "label_opacity");
    o.threshold_given = option<bool>(given, "threshold_given");
    o.threshold = option<double>(given, "threshold");
    o.two_sided = option<bool>(given, "two_sided");
    o.stat_colour_coding = option<std::string>(given, "stat_colour_coding");
    o.stat_range_given = option<bool>(given, "stat_range_given");
    option_array(given, "stat_range", o.stat_range);
    o.annotations = option<bool>(given, "annotations");
    o.title = option<std::string>(given, "title");
    const std::string bar = option<std::string>(given, "colour_bar");
    using Bar = VolumePictureOptions::ColourBar;
    if (bar != "default" && bar != "on" && bar != "off")
        throw ArgumentError("colour_bar is 'default', 'on' or 'off', not '" + bar + "'");
    o.colour_bar = bar == "on" ? Bar::ON : bar == "off" ? Bar::OFF : Bar::DEFAULT;
    return o;
}

// A volume of the picture: a handle's, or the name of its file.
struct GivenVolume {
    const VolumeHandle *handle = nullptr;
    std::string path;

    explicit GivenVolume(const py::object &given) {
        if (given.is_none()) return;
        if (py::isinstance<py::str>(given))
            path = given.cast<std::string>();
        else
            handle = &given.cast<const VolumeHandle &>();
    }
    bool given() const { return handle != nullptr || !path.empty(); }
};

// The inputs the library draws, the files among them read as ivsnap reads
// them; made and released inside the library call.
struct ReadInputs {
    PictureVolumeFile image_file, labels_file, stat_file;
    PictureObjectFiles overlay_files;
    BuiltObjects built;
    VolumePictureInputs inputs;

    // The volume's, or the one its file holds (only its geometry for the
    // image, whose voxels the picture reads where its slices pass).
    void take(const GivenVolume &given, const char *what, PictureVolumeFile *file, bool lazily,
              Volume *into, std::string *name) {
        if (given.handle != nullptr) {
            *into = given.handle->volume();
            return;
        }
        if (given.path.empty()) return;
        std::string why;
        if (!(lazily ? file->open(given.path, what, &why) : file->read(given.path, what, &why)))
            throw ArgumentError(why);
        *into = file->volume;
        *name = std::string("the ") + what + " " + given.path;
    }
};

// The pixels as an array that owns them, without a copy.
py::array_t<uint8_t> array_of(RgbImage *picture) {
    auto *pixels = new std::vector<unsigned char>(std::move(picture->pixels));
    py::capsule owner(pixels, [](void *p) { delete static_cast<std::vector<unsigned char> *>(p); });
    return py::array_t<uint8_t>(
        {(py::ssize_t)picture->height, (py::ssize_t)picture->width, (py::ssize_t)3}, pixels->data(),
        owner);
}

// What the Python layer gives for a picture or a page: the volumes as
// handles or file names, overlays as file names and object records, label
// names as a dict of label values to names (or None for no legend).
struct GivenInputs {
    GivenVolume image, stat, labels;
    std::map<int, std::string> names;
    bool names_given;
    std::vector<std::string> overlay_paths;
    std::vector<ObjectParts> overlay_parts;

    GivenInputs(const py::object &image_given, const py::object &stat_given,
                const py::object &labels_given, const py::object &label_names,
                const std::vector<std::string> &paths, const py::list &records)
        : image(image_given), stat(stat_given), labels(labels_given),
          names_given(!label_names.is_none()), overlay_paths(paths),
          overlay_parts(parts_of_records(records)) {
        if (!image.given()) throw ArgumentError("no volume to draw");
        if (names_given)
            for (auto item : label_names.cast<py::dict>())
                names.emplace(item.first.cast<int>(), item.second.cast<std::string>());
    }

    // Reads the files into *read and points its inputs at everything;
    // inside the library call. The image's voxels are read where the
    // slices pass, unless whole_image.
    void read_into(ReadInputs *read, const LibraryCall &call, bool whole_image) const {
        VolumePictureInputs &inputs = read->inputs;
        read->take(image, "volume", &read->image_file, !whole_image, &inputs.image,
                   &inputs.image_name);
        if (image.handle == nullptr && !whole_image) inputs.image_reader = &read->image_file;
        inputs.image_in_nifti_order = image.handle == nullptr && read->image_file.nifti;
        read->take(labels, "label volume", &read->labels_file, false, &inputs.labels,
                   &inputs.labels_name);
        read->take(stat, "statistics map", &read->stat_file, false, &inputs.stat,
                   &inputs.stat_name);
        if (names_given) inputs.label_names = &names;
        std::string why;
        for (const std::string &path : overlay_paths)
            if (!read->overlay_files.add_file(path, &why)) throw ArgumentError(why);
        inputs.overlays = read->overlay_files.lists();
        build_all(overlay_parts, call, &read->built);
        if (read->built.n_objects > 0)
            inputs.overlays.push_back({read->built.n_objects, read->built.objects});
    }
};

py::array_t<uint8_t> draw_picture(const py::object &image, const py::object &stat,
                                  const py::object &labels, const py::object &label_names,
                                  const std::vector<std::string> &overlay_paths,
                                  const py::list &overlay_records, const py::dict &options_given) {
    const VolumePictureOptions options = options_of(options_given);
    const GivenInputs given(image, stat, labels, label_names, overlay_paths, overlay_records);
    RgbImage picture;
    {
        LibraryCall call;
        ReadInputs read;
        given.read_into(&read, call, false);
        std::string why;
        if (!draw_volume_picture(read.inputs, options, &picture, &why)) throw ArgumentError(why);
    }
    return array_of(&picture);
}

// The volume's interactive page, as text; volumes of more than voxel_limit
// voxels are held every step-th voxel.
py::bytes volume_page(const py::object &image, const py::object &stat, const py::object &labels,
                      const py::object &label_names, const std::vector<std::string> &overlay_paths,
                      const py::list &overlay_records, const py::dict &options_given,
                      int64_t voxel_limit) {
    const VolumePictureOptions options = options_of(options_given);
    const GivenInputs given(image, stat, labels, label_names, overlay_paths, overlay_records);
    if (voxel_limit < 1) throw ArgumentError("voxel_limit must be 1 or more");
    std::string page;
    {
        LibraryCall call;
        ReadInputs read;
        given.read_into(&read, call, true);
        std::string why;
        FileContents contents;
        if (!volume_page_contents(read.inputs, options, voxel_limit, &contents, &why))
            throw ArgumentError(why);
        page = contents.joined();
    }
    return py::bytes(page);
}

// The pixels (height, width, 3) as the bytes of a PNG file: as ivsnap
// writes a volume's picture (one byte a pixel when there are at most 256
// colours), or always RGB.
py::bytes png_bytes(const py::array_t<uint8_t, py::array::c_style | py::array::forcecast> &pixels,
                    bool fewest) {
    if (pixels.ndim() != 3 || pixels.shape(2) != 3)
        throw ArgumentError("a picture is an array of (height, width, 3) bytes");
    if (pixels.shape(0) < PICTURE_MIN_SIZE || pixels.shape(0) > PICTURE_MAX_SIZE ||
        pixels.shape(1) < PICTURE_MIN_SIZE || pixels.shape(1) > PICTURE_MAX_SIZE)
        throw ArgumentError("a picture is 1 to 8192 pixels each way");
    RgbImage image;
    image.height = (int)pixels.shape(0);
    image.width = (int)pixels.shape(1);
    image.pixels.assign(pixels.data(), pixels.data() + pixels.size());
    std::string png;
    {
        py::gil_scoped_release release;
        png = encode_png(image, fewest ? PngColours::FEWEST : PngColours::RGB);
    }
    if (png.empty()) throw FileError("cannot compress the picture");
    return py::bytes(png);
}

// The surface page of the object records with a colour bar of the values
// that coloured them: 256 colours (768 bytes), low to high.
py::bytes surface_page(const py::list &records, const std::string &title, uint32_t background,
                       const py::bytes &colours, double low, double high) {
    const std::string table = colours;
    if (table.size() != 256 * 3) throw ArgumentError("a colour bar has 256 colours");
    PageColourBar bar;
    memcpy(bar.colours, table.data(), table.size());
    bar.low = low;
    bar.high = high;
    const std::vector<ObjectParts> wanted = parts_of_records(records);
    std::string page;
    {
        LibraryCall call;
        BuiltObjects built;
        build_all(wanted, call, &built);
        char *buffer = nullptr;
        size_t size = 0;
        FILE *stream = open_memstream(&buffer, &size);
        if (stream == nullptr) call.fail_file("cannot make a stream in memory");
        Status status = output_surface_page_stream(stream, title.c_str(), background, bar,
                                                   built.n_objects, built.objects);
        fclose(stream);
        page.assign(buffer != nullptr ? buffer : "", size);
        free(buffer);
        if (status != OK) call.fail_argument("cannot write the objects as a page");
    }
    return py::bytes(page);
}

// The label names of a file of lines "value name", read as ivsnap reads
// its -label_names file.
std::map<int, std::string> label_names_of(const std::string &path) {
    std::map<int, std::string> names;
    std::string why;
    if (!read_label_names(path, &names, &why)) throw ArgumentError(why);
    return names;
}

} // namespace

void register_pictures(py::module_ &module) {
    module.def("draw_picture", &draw_picture, py::arg("image"), py::arg("stat"), py::arg("labels"),
               py::arg("label_names"), py::arg("overlay_paths"), py::arg("overlay_records"),
               py::arg("options"));
    module.def("volume_page", &volume_page, py::arg("image"), py::arg("stat"), py::arg("labels"),
               py::arg("label_names"), py::arg("overlay_paths"), py::arg("overlay_records"),
               py::arg("options"), py::arg("voxel_limit"));
    module.def("png_bytes", &png_bytes, py::arg("pixels"), py::arg("fewest") = true);
    module.def("read_label_names", &label_names_of, py::arg("path"));
    module.def("surface_page", &surface_page, py::arg("records"), py::arg("title"),
               py::arg("background"), py::arg("colours"), py::arg("low"), py::arg("high"));
}

} // namespace tarvex_python
