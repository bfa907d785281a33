/*
 * Picks the first line of captured text that has more than blanks, tabs and carriage returns,
 * trimmed of those at both ends; text with no such line gives an empty string.
 */
#include "ivsnap_capture.h"

std::string first_line(const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            size_t last = line.find_last_not_of(" \t\r");
            return line.substr(first, last - first + 1);
        }
        start = end + 1;
    }
    return "";
}
