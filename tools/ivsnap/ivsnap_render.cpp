/*
 * Renders a scene graph off-screen into an RgbImage whose rows run top to bottom. On failure it
 * reports the reason recorded by memory_gl_context_failure, or a generic line when that reason is
 * empty.
 */
#include "ivsnap_render.h"

#include <cstring>

#include <Inventor/SoOffscreenRenderer.h>
#include <Inventor/actions/SoGLRenderAction.h>

#include "ivsnap_context.h"

bool render_scene(SoNode *root, int width, int height, const float background[3], RgbImage *image,
                  std::string *why) {
    SbViewportRegion viewport((short)width, (short)height);
    SoOffscreenRenderer renderer(viewport);
    renderer.setComponents(SoOffscreenRenderer::RGB);
    renderer.setBackgroundColor(SbColor(background[0], background[1], background[2]));
    // Transparent surfaces blend in depth order, as an interactive viewer shows them.
    renderer.getGLRenderAction()->setTransparencyType(SoGLRenderAction::SORTED_OBJECT_BLEND);
    // When rendering fails, the image is left untouched.
    if (!renderer.render(root)) {
        const std::string &reason = memory_gl_context_failure();
        *why = reason.empty() ? "the off-screen renderer failed" : reason;
        return false;
    }

    // The renderer's rows run bottom to top.
    const unsigned char *buffer = renderer.getBuffer();
    size_t row_bytes = (size_t)width * 3;
    image->width = width;
    image->height = height;
    image->pixels.resize(row_bytes * height);
    // Flips the rows: for a height of 4, picture row 0 takes buffer row 3, and row 3 takes buffer
    // row 0.
    for (int row = 0; row < height; ++row)
        memcpy(&image->pixels[row_bytes * row], buffer + row_bytes * (height - 1 - row), row_bytes);
    return true;
}
