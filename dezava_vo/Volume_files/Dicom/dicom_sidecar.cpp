// The BIDS sidecar of a series: the fields BIDS asks for, in its units
// (seconds for times), from the series' first image; SliceTiming in the
// volume's slice order; AcquisitionTime the series' earliest.

#include <cmath>
#include <cstdio>

#include "Prog_utils/json_document.h"
#include "Volume_files/Dicom/dicom_internal.h"

namespace {

// Times to the microsecond, as the DICOM time fields hold them.
double microseconds(double seconds) { return std::round(seconds * 1e6) / 1e6; }

// Formats seconds since midnight as hh:mm:ss.ffffff. The fraction is rounded to whole
// microseconds, and a rounding that reaches a full second is carried into the seconds. For
// example, 3661.9999996 gives whole 3661 and micro 1000000, which carries to 3662 and 0 and prints
// "01:01:02.000000".
std::string clock_text(double seconds) {
    double whole = std::floor(seconds);
    long micro = std::lround((seconds - whole) * 1e6);
    if (micro >= 1000000) whole += 1, micro -= 1000000;
    long s = (long)whole;
    char text[96];
    snprintf(text, sizeof text, "%02ld:%02ld:%02ld.%06ld", s / 3600, s / 60 % 60, s % 60, micro);
    return text;
}

// Splits a multi-valued text at each backslash and keeps empty values. The loop runs while at <=
// size, so the last piece is always pushed, even when it is empty. For example, "ORIGINAL\PRIMARY"
// gives two values, "A\" gives "A" and "", and "" gives one empty value.
std::vector<std::string> values_of(const std::string &text) {
    std::vector<std::string> values;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\\', at);
        if (end == std::string::npos) end = text.size();
        values.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return values;
}

// The phase-encoding axis in the volume's own axes (i: columns, j: rows);
// its sign is not in the standard header.
std::string phase_axis(const std::string &direction) {
    if (direction == "ROW") return "i";
    if (direction == "COL") return "j";
    return "";
}

} // namespace

const char *dicom_conversion_version(void) { return "tarvex vorndicom 1.0"; }

// Needs at least one image, because images[0] is read unchecked. Most fields come from the first
// image. AcquisitionTime is taken over all images, and repetition, slice step, slice timing and
// tilt come from the series. The two lambdas drop empty texts and non-finite numbers, so fields a
// file lacks (empty or NaN) are left out rather than written as null.
std::string dicom_series_sidecar(const dicom_series &series) {
    const dicom_image &first = series.images[0];
    json_document doc = json_document::object();
    auto text = [&](const char *key, const std::string &value) {
        if (!value.empty()) doc[key] = json_text(value);
    };
    auto number = [&](const char *key, double value) {
        if (std::isfinite(value)) doc[key] = value;
    };
    text("Modality", first.modality);
    text("Manufacturer", first.manufacturer);
    text("ManufacturersModelName", first.model);
    number("MagneticFieldStrength", first.field_strength);
    if (series.number >= 0) doc["SeriesNumber"] = series.number;
    text("SeriesDescription", first.series_description);
    text("ProtocolName", first.protocol_name);
    if (!first.image_type.empty()) {
        json_document types = json_document::array();
        for (const std::string &v : values_of(first.image_type))
            types.push_back(json_text(v));
        doc["ImageType"] = types;
    }
    // Images without a time hold NaN and are skipped. If no image has a time, earliest stays
    // infinite and the field is omitted.
    double earliest = INFINITY;
    for (const dicom_image &image : series.images)
        if (std::isfinite(image.acquisition_seconds))
            earliest = std::min(earliest, image.acquisition_seconds);
    if (std::isfinite(earliest)) doc["AcquisitionTime"] = clock_text(earliest);
    if (series.repetition_seconds > 0) doc["RepetitionTime"] = microseconds(series.repetition_seconds);
    // The echo time is divided by 1000 so the field is in seconds like the other times: 30 becomes
    // 0.03.
    if (std::isfinite(first.echo_time)) doc["EchoTime"] = microseconds(first.echo_time / 1000.0);
    if (first.echo_number >= 0) doc["EchoNumber"] = first.echo_number;
    number("FlipAngle", first.flip_angle);
    number("SliceThickness", first.slice_thickness);
    // A single slice has no step between slices, so the field is written only from two slices up.
    if (series.n_slices > 1) doc["SpacingBetweenSlices"] = microseconds(series.slice_step);
    if (!series.slice_timing.empty()) {
        json_document timing = json_document::array();
        for (double t : series.slice_timing)
            timing.push_back(microseconds(t));
        doc["SliceTiming"] = timing;
    }
    std::string phase = phase_axis(first.phase_encoding);
    if (!phase.empty()) doc["PhaseEncodingAxis"] = phase;
    // A tilt of 0 means none. The tilt is rounded to four decimals, so 12.345678 becomes 12.3457.
    if (series.tilt_degrees > 0) {
        doc["GantryTilt"] = std::round(series.tilt_degrees * 1e4) / 1e4;
        doc["GantryTiltNote"] = "the slices are sheared along the tilt; the affine (sform) holds "
                                "the shear, the qform only its nearest rotation";
    }
    doc["ConversionSoftware"] = "vorndicom";
    doc["ConversionSoftwareVersion"] = dicom_conversion_version();
    // Indented by two spaces, with a final newline so the file ends in one.
    return doc.dump(2) + "\n";
}
