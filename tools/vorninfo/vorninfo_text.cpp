/*
 * Formats volume_file_facts either as an indented report for people or as one JSON line. Both
 * write doubles through number_text, so numbers look the same in any locale. Storage comes out as
 * "unknown" or null when it could not be looked into. Step, start and cosines appear only for
 * dimensions that have them.
 */
#include "vorninfo_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Prog_utils/json_document.h"

namespace {

std::string numbers_text(const double *values, int n, const char *separator) {
    std::string text;
    for (int i = 0; i < n; ++i) {
        if (i > 0) text += separator;
        text += number_text(values[i]);
    }
    return text;
}

json_document json_numbers(const double *values, int n) {
    json_document list = json_document::array();
    for (int i = 0; i < n; ++i)
        list.push_back(values[i]);
    return list;
}

std::string storage_text(const volume_file_facts &facts) {
    // For example, chunks {1, 64, 64} with level 4 gives "chunks 1 x 64 x 64, deflate level 4". No
    // chunks with -1 gives "contiguous, not compressed".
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
    // NaN and infinities are handled first, so they always read "nan", "inf" or "-inf" whatever
    // their sign bits. Other values go through to_chars, which ignores the locale and gives the
    // shortest form that round-trips.
    if (std::isnan(value)) return "nan";
    if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
    char buffer[64];
    // 64 bytes is more than the shortest form of any double needs.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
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
    // The history is split at newlines and each line is indented. A trailing newline adds no empty
    // line, and an empty history prints only the heading.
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
    json_document j;
    j["file"] = json_text(f.path);
    j["version"] = f.version;
    j["type"] = json_text(f.type);
    j["signed"] = f.is_signed;
    j["valid_range"] = json_numbers(f.valid_range, 2);
    j["real_range"] = json_numbers(f.real_range, 2);
    j["space_type"] = json_text(f.space_type);
    json_document &dimensions = j["dimensions"] = json_document::array();
    for (const dimension_facts &d : f.dimensions) {
        json_document dimension;
        dimension["name"] = json_text(d.name);
        dimension["size"] = d.size;
        if (d.has_geometry) {
            dimension["step"] = d.step;
            dimension["start"] = d.start;
        }
        if (d.spatial) dimension["direction_cosines"] = json_numbers(d.cosines, 3);
        dimensions.push_back(std::move(dimension));
    }
    if (!f.storage_known) {
        // Unknown storage is null. Known storage gives chunks null when contiguous and
        // deflate_level null when uncompressed.
        j["storage"] = nullptr;
    } else {
        json_document &storage = j["storage"];
        storage["chunks"] = f.chunks.empty() ? json_document(nullptr) : json_document(f.chunks);
        storage["deflate_level"] =
            f.deflate_level >= 0 ? json_document(f.deflate_level) : json_document(nullptr);
    }
    j["history"] = json_text(f.history);
    // json_line writes the whole document as a single line, one per file.
    return json_line(j);
}
