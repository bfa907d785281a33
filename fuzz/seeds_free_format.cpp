// Seed corpus of the free-format harness: headers written with the value
// writer, naming the data files the harness makes beside them ("data.raw"
// of 4096 bytes, "slice0.raw" to "slice3.raw" of 256 bytes each).
// Usage: seeds_free_format HARNESS DIR

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dezava_vo.h>

namespace {

[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "seeds_free_format: %s\n", what.c_str());
    exit(1);
}

struct Axis {
    int size;
    double separation;
    const char *letter;
};

struct Header {
    const char *name;
    int bytes_per_voxel;
    double translations[3];
    Axis axes[3];
    const char *files; // data file names and offsets, as written after the axes
};

void write_header(const std::string &dir, const Header &header) {
    std::string path = dir + "/" + header.name;
    FILE *file = fopen(path.c_str(), "w");
    if (file == nullptr) fail("cannot write " + path);
    bool ok = output_int(file, header.bytes_per_voxel) == OK && output_newline(file) == OK;
    for (double translation : header.translations)
        ok = ok && output_real(file, translation) == OK;
    ok = ok && output_newline(file) == OK;
    for (const Axis &axis : header.axes) {
        ok = ok && output_int(file, axis.size) == OK && output_real(file, axis.separation) == OK &&
             fprintf(file, " %s", axis.letter) > 0 && output_newline(file) == OK;
    }
    ok = ok && fprintf(file, "%s\n", header.files) > 0;
    if (fclose(file) != 0 || !ok) fail("cannot write " + path);
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 3) fail("usage: seeds_free_format HARNESS DIR");
    const std::string dir = argv[2];
    const Header headers[] = {
        {"bytes.fre", 1, {0, 0, 0}, {{4, 1.0, "z"}, {8, 1.0, "y"}, {16, 1.0, "x"}}, "data.raw"},
        {"shorts-offset.fre", 2, {-10, 5, 2.5}, {{3, 2.0, "z"}, {4, 1.0, "y"}, {5, 1.0, "x"}},
         "data.raw 128"},
        {"reordered.fre", 1, {1, 2, 3}, {{2, -1.5, "X"}, {16, 0.5, "Z"}, {32, 1.0, "Y"}},
         "data.raw 1024"},
        {"slices.fre", 1, {0, 0, 0}, {{0, 1.0, "z"}, {16, 1.0, "y"}, {16, 1.0, "x"}},
         "slice0.raw 0 slice1.raw slice2.raw 0 slice3.raw"},
        {"short-slices.fre", 2, {0, 0, 0}, {{-1, 3.0, "y"}, {8, 1.0, "z"}, {8, 1.0, "x"}},
         "slice0.raw 128 slice1.raw 0"},
    };
    for (const Header &header : headers)
        write_header(dir, header);
    return 0;
}
