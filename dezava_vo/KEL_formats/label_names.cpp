/*
 * Builds a map from label values to names by reading a text file line by line, using
 * std::from_chars for the number and trimming blanks around the name. The first malformed or
 * repeated line ends the read, with a one-line message in *why.
 */
#include "KEL_formats/label_names.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>

namespace {

bool is_blank(char c) {
    // Newlines are already removed by getline; counting "\r" as blank handles CRLF files.
    return c == ' ' || c == '\t' || c == '\r';
}

} // namespace

bool read_label_names(const std::string &path, std::map<int, std::string> *names,
                      std::string *why) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *why = "cannot read label names " + path + ": " + strerror(errno);
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(file, line); ++number) {
        size_t at = 0;
        while (at < line.size() && is_blank(line[at]))
            ++at;
        if (at == line.size() || line[at] == '#') continue;
        int label = 0;
        // from_chars accepts a leading "-" but not "+", and sets ec for values outside int.
        auto parsed = std::from_chars(line.data() + at, line.data() + line.size(), label);
        size_t after = parsed.ptr - line.data();
        size_t name_at = after;
        while (name_at < line.size() && is_blank(line[name_at]))
            ++name_at;
        size_t end = line.size();
        while (end > name_at && is_blank(line[end - 1]))
            --end;
        const std::string where = "label names " + path + " line " + std::to_string(number);
        // name_at == after rejects a name with no blank after the number, such as "12abc".
        if (parsed.ec != std::errc() || name_at == after || name_at == end) {
            *why = where + " is not a label value and a name";
            return false;
        }
        // Entries already in *names count as duplicates too. Lines stored before a failure stay in
        // the map.
        if (!names->emplace(label, line.substr(name_at, end - name_at)).second) {
            *why = where + " names label " + std::to_string(label) + " again";
            return false;
        }
    }
    if (file.bad()) {
        *why = "cannot read label names " + path + ": " + strerror(errno);
        return false;
    }
    return true;
}
