/*
 * Builds a single HTML viewer page for a volume. It first checks the inputs. It then describes
 * each volume shown (the image, and an optional statistics map and label volume) in a JSON object,
 * next to a base64 script element that holds its compressed voxels. It adds the cut point,
 * 256-colour tables, label names and palette, and any overlay surfaces as base64 glTF binary. The
 * JSON goes in a script placed before the voxel elements, and viewer_page_contents wraps the whole
 * body. write_volume_page writes the result to a file or to standard output.
 */
#include "Page/volume_page.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

#include "Inputs/caught_messages.h"
#include "Page/page_voxels.h"
#include "Picture/colour_scales.h"
#include "Slices/labels.h"
#include "Slices/map_peak.h"
#include "Slices/stat_colours.h"
#include "Slices/value_colours.h"
#include "Slices/volume_box.h"
#include "Text/ticks.h"
#include "gltf_scene.h"
#include "mesh_parts.h"
#include "text_escapes.h"
#include "viewer_page.h"

namespace {

// Values looked at for the image's default range: enough for its
// percentiles to two places, few enough to take no time.
constexpr size_t RANGE_SAMPLES = size_t(1) << 20;

// Where the voxels of one volume go: its description, and the element that
// holds its voxels.
bool describe_volume(Volume volume, const char *element, int64_t limit, json_document *described,
                     std::string *body, std::string *why) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    // The same limit applies to each volume separately, so each may get its own step.
    const int step = page_voxel_step(sizes, limit);
    PageVoxels voxels;
    // On failure only *why is set; described and body may already hold nothing of this volume.
    if (!page_voxels(volume, step, &voxels)) {
        *why = "cannot compress the voxels for the page";
        return false;
    }
    json_document &v = *described;
    v["element"] = element;
    v["type"] = voxels.type;
    v["sizes"] = {voxels.sizes[0], voxels.sizes[1], voxels.sizes[2]};
    // Both the kept sizes and the file's sizes are given, together with step, so the page can
    // relate its kept grid back to the file's voxel indices.
    v["file_sizes"] = {sizes[0], sizes[1], sizes[2]};
    v["step"] = step;
    STRING *names = get_volume_dimension_names(volume);
    v["dims"] = {json_text(names[0]), json_text(names[1]), json_text(names[2])};
    // The names have been copied into JSON text before they are released.
    delete_dimension_names(volume, names);
    // real = stored * scale + offset, the library's own mapping.
    const bool mapped = volume->real_range_set;
    v["scale"] = mapped ? volume->real_value_scale : 1.0;
    v["offset"] = mapped ? volume->real_value_translation : 0.0;
    // The library's own voxel-to-world matrix, rows 0 to 2, over the
    // voxel's x, y and z (the dimensions "xyz" names, times the step): the
    // page works out world points in the very arithmetic of the library.
    Real world[3], voxel[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    // The world point it yields is not used; only making the call before the matrix is read
    // matters.
    convert_voxel_to_world(volume, voxel, &world[0], &world[1], &world[2]); // up to date
    const Transform *matrix = get_linear_transform_ptr(&volume->voxel_to_world_transform);
    json_document rows = json_document::array();
    for (int r = 0; r < 3; ++r)
        rows.push_back({Transform_elem(*matrix, r, 0), Transform_elem(*matrix, r, 1),
                        Transform_elem(*matrix, r, 2), Transform_elem(*matrix, r, 3)});
    v["matrix"] = rows;
    v["xyz"] = {volume->spatial_axes[0], volume->spatial_axes[1], volume->spatial_axes[2]};
    *body += "<script type=\"application/octet-stream\" id=\"";
    *body += element;
    *body += "\">";
    // The deflated voxels go into a script element of type application/octet-stream, whose id is
    // the element name written in the description.
    append_base64(body, reinterpret_cast<const unsigned char *>(voxels.deflated.data()),
                  voxels.deflated.size());
    *body += "</script>\n";
    return true;
}

// The 1st and 99th percentiles of the image's values (NaN left out), from
// evenly spread voxels; 0 and 1 when there are none.
void default_range(Volume volume, double range[2]) {
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(volume, sizes);
    const size_t n = (size_t)sizes[0] * sizes[1] * sizes[2];
    // A flat stride through the voxels: for 256 cubed (2^24 voxels) and 2^20 samples, every is 16.
    // Each flat index is split back into i, j and k below.
    const size_t every = std::max<size_t>(1, (n + RANGE_SAMPLES - 1) / RANGE_SAMPLES);
    std::vector<double> values;
    values.reserve(n / every + 1);
    const size_t plane = (size_t)sizes[1] * sizes[2];
    for (size_t at = 0; at < n; at += every) {
        double value = get_volume_real_value(
            volume, (int)(at / plane), (int)(at / sizes[2] % sizes[1]), (int)(at % sizes[2]), 0, 0);
        if (!std::isnan(value)) values.push_back(value);
    }
    range[0] = 0;
    range[1] = 1;
    if (values.empty()) return;
    const size_t last = values.size() - 1;
    // Nearest rank by rounding: with 1001 values, last is 1000 and the ranks are 10 and 990.
    const size_t ranks[2] = {(size_t)std::floor(0.01 * last + 0.5),
                             (size_t)std::floor(0.99 * last + 0.5)};
    for (int k = 0; k < 2; ++k) {
        // Each call partitions the whole vector again, so the order the first call leaves behind
        // does not affect the second.
        std::nth_element(values.begin(), values.begin() + ranks[k], values.end());
        range[k] = values[ranks[k]];
    }
}

// 256 colours, low to high, as base64 of their bytes.
std::string colours_text(const std::function<void(double, unsigned char[3])> &colour) {
    unsigned char table[256 * 3];
    // t runs from 0 to 1 inclusive, so the first and last entries are the scale's two ends.
    for (int k = 0; k < 256; ++k)
        colour(k / 255.0, &table[3 * k]);
    std::string text;
    append_base64(&text, table, sizeof table);
    return text;
}

// Gives the first reason found, in this order: refused options, no image, then each volume that
// cannot be sliced or holds no voxels, then options that need a missing volume. An empty string
// means the page can be made.
std::string why_not_shown(const VolumePictureInputs &inputs, const VolumePictureOptions &options) {
    std::string why = why_options_refused(options);
    if (!why.empty()) return why;
    if (inputs.image == nullptr) return "no volume to show";
    const std::pair<Volume, const std::string *> volumes[] = {{inputs.image, &inputs.image_name},
                                                              {inputs.labels, &inputs.labels_name},
                                                              {inputs.stat, &inputs.stat_name}};
    for (const auto &[volume, name] : volumes) {
        if (volume == nullptr) continue;
        why = why_not_sliceable(volume, *name);
        // A volume that was opened but whose voxels were not read is refused here, since
        // describe_volume reads every kept voxel.
        if (why.empty() && !volume_is_alloced(volume)) why = *name + " holds no voxels";
        if (!why.empty()) return why;
    }
    if (inputs.stat == nullptr &&
        (options.threshold_given || options.two_sided || options.stat_range_given))
        return "a threshold, two sides or a range of a map need a statistics map";
    if (inputs.label_names != nullptr && inputs.labels == nullptr)
        return "label names need a label volume";
    return "";
}

// Turns channels from 0 to 1 into 0 to 255 by rounding; for example 0.5 gives 128.
Colour colour_of(const float rgb[3]) {
    return make_Colour((int)std::lround(rgb[0] * 255), (int)std::lround(rgb[1] * 255),
                       (int)std::lround(rgb[2] * 255));
}

} // namespace

