#include "vorninfo_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Prog_utils/utf8_text.h"

namespace {

std::string numbers_text(const double *values, int n, const char *separator) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += separator;
        text += number_text(values[i]);
    }
    return text;
}

// JSON has no NaN or infinity: they become null.
std::string json_number(double value) {
    return std::isfinite(value) ? number_text(value) : "null";
}

std::string json_numbers(const double *values, int n) {
    std::string text = "[";
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += ",";
        text += json_number(values[i]);
    }
    return text + "]";
}

std::string storage_text(const volume_file_facts &facts) {
    if (!facts.storage_known) return "unknown";
    std::string text;
    if (facts.chunks.empty()) {
        text = "contiguous";
    } else {
        text = "chunks";
        for (size_t d = 0; d < facts.chunks.size(); ++d)
            text += (d == 0 ? " " : " x ") + std::to_string(facts.chunks[d]);
    }
    if (facts.deflate_level >= 0)
        text += ", deflate level " + std::to_string(facts.deflate_level);
    else
        text += ", not compressed";
    return text;
}

} // namespace

std::string number_text(double value) {
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

std::string json_string(const std::string &text) {
    std::string out;
    append_json_string(&out, text.data(), text.size(), "\\ufffd");
    return out;
}

std::string facts_as_text(const volume_file_facts &f) {
    std::string t = f.path + "\n";
    t += "  version:      " + std::to_string(f.version) +
         (f.version == 2 ? " (HDF5)\n" : " (netCDF)\n");
    t += "  image:        " + f.type + (f.is_signed ? ", signed\n" : ", unsigned\n");
    t += "  valid range:  " + numbers_text(f.valid_range, 2, " to ") + "\n";
    t += "  real range:   " + numbers_text(f.real_range, 2, " to ") + "\n";
    t += "  space type:   " + f.space_type + "\n";
    t += "  storage:      " + storage_text(f) + "\n";
    t += "  dimensions (slowest first):\n";
    for (const dimension_facts &d : f.dimensions) {
        t += "    " + d.name + "  size " + std::to_string(d.size);
        if (d.has_geometry)
            t += "  step " + number_text(d.step) + "  start " + number_text(d.start);
        if (d.spatial) t += "  cosines " + numbers_text(d.cosines, 3, " ");
        t += "\n";
    }
    t += "  history:\n";
    size_t start = 0;
    while (start < f.history.size()) {
        size_t end = f.history.find('\n', start);
        if (end == std::string::npos) end = f.history.size();
        t += "    " + f.history.substr(start, end - start) + "\n";
        start = end + 1;
    }
    return t;
}

std::string facts_as_json(const volume_file_facts &f) {
    std::string j = "{\"file\":" + json_string(f.path);
    j += ",\"version\":" + std::to_string(f.version);
    j += ",\"type\":" + json_string(f.type);
    j += std::string(",\"signed\":") + (f.is_signed ? "true" : "false");
    j += ",\"valid_range\":" + json_numbers(f.valid_range, 2);
    j += ",\"real_range\":" + json_numbers(f.real_range, 2);
    j += ",\"space_type\":" + json_string(f.space_type);
    j += ",\"dimensions\":[";
    for (size_t i = 0; i < f.dimensions.size(); ++i) {
        const dimension_facts &d = f.dimensions[i];
        j += (i > 0 ? ",{" : "{") + std::string("\"name\":") + json_string(d.name);
        j += ",\"size\":" + std::to_string(d.size);
        if (d.has_geometry) {
            j += ",\"step\":" + json_number(d.step) + ",\"start\":" + json_number(d.start);
        }
        if (d.spatial) j += ",\"direction_cosines\":" + json_numbers(d.cosines, 3);
        j += "}";
    }
    j += "],\"storage\":";
    if (!f.storage_known) {
        j += "null";
    } else {
        j += "{\"chunks\":";
        if (f.chunks.empty()) {
            j += "null";
        } else {
            j += "[";
            for (size_t d = 0; d < f.chunks.size(); ++d)
                j += (d > 0 ? "," : "") + std::to_string(f.chunks[d]);
            j += "]";
        }
        j += ",\"deflate_level\":" +
             (f.deflate_level >= 0 ? std::to_string(f.deflate_level) : std::string("null")) + "}";
    }
    j += ",\"history\":" + json_string(f.history) + "}";
    return j;
}
