#include "tarvex_files.h"

#include <cstdio>
#include <string>
#include <sys/stat.h>

#include <dezava_vo.h>

namespace {

bool has_no_extension(const std::string &name) {
    size_t slash = name.rfind('/');
    return name.find('.', slash == std::string::npos ? 0 : slash + 1) == std::string::npos;
}

// The names below are expanded already: the library's existence tests would
// expand them a second time.
bool readable(const std::string &name) {
    FILE *file = fopen(name.c_str(), "r");
    if (file == nullptr) return false;
    (void)fclose(file);
    return true;
}

// Follows the reader's choice: the name as given, the name with the default
// suffix, and last a compressed file stored under the name as given.
std::string choose_input_name(const std::string &expanded) {
    if (readable(expanded)) return expanded;
    if (has_no_extension(expanded) && readable(expanded + ".obj")) return expanded + ".obj";
    for (const char *ending : {".z", ".Z", ".gz"})
        if (readable(expanded + ending)) return expanded + ending;
    return expanded;
}

// Through print_error, so a program that embeds the converter keeps the line.
void refuse(const char *format, const std::string &first, const char *second = "") {
    char line[4096];
    snprintf(line, sizeof(line), format, first.c_str(), second);
    print_error("%s", line);
}

// The name of the file the object reader will read for input_filename; empty
// when the name cannot be expanded.
std::string find_input_file(const char *input_filename) {
    STRING expanded = expand_filename(input_filename);
    if (expanded == nullptr) return std::string();
    std::string name = choose_input_name(expanded);
    delete_string(expanded);
    return name;
}

} // namespace

bool input_and_output_are_usable(const char *input_filename, const char *output_filename) {
    std::string input = find_input_file(input_filename);
    struct stat input_info;
    // A missing input is left to the reader, which says why it cannot open it.
    if (input.empty() || stat(input.c_str(), &input_info) != 0) return true;

    // A directory opens for reading on some systems and then reads as empty,
    // which would pass for an empty object file.
    if (S_ISDIR(input_info.st_mode)) {
        refuse("Error:  \"%s\" is a directory, not an object file.\n", input);
        return false;
    }
    if (!S_ISREG(input_info.st_mode) && !S_ISFIFO(input_info.st_mode) &&
        !S_ISCHR(input_info.st_mode)) {
        refuse("Error:  \"%s\" is neither a regular file nor a stream.\n", input);
        return false;
    }

    // Devices and pipes read and write streams, not stored contents.
    struct stat output_info;
    if (output_filename != nullptr && S_ISREG(input_info.st_mode) &&
        stat(output_filename, &output_info) == 0 && output_info.st_dev == input_info.st_dev &&
        output_info.st_ino == input_info.st_ino) {
        refuse("Error:  the output file \"%s\" is the input file \"%s\".\n", output_filename,
               input.c_str());
        return false;
    }
    return true;
}
