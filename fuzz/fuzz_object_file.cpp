// Whole object files with their models' sub-files: the input is split at
// the part separator into the files 0.obj, 1.obj, ... of a private
// temporary directory, and 0.obj is read with input_graphics_file, so that
// models naming each other, missing files and files without the default
// suffix are all reached. Reading must end in OK or ERROR with every object
// either in the list or freed.
//
// The process's HOME is the private directory and its PATH an empty folder
// in it: names with "~" stay inside, and no outside program (a decompressor
// for a name ending in ".gz") can start.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include <zavpl.h>

#include "object_file_parts.h"
#include "private_directory.h"

namespace {

void discard_message(const char *) {}

std::string part_name(const std::string &dir, int i) {
    return dir + "/" + std::to_string(i) + ".obj";
}

void remove_no_programs_directory() {
    rmdir((fuzz_support::private_directory() + "/no-programs").c_str());
}

// The private directory, with messages silenced and no programs to be
// found, set up once per process.
const std::string &harness_directory() {
    static bool ready = [] {
        const std::string &dir = fuzz_support::private_directory();
        std::string no_programs = dir + "/no-programs";
        mkdir(no_programs.c_str(), 0700);
        atexit(remove_no_programs_directory);
        setenv("PATH", no_programs.c_str(), 1);
        set_print_error_function(discard_message);
        set_print_function(discard_message);
        return true;
    }();
    (void)ready;
    return fuzz_support::private_directory();
}

bool write_part(const std::string &path, const uint8_t *data, size_t size) {
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    bool written = size == 0 || fwrite(data, 1, size, file) == size;
    return fclose(file) == 0 && written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const std::string &dir = harness_directory();
    const std::string separator = OBJECT_FILE_PART_SEPARATOR;
    const std::string input(reinterpret_cast<const char *>(data), size);

    int n_parts = 0;
    bool written = true;
    for (size_t begin = 0; written;) {
        size_t end = input.find(separator, begin);
        if (end == std::string::npos || n_parts + 1 == OBJECT_FILE_MAX_PARTS) end = input.size();
        written = write_part(part_name(dir, n_parts++), data + begin, end - begin);
        if (end == input.size()) break;
        begin = end + separator.size();
    }

    if (written) {
        File_formats format = ASCII_FORMAT;
        int n_objects = 0;
        object_struct **objects = nullptr;
        (void)input_graphics_file(part_name(dir, 0).c_str(), &format, &n_objects, &objects);
        delete_object_list(n_objects, objects);
    }
    for (int i = 0; i < n_parts; ++i)
        unlink(part_name(dir, i).c_str());
    return 0;
}
