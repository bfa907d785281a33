#include "volume_picture.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "Frame/frame.h"
#include "Frame/panel_marks.h"
#include "Slices/value_colours.h"
#include "Slices/glass.h"
#include "Slices/labels.h"
#include "Slices/layout.h"
#include "Slices/map_peak.h"
#include "Slices/overlay.h"
#include "Slices/plane.h"
#include "Slices/sampling.h"
#include "Slices/stat_colours.h"
#include "Slices/volume_box.h"
#include "Text/ticks.h"
#include "Text/text_draw.h"
#include "Picture/two_threads.h"

namespace {

// The crosshair's colour.
const unsigned char crosshair_rgb[3] = {0, 255, 0};

// Sagittal, coronal and axial through the cut point, or the montage's axial
// slices evenly spread through the volume's height, lowest first.
std::vector<SliceGrid> plan_grids(const VolumePictureOptions &options, const VolumeBox &image,
                                  const double cut[3]) {
    std::vector<SliceGrid> grids;
    if (options.montage > 0) {
        double extent = image.hi[2] - image.lo[2];
        for (int k = 0; k < options.montage; ++k) {
            double z = image.lo[2] + (k + 0.5) * extent / options.montage;
            grids.push_back(make_slice_grid(2, z, image.lo, image.hi, image.step));
        }
    } else {
        for (int axis = 0; axis < 3; ++axis)
            grids.push_back(make_slice_grid(axis, cut[axis], image.lo, image.hi, image.step));
    }
    return grids;
}

int montage_columns(int n) {
    int columns = (int)std::ceil(std::sqrt((double)n));
    return std::max(1, columns);
}

// A glass panel's place: the axis it projects along.
std::string glass_position_text(const SliceGrid &grid) {
    static const char *const names[3] = {"x", "y", "z"};
    return std::string("maximum along ") + names[grid.axis];
}

// The three panels' letters on every edge; a montage's on the outer edges
// of its grid of tiles.
LetteredEdges lettered_edges(const VolumePictureOptions &options, size_t n, size_t k) {
    LetteredEdges edges;
    if (options.montage == 0) return edges;
    const size_t columns = (size_t)montage_columns(options.montage);
    const size_t rows = (n + columns - 1) / columns;
    edges.left = k % columns == 0;
    edges.right = k % columns == columns - 1 || k + 1 == n;
    edges.top = k / columns == 0;
    edges.bottom = k / columns == rows - 1;
    return edges;
}

std::string point_text(const double p[3]) {
    return c_locale_g(p[0]) + " " + c_locale_g(p[1]) + " " + c_locale_g(p[2]);
}

// Everything made ready before drawing, so that a bad input costs little.
struct SliceInputs {
    Volume image = nullptr;
    VolumeBox box;
    std::vector<VoxelBlock> blocks;
    LargeBuffer block_memory; // the blocks' voxels
    SliceOverlays overlays;
    ValueColours colours;
    StatColours stat_colours;
    TextFont font;
};

// Why a volume given beside the image cannot be drawn; empty when it can.
std::string why_not_drawable(Volume volume, const std::string &name) {
    std::string why = why_not_sliceable(volume, name);
    if (why.empty() && !volume_is_alloced(volume)) why = name + " holds no voxels";
    return why;
}

bool prepare_inputs(const VolumePictureInputs &given, const VolumePictureOptions &options,
                    const std::vector<SliceGrid> &grids, SliceInputs *in, std::string *why) {
    // Linear sampling needs only the voxels around the planes, read as
    // blocks of their own; the other degrees read those voxels into the
    // volume, and evaluate it.
    PictureVoxelReader *reader = given.image_reader;
    if (reader != nullptr) {
        // The glass view looks at every voxel: no boxes, the whole volume.
        std::vector<VoxelBox> boxes;
        if (!options.general_sampling && !options.glass)
            for (const SliceGrid &grid : grids)
                boxes.push_back(grid_voxel_box(in->image, grid, options.degrees_continuity));
        why->clear();
        if (!(options.degrees_continuity == 0 &&
              reader->read_blocks(boxes, &in->blocks, &in->block_memory, why))) {
            if (!why->empty()) return false;
            in->blocks.clear();
            if (!reader->read_voxels(boxes, why)) return false;
        }
    }
    for (const PictureObjects &list : given.overlays)
        in->overlays.add_objects(list.n_objects, list.objects);
    if (options.overlay_colour_given) in->overlays.set_colour(options.overlay_colour);
    if (!in->colours.set_scale(options.colour_coding, why)) return false;
    return !options.annotations || in->font.open(why);
}

// Whether the colour bar shows, and what it shows: the map's scale over
// the image's.
bool colour_bar_shown(const VolumePictureOptions &options, bool stat) {
    using Bar = VolumePictureOptions::ColourBar;
    if (!options.annotations || options.colour_bar == Bar::OFF) return false;
    return options.colour_bar == Bar::ON || !options.colour_coding.empty() || stat;
}

ColourBarScale image_bar_scale(const ValueColours &colours) {
    ColourBarScale scale;
    scale.low = colours.low();
    scale.high = colours.high();
    scale.colour = [&colours](double value, unsigned char rgb[3]) {
        colours.colour_of(value, rgb);
        return true;
    };
    return scale;
}

// The non-zero labels of the grids, each once.
std::vector<int> labels_present(const std::vector<std::vector<int>> &grid_labels) {
    std::set<int> present;
    for (const std::vector<int> &labels : grid_labels) {
        int last = 0;
        for (int label : labels)
            if (label != last) {
                if (label != 0) present.insert(label);
                last = label;
            }
    }
    return std::vector<int>(present.begin(), present.end());
}

// How the picture is laid out: its size, the panels' places and what
// surrounds them.
struct SliceLayout {
    std::vector<PanelPlace> places;
    std::unique_ptr<PictureFrame> frame;
    int width = 1, height = 1;
    int text_pixels = 9;
};

// Whether any two panels share a pixel.
bool places_overlap(const std::vector<PanelPlace> &places) {
    for (size_t a = 0; a < places.size(); ++a)
        for (size_t b = a + 1; b < places.size(); ++b) {
            const PanelPlace &p = places[a], &q = places[b];
            if (p.left < q.left + q.width && q.left < p.left + p.width &&
                p.top < q.top + q.height && q.top < p.top + p.height)
                return true;
        }
    return false;
}

bool same_places(const std::vector<PanelPlace> &a, const std::vector<PanelPlace> &b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k)
        if (a[k].left != b[k].left || a[k].top != b[k].top || a[k].width != b[k].width ||
            a[k].height != b[k].height || a[k].scale != b[k].scale)
            return false;
    return true;
}

