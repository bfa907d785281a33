// A series' geometry: slices sorted by their position along the slice
// normal, the slice step from the positions themselves (never the stated
// thickness), a missing slice or uneven steps refused with the gap named,
// a gantry tilt kept as the shear it is, and DICOM's patient coordinates
// (LPS) turned to the RAS world NIfTI files and nibabel use.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "Volume_files/Dicom/dicom_internal.h"

namespace {

void cross(const double a[3], const double b[3], double out[3]) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double a[3], const double b[3]) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

std::string millimetres(double value) {
    char text[32];
    snprintf(text, sizeof text, "%.1f", value);
    return text;
}

// The order of images at one position: temporal position, acquisition
// number, acquisition time, instance number; the file name last so the
// order never depends on how the files were found.
bool earlier(const dicom_image &a, const dicom_image &b) {
    auto key = [](const dicom_image &i) {
        double t = std::isfinite(i.acquisition_seconds) ? i.acquisition_seconds : 0.0;
        return std::make_tuple(i.temporal_position, i.acquisition_number, t, i.instance_number,
                               i.path, i.frame);
    };
    return key(a) < key(b);
}

// A missing slice or an uneven step: the reason, else "".
std::string step_problem(const std::vector<double> &d) {
    if (d.size() < 3) return "";
    // The usual step is the (lower) median, so one odd step is the one told.
    std::vector<double> steps;
    for (size_t i = 0; i + 1 < d.size(); ++i)
        steps.push_back(d[i + 1] - d[i]);
    std::vector<double> ordered(steps);
    std::nth_element(ordered.begin(), ordered.begin() + (long)(ordered.size() - 1) / 2,
                     ordered.end());
    const double usual = ordered[(ordered.size() - 1) / 2];
    const double tolerance = std::max(0.01, 0.01 * usual);
    for (size_t i = 0; i + 1 < d.size(); ++i) {
        double step = steps[i];
        if (std::fabs(step - usual) <= tolerance) continue;
        double ratio = step / usual;
        if (std::fabs(ratio - std::round(ratio)) < 0.05)
            return "slice missing between " + millimetres(d[i]) + " and " + millimetres(d[i + 1]) +
                   " mm";
        return "uneven slice steps: " + millimetres(step) + " mm between " + millimetres(d[i]) +
               " and " + millimetres(d[i + 1]) + " mm, " + millimetres(usual) + " mm elsewhere";
    }
    return "";
}

} // namespace

