// Grouping images into series: by series (SeriesInstanceUID), split where
// a series mixes echoes, image orientations, image types (magnitude and
// phase) or sizes; each group assembled and named.

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "Volume_files/Dicom/dicom_internal.h"

namespace {

// What must be equal for images to share a volume, beyond the series.
struct split_key {
    std::string echo, orientation, image_type, size;
    bool operator<(const split_key &o) const {
        // Strict ordering over all four fields in turn, which std::map needs to keep groups with
        // different keys apart.
        return std::tie(echo, orientation, image_type, size) <
               std::tie(o.echo, o.orientation, o.image_type, o.size);
    }
};

// The value counted in whole units, e.g. 4.9237 with unit 0.001 gives "4924"; a NaN or infinite
// value gives "-", so all images lacking that value share one key.
std::string rounded(double value, double unit) {
    if (!std::isfinite(value)) return "-";
    return std::to_string((long long)std::llround(value / unit));
}

split_key key_of(const dicom_image &image) {
    split_key key;
    // The echo number is used when present; otherwise the echo time is rounded to thousandths, so
    // 4.9237 and 4.9241 both become "t4924".
    key.echo = image.echo_number >= 0 ? "e" + std::to_string(image.echo_number)
                                      : "t" + rounded(image.echo_time, 0.001);
    // Each of the six cosines is rounded to 1e-4 so that tiny float noise does not split a series;
    // images without orientation keep an empty string and group together.
    if (image.has_orientation)
        for (int c = 0; c < 6; ++c)
            key.orientation += rounded(image.orientation[c], 1e-4) + ",";
    key.image_type = image.image_type;
    // For example, "256x192x1b16u" is 256 columns, 192 rows, 1 sample and 16 unsigned bits, with
    // an "f" added for float pixels.
    key.size = std::to_string(image.columns) + "x" + std::to_string(image.rows) + "x" +
               std::to_string(image.samples) + "b" + std::to_string(image.bits_allocated) +
               (image.pixel_representation ? "s" : "u") + (image.float_pixels ? "f" : "");
    return key;
}

// The image type's value that tells magnitude from phase and the like
// ("M", "P", "R", "I"), else its last value.
std::string type_suffix(const std::string &image_type) {
    std::vector<std::string> values;
    size_t at = 0;
    // The "<=" still yields a value for an empty text or a trailing backslash, so
    // "ORIGINAL\PRIMARY\M\ND" gives four values.
    while (at <= image_type.size()) {
        size_t end = image_type.find('\\', at);
        if (end == std::string::npos) end = image_type.size();
        values.push_back(image_type.substr(at, end - at));
        at = end + 1;
    }
    // The first recognised value wins and becomes its lowercase initial, so "PHASE" gives "p" and
    // "M" gives "m".
    for (const std::string &v : values)
        if (v == "M" || v == "P" || v == "R" || v == "I" || v == "MAGNITUDE" || v == "PHASE" ||
            v == "REAL" || v == "IMAGINARY")
            return std::string(1, (char)tolower(v[0]));
    return values.empty() ? "" : dicom_safe_name(values.back());
}

} // namespace

std::string dicom_safe_name(const std::string &text) {
    std::string name;
    for (unsigned char c : text) {
        // Runs of other characters become one '_', so "T1 MPRAGE (sag)" becomes "T1_MPRAGE_sag_",
        // and the trailing '_' is stripped below.
        bool kept = isalnum(c) || c == '-' || c == '.';
        if (kept)
            name += (char)c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && (name.back() == '_' || name.back() == '.'))
        name.pop_back();
    // Dots can lead, but underscores cannot, since one is only added after a kept character.
    size_t begin = name.find_first_not_of("._");
    name = begin == std::string::npos ? "" : name.substr(begin);
    if (name.size() > 64) name.resize(64);
    return name;
}

std::vector<dicom_series> group_dicom_series(std::vector<dicom_image> images) {
    // Both maps are ordered, so groups come out by series UID and then by split key, the same on
    // every run.
    std::map<std::string, std::map<split_key, std::vector<dicom_image>>> by_series;
    for (dicom_image &image : images) {
        split_key key = key_of(image);
        by_series[image.series_uid][key].push_back(std::move(image));
    }
    std::vector<dicom_series> all;
    for (auto &[uid, groups] : by_series) {
        // What differs between the groups of one series names them apart.
        std::set<std::string> echoes, orientations, types, sizes;
        for (const auto &[key, members] : groups) {
            echoes.insert(key.echo);
            orientations.insert(key.orientation);
            types.insert(key.image_type);
            sizes.insert(key.size);
        }
        // Orientations are numbered 1, 2, ... in the key order in which this series' groups meet
        // them.
        int orientation_index = 0;
        std::map<std::string, int> orientation_numbers;
        for (auto &[key, members] : groups) {
            dicom_series series;
            // A group is created only by a push_back, so it is never empty.
            const dicom_image &first = members[0];
            series.number = first.series_number;
            series.description =
                !first.series_description.empty() ? first.series_description : first.protocol_name;
            // A missing series number, read as -1, is shown as "0".
            std::string number = series.number >= 0 ? std::to_string(series.number) : "0";
            series.label = "series " + number + " (" + series.description + ")";
            std::string name = number;
            std::string safe = dicom_safe_name(series.description);
            if (!safe.empty()) name += "_" + safe;
            // The name rounds echo time to hundredths, more coarsely than the key, so two groups
            // can share a name here; the renaming loop below still makes every name distinct.
            if (echoes.size() > 1)
                name += "_e" + (first.echo_number >= 0 ? std::to_string(first.echo_number)
                                                       : rounded(first.echo_time, 0.01));
            if (orientations.size() > 1) {
                if (!orientation_numbers.count(key.orientation))
                    orientation_numbers[key.orientation] = ++orientation_index;
                name += "_o" + std::to_string(orientation_numbers[key.orientation]);
            }
            if (types.size() > 1) name += "_" + type_suffix(key.image_type);
            if (sizes.size() > 1)
                name += "_" + std::to_string(first.columns) + "x" + std::to_string(first.rows);
            series.name = name;
            // Distinct paths are counted because a multi-frame file contributes one image per
            // frame.
            std::set<std::string> files;
            for (const dicom_image &m : members)
                files.insert(m.path);
            series.n_files = files.size();
            series.images = std::move(members);
            // Runs only after the images are moved in, since it sorts them and derives the
            // geometry from them.
            assemble_dicom_series(&series);
            all.push_back(std::move(series));
        }
    }
    // The sort is stable, so series with equal number and name keep their map order, which decides
    // which one keeps the bare name.
    std::stable_sort(all.begin(), all.end(), [](const dicom_series &a, const dicom_series &b) {
        return std::tie(a.number, a.name) < std::tie(b.number, b.name);
    });
    // Names that would still collide get "_2", "_3", ... in this order.
    std::set<std::string> taken;
    for (dicom_series &series : all) {
        std::string base = series.name;
        // For example, a second "5_T1" becomes "5_T1_2"; k keeps rising while the candidate is
        // already taken.
        for (int k = 2; taken.count(series.name); ++k)
            series.name = base + "_" + std::to_string(k);
        taken.insert(series.name);
    }
    return all;
}