// Lays out the panels inside the frame: at the scale the options give (or
// the default one), the picture growing to hold the frame; or fitted to
// -size, or to the largest picture allowed. With annotations every panel
// has room around it for its letters and position.
void lay_out(const VolumePictureOptions &options, const std::vector<SliceGrid> &grids,
             const FrameContent &content, const TextFont &font, SliceLayout *layout) {
    const int columns = options.montage > 0 ? montage_columns(options.montage) : 3;
    PanelBlock block = panel_block(grids, columns);
    bool fit = options.size_given;
    double scale =
        options.scale > 0 ? options.scale : scale_for_height(grids, PICTURE_DEFAULT_PANEL_HEIGHT);
    if (fit) scale = fit_scale(block, options.width, options.height);
    // Text as large as the panels allow, before the margins and the frame
    // take their room.
    const int text_pixels = text_pixels_for((int)std::lround(block.tallest() * scale));
    layout->text_pixels = text_pixels;
    if (options.annotations) {
        const PanelMargins margins = panel_margins(font, text_pixels);
        block.margin_x = margins.x;
        block.margin_top = margins.top;
        block.margin_bottom = margins.bottom;
    }
    layout->frame.reset(new PictureFrame(content, font, text_pixels));
    const PictureFrame &frame = *layout->frame;
    int width = options.width, height = options.height;
    if (!fit) {
        double natural_w = block.width(scale) + frame.right();
        double natural_h = block.height(scale) + frame.top() + frame.bottom();
        fit = natural_w > PICTURE_MAX_SIZE || natural_h > PICTURE_MAX_SIZE;
        width = (int)std::min<double>(std::ceil(natural_w), PICTURE_MAX_SIZE);
        height = (int)std::min<double>(std::ceil(natural_h), PICTURE_MAX_SIZE);
    }
    PixelRect area = frame.inner(width, height);
    if (fit) scale = fit_scale(block, area.width, area.height);
    layout->width = width;
    layout->height = height;
    layout->places = place_panels(grids, block, scale, area);
}

