// The renderer: one Inventor scene, or slices of one volume file, to a PNG
// image, with no display needed. The input's content picks the renderer.

#include <csignal>
#include <new>
#include <cstdio>
#include <string>
#include <vector>

#include <zavpicture.h>

#include "ivsnap_inputs.h"
#include "ivsnap_options.h"
#include "ivsnap_render.h"
#include "ivsnap_scene_framed.h"
#include "ivsnap_volume.h"

namespace {

int fail(const std::string &why) {
    fprintf(stderr, "ivsnap: %s\n", why.c_str());
    fflush(stderr);
    return 1;
}

} // namespace

int snap(int argc, char *argv[]) {
    SnapOptions options;
    int status = parse_snap_options(argc, argv, &options);
    if (status >= 0) return status;

    // Checked before anything is opened for writing.
    std::vector<std::string> inputs{options.input_filename};
    inputs.insert(inputs.end(), options.overlays.begin(), options.overlays.end());
    for (const std::string *input : {&options.labels, &options.label_names, &options.stat})
        if (!input->empty()) inputs.push_back(*input);
    if (!options.colour_coding.empty()) inputs.push_back(options.colour_coding);
    for (const std::string &input : inputs)
        if (names_same_file(input, options.output_filename))
            return fail("will not write the picture over the input file " + input);

    // A file size limit then fails the write, which cleans up, instead of
    // killing the process with the image half written.
    signal(SIGXFSZ, SIG_IGN);

    std::string why;
    bool scene = volume_file_kind(options.input_filename.c_str()) == VolumeFileKind::OTHER;
    if (output_is_page(options.output_filename)) {
        if (scene)
            return fail("a page (" + options.output_filename + ") shows a volume; " +
                        options.input_filename + " is not a volume file");
        return write_volume_page_file(options, &why) ? 0 : fail(why);
    }
    RgbImage image;
    // Volume pictures, flat colours mostly, often fit in a byte a pixel.
    bool drawn = scene ? render_framed_scene(options, &image, &why)
                       : render_volume_slices(options, &image, &why);
    if (!drawn) return fail(why);
    if (!write_png_file(options.output_filename.c_str(), image,
                        scene ? PngColours::RGB : PngColours::FEWEST, &why))
        return fail(why);
    return 0;
}

int main(int argc, char *argv[]) {
    // Whatever the picture's buffers need is checked against its limits
    // first; memory the system will not give is still a message, not an
    // abort.
    try {
        return snap(argc, argv);
    } catch (const std::bad_alloc &) {
        return fail("not enough memory for the picture");
    }
}