void assemble_dicom_series(dicom_series *series) {
    std::vector<dicom_image> &images = series->images;
    const dicom_image &first = images[0];
    series->columns = first.columns;
    series->rows = first.rows;
    const double *row = first.orientation, *column = first.orientation + 3;
    double normal[3];
    cross(row, column, normal);
    if (dot(normal, normal) < 1e-12) {
        normal[0] = normal[1] = 0.0;
        normal[2] = 1.0;
    }
    bool positioned = std::all_of(images.begin(), images.end(),
                                  [](const dicom_image &i) { return i.has_position; });

    // Positions along the normal, each with its images in time order.
    std::vector<std::pair<double, size_t>> along;
    for (size_t i = 0; i < images.size(); ++i)
        along.emplace_back(positioned ? dot(images[i].position, normal) : 0.0, i);
    std::stable_sort(along.begin(), along.end(), [&](const auto &a, const auto &b) {
        if (a.first != b.first) return a.first < b.first;
        return earlier(images[a.second], images[b.second]);
    });
    std::vector<std::vector<size_t>> at_position;
    std::vector<double> distances;
    for (const auto &[d, index] : along) {
        if (positioned && (distances.empty() || d - distances.back() > 0.001)) {
            distances.push_back(d);
            at_position.emplace_back();
        } else if (!positioned && at_position.empty()) {
            at_position.emplace_back();
        }
        at_position.back().push_back(index);
    }
    if (!positioned) {
        // No positions (a secondary capture): the images stack in their
        // own order, one slice each; where they lie is free.
        std::vector<size_t> order = at_position[0];
        std::sort(order.begin(), order.end(),
                  [&](size_t a, size_t b) { return earlier(images[a], images[b]); });
        at_position.clear();
        for (size_t index : order)
            at_position.push_back({index});
    }
    size_t n_slices = at_position.size();
    size_t n_times = at_position[0].size();
    series->n_slices = (int)n_slices;
    series->n_times = (int)n_times;
    for (size_t s = 0; s < n_slices; ++s)
        if (at_position[s].size() != n_times) {
            size_t fewer = s, more = 0;
            for (size_t k = 0; k < n_slices; ++k)
                if (at_position[k].size() != at_position[s].size()) more = k;
            if (at_position[fewer].size() > at_position[more].size()) std::swap(fewer, more);
            series->refusal = std::to_string(at_position[fewer].size()) + " images at " +
                              millimetres(distances[fewer]) + " mm but " +
                              std::to_string(at_position[more].size()) + " at " +
                              millimetres(distances[more]) +
                              " mm (a volume of the time series is missing a slice)";
            return;
        }
    if (positioned) {
        series->refusal = step_problem(distances);
        if (!series->refusal.empty()) return;
    }
    std::vector<dicom_image> sorted;
    sorted.reserve(images.size());
    for (size_t t = 0; t < n_times; ++t)
        for (size_t s = 0; s < n_slices; ++s)
            sorted.push_back(images[at_position[s][t]]);
    images.swap(sorted);

    // The slice step vector from the first and last positions; across the
    // normal only when the gantry was tilted (then the affine is sheared).
    double step[3];
    const dicom_image &low = images[0], &high = images[n_slices - 1];
    if (positioned && n_slices > 1) {
        for (int c = 0; c < 3; ++c)
            step[c] = (high.position[c] - low.position[c]) / (double)(n_slices - 1);
    } else {
        double thickness = std::isfinite(low.slice_thickness) && low.slice_thickness > 0
                               ? low.slice_thickness
                               : 1.0;
        for (int c = 0; c < 3; ++c)
            step[c] = normal[c] * thickness;
    }
    double length = std::sqrt(dot(step, step));
    series->slice_step = length;
    double across[3];
    cross(step, normal, across);
    double angle = length > 0 ? std::asin(std::min(1.0, std::sqrt(dot(across, across)) / length))
                              : 0.0;
    series->tilt_degrees = angle * 180.0 / M_PI > 0.02 ? angle * 180.0 / M_PI : 0.0;

    // Voxel (column, row, slice) to LPS, then x and y negated for RAS.
    double lps[3][4];
    for (int c = 0; c < 3; ++c) {
        lps[c][0] = row[c] * low.spacing[1];
        lps[c][1] = column[c] * low.spacing[0];
        lps[c][2] = step[c];
        lps[c][3] = positioned ? low.position[c] : 0.0;
    }
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            series->affine[r][c] = r < 2 ? -lps[r][c] : lps[r][c];

    // Timing: the repetition time on the time axis; each slice's
    // acquisition time relative to the earliest of the first volume.
    double tr = low.repetition_time;
    if (std::isfinite(tr) && tr > 0) series->repetition_seconds = tr / 1000.0;
    if (n_times > 1 && series->repetition_seconds <= 0) {
        double t0 = images[0].acquisition_seconds, t1 = images[n_slices].acquisition_seconds;
        if (std::isfinite(t0) && std::isfinite(t1) && t1 > t0) series->repetition_seconds = t1 - t0;
    }
    bool timed = true;
    double earliest = INFINITY, latest = -INFINITY;
    for (size_t s = 0; s < n_slices; ++s) {
        double t = images[s].acquisition_seconds;
        timed = timed && std::isfinite(t);
        earliest = std::min(earliest, t);
        latest = std::max(latest, t);
    }
    bool within_repetition = series->repetition_seconds <= 0 ||
                             latest - earliest < series->repetition_seconds;
    if (timed && n_slices > 1 && latest > earliest && (n_times > 1 || within_repetition))
        for (size_t s = 0; s < n_slices; ++s)
            series->slice_timing.push_back(images[s].acquisition_seconds - earliest);
}