// Colours each panel (the image, the map over it, the labels over both)
// and copies it into its place: on either thread, or in order on this one
// when panels share pixels, as touching ones may, so that the later shows.
void paint_panels(const VolumePictureOptions &options, const VolumePictureInputs &given,
                  const SliceInputs &in, const std::vector<SliceGrid> &grids,
                  const std::vector<SliceSamples> &samples,
                  const std::vector<std::vector<int>> &label_values,
                  const std::vector<std::vector<double>> &stat_values,
                  const std::vector<PanelPlace> &places, const unsigned char background[3],
                  RgbImage *picture) {
    auto colour_panel = [&](size_t k, std::vector<unsigned char> *rgb) {
        in.colours.paint(samples[k], background, rgb);
        if (given.stat != nullptr) in.stat_colours.draw(stat_values[k], rgb);
        if (given.labels != nullptr)
            blend_labels(label_values[k], grids[k].nh, grids[k].nv, options.label_opacity, rgb);
        paint_panel(*rgb, grids[k], places[k], picture);
    };
    if (places_overlap(places)) {
        std::vector<unsigned char> rgb;
        for (size_t k = 0; k < grids.size(); ++k)
            colour_panel(k, &rgb);
    } else {
        on_two_threads(grids.size(), [&](size_t k) {
            // One buffer a thread: fresh pages cost more than the painting.
            thread_local std::vector<unsigned char> rgb;
            colour_panel(k, &rgb);
        });
    }
}

} // namespace