bool volume_page_contents(const VolumePictureInputs &inputs, const VolumePictureOptions &options,
                          int64_t limit, FileContents *contents, std::string *why) {
    *why = why_not_shown(inputs, options);
    if (!why->empty()) return false;
    const std::string title = options.title.empty() ? "volume" : options.title;
    json_document page;
    page["title"] = json_text(title);
    // The limit also goes to the page, which receives each volume's step beside it.
    page["limit"] = limit;
    std::string body = "<div id=\"tarvex-volume-page\"></div>\n";

    json_document volumes = json_document::object();
    if (!describe_volume(inputs.image, "tarvex-voxels-image", limit, &volumes["image"], &body, why))
        return false;
    // Records whether the image's voxels are numbered in the order NIfTI uses or in the file's own
    // order.
    volumes["image"]["voxel_order"] = inputs.image_in_nifti_order ? "nifti" : "file";
    // The first crosshair: where a picture is cut.
    const VolumeBox box = volume_box(inputs.image);
    StatColours stat_colours;
    // The statistics colours are set before the cut because picture_cut takes them.
    if (inputs.stat != nullptr && !stat_colours.set(options, largest_magnitude(inputs.stat), why))
        return false;
    double cut[3];
    picture_cut(inputs, options, box, stat_colours, cut);
    // Only a cut the user gave is checked against the image; otherwise picture_cut chose it.
    if (options.cut_given && !world_point_in_volume(inputs.image, cut)) {
        *why = "cut point " + c_locale_g(cut[0]) + " " + c_locale_g(cut[1]) + " " +
               c_locale_g(cut[2]) + " is outside " + inputs.image_name;
        return false;
    }
    page["cut"] = {cut[0], cut[1], cut[2]};

    double range[2] = {options.range[0], options.range[1]};
    if (!options.range_given) default_range(inputs.image, range);
    ValueColours image_colours;
    if (!image_colours.set_scale(options.colour_coding, why)) return false;
    // The table samples the whole scale with t from 0 to 1; the image's value range goes to the
    // page separately.
    image_colours.set_range(0, 1);
    page["image"] = {{"range", {range[0], range[1]}},
                     {"colours", colours_text([&](double t, unsigned char rgb[3]) {
                          image_colours.colour_of(t, rgb);
                      })}};

    if (inputs.stat != nullptr) {
        if (!describe_volume(inputs.stat, "tarvex-voxels-stat", limit, &volumes["stat"], &body,
                             why))
            return false;
        colour_coding_struct coding{};
        if (!load_colour_scale(options.stat_colour_coding, &coding, why)) return false;
        const std::string colours =
            colours_text([&](double t, unsigned char rgb[3]) { colour_scale_at(coding, t, rgb); });
        // The coding is released once its table has been made.
        delete_colour_coding(&coding);
        // Without a given range the map runs from 0 to its largest magnitude.
        const double high =
            options.stat_range_given ? options.stat_range[1] : largest_magnitude(inputs.stat);
        json_document &stat = page["stat"];
        stat["range"] = {options.stat_range_given ? options.stat_range[0] : 0.0, high};
        stat["colours"] = colours;
        stat["two_sided"] = options.two_sided;
        // A null threshold tells the page that none was given.
        stat["threshold"] =
            options.threshold_given ? json_document(options.threshold) : json_document(nullptr);
    }
    if (inputs.labels != nullptr) {
        if (!describe_volume(inputs.labels, "tarvex-voxels-labels", limit, &volumes["labels"],
                             &body, why))
            return false;
        json_document &labels = page["labels"];
        labels["opacity"] = options.label_opacity;
        json_document names = json_document::object();
        if (inputs.label_names != nullptr)
            for (const auto &[label, name] : *inputs.label_names)
                names[std::to_string(label)] = json_text(name);
        labels["names"] = names;
        json_document palette = json_document::array();
        // Gives the colours of labels 1 to 20, in order, as RGB triples.
        for (int label = 1; label <= 20; ++label) {
            unsigned char rgb[3];
            label_colour(label, rgb);
            palette.push_back({rgb[0], rgb[1], rgb[2]});
        }
        labels["colours"] = palette;
    }

    if (!inputs.overlays.empty()) {
        // Objects a page cannot draw are left out, as the surface page
        // leaves them out; the picture says nothing of them either.
        CaughtMessages quiet;
        std::vector<mesh_part_struct> parts;
        for (const PictureObjects &list : inputs.overlays) {
            std::vector<mesh_part_struct> more =
                make_mesh_parts(list.n_objects, list.objects, TRUE, "page");
            for (mesh_part_struct &part : more)
                parts.push_back(std::move(part));
        }
        FileContents scene;
        // When no overlay gives a drawable part, no scene element is written at all.
        if (!parts.empty()) {
            if (!gltf_file_contents(&parts, title.c_str(), true, &scene)) {
                *why = "the surfaces are larger than the 4 GiB a page's glTF can hold";
                return false;
            }
            // The whole glTF binary is joined into one string so it can be base64-encoded in a
            // single pass.
            const std::string glb = scene.joined();
            body += "<script type=\"application/octet-stream\" id=\"tarvex-scene\">";
            append_base64(&body, reinterpret_cast<const unsigned char *>(glb.data()), glb.size());
            body += "</script>\n";
        }
    }
    page["volumes"] = volumes;
    page["background"] = css_colour(colour_of(options.background));
    // The JSON is put in front of the voxel and scene elements already in body.
    body = "<script type=\"application/json\" id=\"tarvex-volume\">" + json_in_script(page) +
           "</script>\n" + body;
    viewer_page_contents(title, colour_of(options.background), std::move(body), contents);
    return true;
}

