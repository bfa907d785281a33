// The renderer: one Inventor scene to a PNG image, with no display needed.

#include <csignal>
#include <cstdio>
#include <string>

#include <Inventor/SoDB.h>
#include <Inventor/nodes/SoSeparator.h>

#include "ivsnap_context.h"
#include "ivsnap_messages.h"
#include "ivsnap_options.h"
#include "ivsnap_png.h"
#include "ivsnap_render.h"
#include "ivsnap_scene.h"

namespace {

int fail(const std::string &why) {
    fprintf(stderr, "ivsnap: %s\n", why.c_str());
    fflush(stderr);
    return 1;
}

} // namespace

int main(int argc, char *argv[]) {
    SnapOptions options;
    int status = parse_snap_options(argc, argv, &options);
    if (status >= 0) return status;

    // A file size limit then fails the write, which cleans up, instead of
    // killing the process with the image half written.
    signal(SIGXFSZ, SIG_IGN);
    use_memory_gl_contexts();
    SoDB::init();
    route_inventor_messages();

    std::string why;
    const char *input = options.input_filename.c_str();
    SoSeparator *scene = read_inventor_scene(input, &why);
    if (scene == nullptr) return fail(why);

    SbViewportRegion viewport((short)options.width, (short)options.height);
    SoSeparator *root = stage_scene(scene, viewport, options.azimuth, options.elevation);
    scene->unref();
    if (root == nullptr) return fail(std::string(input) + " has nothing to draw");

    RgbImage image;
    bool rendered =
        render_scene(root, options.width, options.height, options.background, &image, &why);
    root->unref();
    if (!rendered) return fail("cannot render " + std::string(input) + ": " + why);

    if (!write_png_file(options.output_filename.c_str(), image, &why)) return fail(why);
    return 0;
}