namespace {

// Why the inputs cannot make a picture with these options; empty when
// they can.
std::string why_inputs_refused(const VolumePictureInputs &given,
                               const VolumePictureOptions &options) {
    std::string why = why_options_refused(options);
    if (!why.empty()) return why;
    if (given.image == nullptr) return "no volume to draw";
    why = why_not_sliceable(given.image, given.image_name);
    if (why.empty() && given.image_reader == nullptr && !volume_is_alloced(given.image))
        why = given.image_name + " holds no voxels";
    if (why.empty() && given.labels != nullptr)
        why = why_not_drawable(given.labels, given.labels_name);
    if (why.empty() && given.stat != nullptr) why = why_not_drawable(given.stat, given.stat_name);
    if (!why.empty()) return why;
    if (given.stat == nullptr &&
        (options.threshold_given || options.two_sided || options.stat_range_given))
        return "a threshold, two sides or a range of a map need a statistics map";
    if (given.label_names != nullptr && given.labels == nullptr)
        return "label names need a label volume";
    if (options.glass && (given.labels != nullptr || !given.overlays.empty()))
        return "the glass view projects the image and its map: it draws no labels or overlays";
    return "";
}

bool draw_checked(const VolumePictureInputs &given, const VolumePictureOptions &options,
                  RgbImage *picture, std::string *why) {
    SliceInputs in;
    in.image = given.image;
    in.box = volume_box(given.image);
    if (given.stat != nullptr && !in.stat_colours.set(options, largest_magnitude(given.stat), why))
        return false;
    double cut[3];
    const bool at_peak =
        !options.glass && picture_cut(given, options, in.box, in.stat_colours, cut);
    if (options.glass)
        for (int c = 0; c < 3; ++c)
            cut[c] = (in.box.lo[c] + in.box.hi[c]) / 2;
    if (options.cut_given && options.montage == 0 && !world_point_in_volume(in.image, cut)) {
        *why = "cut point " + point_text(cut) + " is outside " + given.image_name;
        return false;
    }
    std::vector<SliceGrid> grids = plan_grids(options, in.box, cut);
    if (!prepare_inputs(given, options, grids, &in, why)) return false;

    // The labels and the map, sampled first: the legend lists the labels
    // the panels show.
    std::vector<std::vector<int>> label_values(grids.size());
    std::vector<std::vector<double>> stat_values(grids.size());
    for (size_t k = 0; k < grids.size(); ++k) {
        if (given.labels != nullptr) sample_labels(given.labels, grids[k], &label_values[k]);
        if (given.stat != nullptr && options.glass)
            project_map(given.stat, in.stat_colours, in.box, grids[k], &stat_values[k]);
        else if (given.stat != nullptr)
            sample_nearest(given.stat, grids[k], &stat_values[k]);
    }
    FrameContent content;
    if (options.annotations) {
        content.title = options.title;
        if (at_peak)
            content.note =
                "Cut at the peak of the map's largest cluster: x = " + position_text(cut[0]) +
                ", y = " + position_text(cut[1]) + ", z = " + position_text(cut[2]);
        if (given.label_names != nullptr)
            content.legend = legend_entries(labels_present(label_values), *given.label_names);
        content.bar = colour_bar_shown(options, given.stat != nullptr);
        if (content.bar && given.stat != nullptr) content.bar_scale = in.stat_colours.bar_scale();
    }
    // A grey bar of the default range has its ticks only once the slices
    // are sampled, and its width may move the panels: they are laid out
    // again then, and the overlays drawn again if they moved (at once when
    // they are fitted to -size, whose scale the bar's width changes).
    const bool bar_of_image = content.bar && given.stat == nullptr;
    const bool range_pending = bar_of_image && !options.range_given;
    if (bar_of_image) {
        in.colours.set_range(options.range_given ? options.range[0] : 0,
                             options.range_given ? options.range[1] : 1);
        content.bar_scale = image_bar_scale(in.colours);
    }
    SliceLayout layout;
    lay_out(options, grids, content, in.font, &layout);
    SliceWork work;
    work.volume = in.image;
    work.grids = &grids;
    work.blocks = &in.blocks;
    work.degrees_continuity = options.degrees_continuity;
    work.general = options.general_sampling;
    work.places = &layout.places;
    work.overlays = range_pending && options.size_given ? nullptr : &in.overlays;
    std::vector<SliceSamples> samples;
    LargeBuffer sample_memory; // the samples' values
    ValueHistogram histogram;
    std::vector<PixelWrite> overlay_pixels;
    if (options.glass) {
        samples = lay_out_samples(grids, &sample_memory);
        for (size_t k = 0; k < grids.size(); ++k) {
            project_image(in.image, in.box, grids[k], options.degrees_continuity, &samples[k]);
            histogram.add(samples[k]);
        }
    } else {
        sample_and_draw(work, &samples, &sample_memory, &histogram, &overlay_pixels);
    }
    double low = options.range[0], high = options.range[1];
    if (!options.range_given) percentile_range(samples, histogram, &low, &high);
    in.colours.set_range(low, high);
    if (range_pending) {
        content.bar_scale = image_bar_scale(in.colours);
        SliceLayout final_layout;
        lay_out(options, grids, content, in.font, &final_layout);
        if (work.overlays == nullptr || !same_places(layout.places, final_layout.places)) {
            overlay_pixels.clear();
            in.overlays.draw(grids, final_layout.places, &overlay_pixels);
        }
        layout = std::move(final_layout);
    }

    unsigned char background[3];
    colour_bytes(options.background, background);
    start_picture(layout.width, layout.height, background, picture);
    paint_panels(options, given, in, grids, samples, label_values, stat_values, layout.places,
                 background, picture);
    apply_pixel_writes(overlay_pixels, picture);
    for (size_t k = 0; k < grids.size() && options.crosshair; ++k)
        draw_crosshair(grids[k], layout.places[k], cut, crosshair_rgb, picture);
    if (options.annotations) {
        for (size_t k = 0; k < grids.size(); ++k)
            mark_panel(grids[k], layout.places[k], in.font, layout.text_pixels, background, picture,
                       lettered_edges(options, grids.size(), k),
                       options.glass ? glass_position_text(grids[k]) : "");
        layout.frame->draw(background, picture);
    }
    return true;
}

} // namespace

bool draw_volume_picture(const VolumePictureInputs &inputs, const VolumePictureOptions &options,
                         RgbImage *picture, std::string *why) {
    *picture = RgbImage();
    *why = why_inputs_refused(inputs, options);
    if (why->empty() && draw_checked(inputs, options, picture, why)) return true;
    *picture = RgbImage();
    return false;
}