bool write_volume_page(const std::string &path, const VolumePictureInputs &inputs,
                       const VolumePictureOptions &options, std::string *why) {
    FileContents contents;
    if (!volume_page_contents(inputs, options, PAGE_VOXEL_LIMIT, &contents, why)) return false;
    // The path "-" means standard output; the flush is checked too, so a late write error is
    // reported.
    if (path == "-") {
        if (contents.write(stdout) && fflush(stdout) == 0) return true;
        *why = std::string("cannot write standard output: ") + strerror(errno);
        return false;
    }
    // The reasons the libraries give, or the system's when they give none.
    CaughtMessages quiet;
    replacement_file_struct out;
    std::string reason;
    // The contents are written to a replacement file, and closing it with a failed status leaves
    // the old file unreplaced.
    Status status = open_replacement_file(path.c_str(), nullptr, BINARY_FORMAT, &out);
    if (status != OK) {
        reason = strerror(errno);
    } else {
        if (!contents.write(out.file)) {
            reason = strerror(errno);
            status = ERROR;
        }
        // The first reason is kept; a failure on close only supplies a reason when the write gave
        // none.
        if (close_replacement_file(&out, status) != OK && reason.empty()) reason = strerror(errno);
        if (reason.empty()) return true;
    }
    const std::string said = quiet.finish();
    *why = "cannot write " + path + ": " + (said.empty() ? reason : said);
    return false;
}
