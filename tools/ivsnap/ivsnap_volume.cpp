#include "ivsnap_volume.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "tool_messages.h"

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
    PictureVolumeFile image, labels, stat;
    std::map<int, std::string> label_names;
    PictureObjectFiles overlays;
    VolumePictureInputs inputs;
    if (!image.open(options.input_filename, "volume", why)) return false;
    inputs.image = image.volume;
    inputs.image_reader = &image;
    inputs.image_name = "the volume " + options.input_filename;
    if (!options.labels.empty()) {
        if (!labels.read(options.labels, "label volume", why)) return false;
        inputs.labels = labels.volume;
        inputs.labels_name = "the label volume " + options.labels;
    }
    if (!options.label_names.empty()) {
        if (!read_label_names(options.label_names, &label_names, why)) return false;
        inputs.label_names = &label_names;
    }
    if (!options.stat.empty()) {
        if (!stat.read(options.stat, "statistics map", why)) return false;
        inputs.stat = stat.volume;
        inputs.stat_name = "the statistics map " + options.stat;
    }
    for (const std::string &path : options.overlays)
        if (!overlays.add_file(path, why)) return false;
    inputs.overlays = overlays.lists();

    VolumePictureOptions drawing = options;
    // Set in the environment, every sample takes the library's evaluation of
    // the whole volume: the path the faster ones are compared with.
    drawing.general_sampling = getenv("IVSNAP_GENERAL_SAMPLING") != nullptr;
    return draw_volume_picture(inputs, drawing, picture, why);
}
