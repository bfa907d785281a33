/*
 * Renders a scene file inside a frame that carries the title and a colour bar. The frame first
 * sets the inner rectangle, the scene is rendered at that size, and orientation axes are drawn
 * onto it. Only when there is a title or bar is the scene copied into a full-size picture and the
 * frame drawn around it. ScaleOverRange owns a loaded colour coding and gives the bar a function
 * that maps values in its range onto the scale.
 */
#include "ivsnap_scene_framed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <zavpicture.h>

#include "ivsnap_scene_picture.h"

namespace {

// A colour-coding scale spread over a range of values.
class ScaleOverRange {
  public:
    // The coding is freed only when load succeeded.
    ~ScaleOverRange() {
        if (loaded_) delete_colour_coding(&coding_);
    }
    bool load(const std::string &name, const double range[2], std::string *why) {
        loaded_ = load_colour_scale(name, &coding_, why);
        low_ = range[0];
        high_ = range[1];
        return loaded_;
    }
    ColourBarScale bar_scale() const {
        ColourBarScale scale;
        scale.low = low_;
        scale.high = high_;
        // The lambda captures this, so the bar's colour function is valid only while this object
        // lives. Example: for low 0 and high 10, the value 2.5 takes the colour at 0.25 of the
        // scale.
        scale.colour = [this](double value, unsigned char rgb[3]) {
            colour_scale_at(coding_, (value - low_) / (high_ - low_), rgb);
            return true;
        };
        return scale;
    }

  private:
    bool loaded_ = false;
    colour_coding_struct coding_{};
    double low_ = 0, high_ = 1;
};

} // namespace

bool render_framed_scene(const SnapOptions &options, RgbImage *picture, std::string *why) {
    // With no scale named, an explicit -colour_bar ON is an error rather than being silently
    // dropped.
    if (options.colour_bar == SnapOptions::ColourBar::ON && options.bar_scale.empty()) {
        *why = "a scene's colour bar needs its scale and range: -colour_bar SCALE LOW HIGH";
        return false;
    }
    FrameContent content;
    ScaleOverRange bar;
    if (options.annotations) {
        content.title = options.title;
        // The bar appears whenever a scale is named, but only with annotations.
        content.bar = !options.bar_scale.empty();
        if (content.bar) {
            if (!bar.load(options.bar_scale, options.bar_range, why)) return false;
            content.bar_scale = bar.bar_scale();
        }
    }
    // Text, the axes' letters among it, with a font; none without
    // annotations.
    TextFont font;
    if (options.annotations && !font.open(why)) return false;
    const int text_pixels = text_pixels_for(options.height);
    PictureFrame frame(content, font, text_pixels);
    const PixelRect inner = frame.inner(options.width, options.height);
    // The scene is rendered with all other options unchanged, at the inner size the frame leaves.
    SnapOptions inside = options;
    inside.width = inner.width;
    inside.height = inner.height;
    RgbImage scene;
    SceneAxes axes;
    if (!render_scene_file(inside, &scene, &axes, why)) return false;

    unsigned char background[3];
    colour_bytes(options.background, background);
    if (options.annotations)
        draw_orientation_axes(axes.towards, font, text_pixels, background, whole_picture(scene),
                              &scene);
    // With no title or bar the scene already fills the picture, so no frame or copy is needed.
    if (content.empty()) {
        *picture = std::move(scene);
        return true;
    }
    start_picture(options.width, options.height, background, picture);
    const size_t row_bytes = 3 * (size_t)scene.width;
    // Places each scene row at the inner rectangle's offset, clipped to the picture's height; the
    // frame is drawn over it afterwards.
    for (int y = 0; y < scene.height && inner.top + y < picture->height; ++y)
        memcpy(&picture->pixels[3 * ((size_t)(inner.top + y) * picture->width + inner.left)],
               &scene.pixels[row_bytes * y], std::min<size_t>(row_bytes, 3 * picture->width));
    frame.draw(background, picture);
    return true;
}
