#include "ivsnap_volume.h"

#include <strings.h>

#include <cstdlib>
#include <map>

#include "tool_messages.h"

namespace {

// The files the options name, read; the inputs point into them.
struct VolumeFiles {
    PictureVolumeFile image, labels, stat;
    std::map<int, std::string> label_names;
    PictureObjectFiles overlays;
    VolumePictureInputs inputs;
};

// Reads the files; the image only opened (its voxels read where the
// slices pass) unless whole_image.
bool read_volume_files(const SnapOptions &options, bool whole_image, VolumeFiles *files,
                       std::string *why) {
    VolumePictureInputs &inputs = files->inputs;
    if (!(whole_image ? files->image.read(options.input_filename, "volume", why)
                      : files->image.open(options.input_filename, "volume", why)))
        return false;
    inputs.image = files->image.volume;
    if (!whole_image) inputs.image_reader = &files->image;
    inputs.image_name = "the volume " + options.input_filename;
    inputs.image_in_nifti_order = files->image.nifti;
    if (!options.labels.empty()) {
        if (!files->labels.read(options.labels, "label volume", why)) return false;
        inputs.labels = files->labels.volume;
        inputs.labels_name = "the label volume " + options.labels;
    }
    if (!options.label_names.empty()) {
        if (!read_label_names(options.label_names, &files->label_names, why)) return false;
        inputs.label_names = &files->label_names;
    }
    if (!options.stat.empty()) {
        if (!files->stat.read(options.stat, "statistics map", why)) return false;
        inputs.stat = files->stat.volume;
        inputs.stat_name = "the statistics map " + options.stat;
    }
    for (const std::string &path : options.overlays)
        if (!files->overlays.add_file(path, why)) return false;
    inputs.overlays = files->overlays.lists();
    return true;
}

// The first option given that only a picture takes, or "" when none is.
const char *picture_only_option(const SnapOptions &options) {
    using Bar = VolumePictureOptions::ColourBar;
    if (options.montage > 0) return "-montage";
    if (options.glass) return "-glass";
    if (options.size_given) return "-size";
    if (options.scale > 0) return "-scale";
    if (options.crosshair) return "-crosshair";
    if (options.degrees_continuity != 0) return "-interpolation";
    if (!options.annotations) return "-no_annotations";
    if (options.colour_bar != Bar::DEFAULT) return "-colour_bar";
    if (options.overlay_colour_given) return "-overlay_colour";
    return "";
}

} // namespace

bool output_is_page(const std::string &output_filename) {
    size_t dot = output_filename.find_last_of("./");
    if (dot == std::string::npos || output_filename[dot] != '.') return false;
    const char *suffix = output_filename.c_str() + dot + 1;
    return strcasecmp(suffix, "html") == 0 || strcasecmp(suffix, "htm") == 0;
}

bool render_volume_slices(const SnapOptions &options, RgbImage *picture, std::string *why) {
    if (!options.bar_scale.empty()) {
        *why = "-colour_bar SCALE LOW HIGH is for scenes; a volume's bar shows its own colour "
               "coding and range";
        return false;
    }
    // The libraries' own lines are told in *why; nothing else of theirs
    // reaches standard error, nor their progress standard output, which
    // may carry the picture.
    StderrCatcher quiet(true);
    VolumeFiles files;
    if (!read_volume_files(options, false, &files, why)) return false;
    VolumePictureOptions drawing = options;
    // Set in the environment, every sample takes the library's evaluation of
    // the whole volume: the path the faster ones are compared with.
    drawing.general_sampling = getenv("IVSNAP_GENERAL_SAMPLING") != nullptr;
    return draw_volume_picture(files.inputs, drawing, picture, why);
}

bool write_volume_page_file(const SnapOptions &options, std::string *why) {
    const char *option = picture_only_option(options);
    if (*option != '\0' || !options.bar_scale.empty()) {
        *why = std::string(*option != '\0' ? option : "-colour_bar") +
               " is for pictures; a page (" + options.output_filename +
               ") shows the three slices and fits its window";
        return false;
    }
    StderrCatcher quiet(true);
    VolumeFiles files;
    if (!read_volume_files(options, true, &files, why)) return false;
    VolumePictureOptions page = options;
    if (page.title.empty()) {
        size_t slash = options.input_filename.find_last_of('/');
        page.title = slash == std::string::npos ? options.input_filename
                                                : options.input_filename.substr(slash + 1);
    }
    return write_volume_page(options.output_filename, files.inputs, page, why);
}
