// Seed corpus of the VORN harnesses, written by the VORN library itself.
// Usage: seeds_vorn_files HARNESS DIR
//
// fuzz_vorn_v1 gets version 1 (netCDF) files, fuzz_vorn_v2 version 2 (HDF5)
// files of the same contents: images of every stored type over two to four
// dimensions, with and without slice ranges, valid ranges, dimension
// variables with their steps and starts, a vector dimension, group variables
// with pointers and children, and a history.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <vorn.h>

namespace {

// main sets these before any write. version selects the file format and the v1 or v2 prefix of
// every name.
int version = 1;
std::string directory;

void fail(const std::string &what) {
    fprintf(stderr, "seeds_vorn_files: %s\n", what.c_str());
    exit(1);
}

// A negative result means failure; file, dimension and variable ids are zero or more and pass.
void check(int status, const std::string &what) {
    if (status < 0) fail(what);
}

struct dimension {
    const char *name;
    long length;
};

// Describes one image file: its stored type, its sign text, its dimensions in definition order,
// and whether slice ranges and a valid range are written.
struct image_seed {
    const char *name;
    nc_type type;
    const char *sign; // null for floating types
    std::vector<dimension> dims;
    bool slice_ranges;
    bool valid_range;
};

// Dimension variables with a step and a start, as a volume writer leaves
// them (not for the vector dimension).
void define_dimension_variables(int fd, const std::vector<dimension> &dims) {
    // Steps and starts come from each dimension's position in the list: the third, i = 2, gets
    // step 2.5 and start -20. vector_dimension is skipped but still counts toward i.
    for (size_t i = 0; i < dims.size(); ++i) {
        std::string name = dims[i].name;
        if (name == "vector_dimension") continue;
        int var = vrcreate_std_variable(fd, dims[i].name, NC_DOUBLE, 0, nullptr);
        check(var, "dimension variable " + name);
        check(vrattputdbl(fd, var, "step", 0.5 + static_cast<double>(i)), "step");
        check(vrattputdbl(fd, var, "start", -10.0 * static_cast<double>(i)), "start");
        check(vrattputstr(fd, var, "spacing", "regular__"), "spacing");
        check(vrattputstr(fd, var, "units", "mm"), "units");
    }
}

void write_image(const image_seed &seed) {
    // Names look like DIR/v1-short-slices.vr.
    std::string path = directory + "/v" + std::to_string(version) + "-" + seed.name + ".vr";
    int fd = vrcreate(path.c_str(), version == 2 ? VR_CREATE_V2 : VR_CREATE_V1);
    check(fd, "create " + path);

    std::vector<int> dimids;
    long n_values = 1;
    // n_values is the product of the lengths, 3·4·5 = 60 for short-slices.
    for (const dimension &dim : seed.dims) {
        dimids.push_back(VR2dimdef(fd, dim.name, dim.length));
        check(dimids.back(), std::string("dimension ") + dim.name);
        n_values *= dim.length;
    }
    define_dimension_variables(fd, seed.dims);
    int ndims = static_cast<int>(dimids.size());
    int image = vrcreate_std_variable(fd, "image", seed.type, ndims, dimids.data());
    check(image, "image");
    if (seed.sign != nullptr) check(vrattputstr(fd, image, "signtype", seed.sign), "signtype");
    // Floating types get [-1, 1]. Integer types get half the default range, so a default of [0,
    // 255] would become [0, 127.5].
    if (seed.valid_range) {
        double range[2] = {0, 0};
        check(vrget_default_range(
                  seed.type, seed.sign != nullptr && std::string(seed.sign) == "signed__", range),
              "default range");
        if (seed.type == NC_FLOAT || seed.type == NC_DOUBLE) {
            range[0] = -1.0;
            range[1] = 1.0;
        } else {
            range[0] = range[0] / 2;
            range[1] = range[1] / 2;
        }
        check(vrset_valid_range(fd, image, range), "valid range");
    }
    // Slice ranges vary over the dimensions before the image's last two.
    int n_slice_dims = ndims > 2 ? ndims - 2 : 0;
    // Slice ranges cover the leading dimensions. short-slices has one (zspace, 3 slices),
    // ushort-4d has two (time and zspace, 4 slices), and int-2d has none, so its minimum and
    // maximum are single values. A trailing vector_dimension is also left out.
    if (seed.dims.back().name == std::string("vector_dimension"))
        n_slice_dims = ndims > 3 ? ndims - 3 : 0;
    int imax = -1, imin = -1;
    if (seed.slice_ranges) {
        // Both variables use the first n_slice_dims dimension ids, which are the image's leading
        // dimensions.
        imax = vrcreate_std_variable(fd, "image-max", NC_DOUBLE, n_slice_dims, dimids.data());
        imin = vrcreate_std_variable(fd, "image-min", NC_DOUBLE, n_slice_dims, dimids.data());
        check(imax, "image-max");
        check(imin, "image-min");
    }
    int patient = vrcreate_group_variable(fd, "patient");
    check(patient, "patient");
    check(vrattputstr(fd, patient, "full_name", "Fuzz, Seed"), "full_name");
    check(vrattputint(fd, patient, "age", 42), "age");
    int acquisition = vrcreate_group_variable(fd, "acquisition");
    check(acquisition, "acquisition");
    check(vrattputdbl(fd, acquisition, "repetition_time", 0.25), "repetition_time");
    // The image points to the acquisition group; patient has no pointer to it.
    check(vrattput_pointer(fd, image, "acquisition_info", acquisition), "pointer");
    check(vrappend_history(fd, "seeds_vorn_files: written for fuzzing\n"), "history");
    // Every definition, attribute and history entry comes before this call, and every value write
    // after it.
    check(VR2endef(fd), "end of definitions");

    if (seed.slice_ranges) {
        long n_slices = 1;
        for (int i = 0; i < n_slice_dims; ++i)
            n_slices *= seed.dims[static_cast<size_t>(i)].length;
        std::vector<double> mins, maxs;
        // Slice s gets minimum -1 - s and maximum 10 + 2s, for example -2 and 12 for s = 1.
        for (long s = 0; s < n_slices; ++s) {
            mins.push_back(-1.0 - static_cast<double>(s));
            maxs.push_back(10.0 + 2.0 * static_cast<double>(s));
        }
        // With no slice dimensions, start and count are empty and a single value of each is
        // written.
        std::vector<long> start(static_cast<size_t>(n_slice_dims), 0);
        std::vector<long> count;
        for (int i = 0; i < n_slice_dims; ++i)
            count.push_back(seed.dims[static_cast<size_t>(i)].length);
        check(vrvarput(fd, imin, start.data(), count.data(), NC_DOUBLE, nullptr, mins.data()),
              "image-min values");
        check(vrvarput(fd, imax, start.data(), count.data(), NC_DOUBLE, nullptr, maxs.data()),
              "image-max values");
    }

    // The voxels go in through a conversion variable, as real values.
    std::vector<double> values;
    // The values 5·sin(0.7v) + 4 lie between -1 and 9.
    for (long v = 0; v < n_values; ++v)
        values.push_back(5.0 * sin(0.7 * static_cast<double>(v)) + 4.0);
    int icv = vricv_create();
    check(icv, "icv");
    // The conversion variable takes doubles with normalisation on. It is attached before the put
    // and freed before the file is closed.
    check(vricv_setint(icv, VR_ICV_TYPE, NC_DOUBLE), "icv type");
    check(vricv_setint(icv, VR_ICV_DO_NORM, TRUE), "icv norm");
    check(vricv_attach(icv, fd, image), "icv attach");
    // A start of zero and a count of the full lengths write the whole image in one call.
    std::vector<long> start(seed.dims.size(), 0), count;
    for (const dimension &dim : seed.dims)
        count.push_back(dim.length);
    check(vricv_put(icv, start.data(), count.data(), values.data()), "image values");
    check(vricv_free(icv), "icv free");
    check(vrclose(fd), "close");
}

// Built once, on the first call. rgb puts vector_dimension last, and double-xzy orders its spatial
// axes x, z, y.
const std::vector<image_seed> &image_seeds() {
    static const std::vector<image_seed> seeds{
        {"short-slices",
         NC_SHORT,
         "signed__",
         {{"zspace", 3}, {"yspace", 4}, {"xspace", 5}},
         true,
         true},
        {"ubyte", NC_BYTE, "unsigned", {{"zspace", 2}, {"yspace", 3}, {"xspace", 4}}, false, true},
        {"float-slices",
         NC_FLOAT,
         nullptr,
         {{"zspace", 2}, {"yspace", 2}, {"xspace", 3}},
         true,
         false},
        {"rgb",
         NC_BYTE,
         "unsigned",
         {{"yspace", 3}, {"xspace", 2}, {"vector_dimension", 3}},
         false,
         false},
        {"int-2d", NC_INT, "signed__", {{"yspace", 4}, {"xspace", 5}}, true, false},
        {"ushort-4d",
         NC_SHORT,
         "unsigned",
         {{"time", 2}, {"zspace", 2}, {"yspace", 2}, {"xspace", 3}},
         true,
         true},
        {"double-xzy",
         NC_DOUBLE,
         nullptr,
         {{"xspace", 2}, {"zspace", 3}, {"yspace", 2}},
         false,
         false},
    };
    return seeds;
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s HARNESS DIR\n", argv[0]);
        return 1;
    }
    std::string harness = argv[1];
    directory = argv[2];
    // Only fuzz_vorn_v2 gives version 2; any other name, known or not, writes version 1.
    version = harness == "fuzz_vorn_v2" ? 2 : 1;
    // No configuration from the user's home changes what is written.
    setenv("HOME", directory.c_str(), 1);
    // These are cleared before any file is written, so none of them is set while the seeds are
    // made.
    for (const char *name :
         {"VORN_FORCE_V2", "VORN_COMPRESS", "VORN_CHUNKING", "VORN_LOGFILE", "VORN_LOGLEVEL"})
        unsetenv(name);
    for (const image_seed &seed : image_seeds())
        write_image(seed);
    return 0;
}
