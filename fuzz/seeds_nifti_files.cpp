// Seed corpus of the NIfTI harness: volumes written by the volume output as
// NIfTI-1 and NIfTI-2, plain and compressed, of several stored types, with a
// time axis, a vector dimension, scaling and an oblique grid.
// Usage: seeds_nifti_files HARNESS DIR

#include <cstdio>
#include <cstdlib>
#include <string>

#include <dezava_vo.h>

namespace {

[[noreturn]] void fail(const std::string &what) {
    fprintf(stderr, "seeds_nifti_files: %s\n", what.c_str());
    exit(1);
}

struct seed {
    const char *name;
    int n_dims;
    const char *names[5];
    int sizes[5];
    nc_type type;
    BOOLEAN is_signed;
    int version;
};

void write_seed(const std::string &dir, const seed &s) {
    Volume volume = create_volume(s.n_dims, s.names, s.type, s.is_signed, 0.0, 0.0);
    if (volume == nullptr) fail("cannot make a volume");
    set_volume_sizes(volume, s.sizes);
    set_volume_real_range(volume, -2.5, 100.0);
    alloc_volume_data(volume);
    int n = (int)get_volume_total_n_voxels(volume);
    // Entries past n_dims stay 1, so the array is defined for every slot whatever the seed's rank.
    int sizes[5] = {1, 1, 1, 1, 1};
    get_volume_sizes(volume, sizes);
    // The flat index i walks the voxels with the last axis fastest; for sizes {3, 4, 5}, i = 23
    // splits into v = {1, 0, 3}, since 23 % 5 = 3, then 4 % 4 = 0, and 1 remains.
    for (int i = 0; i < n; ++i) {
        int v[5], rest = i;
        for (int d = s.n_dims - 1; d >= 0; --d) {
            v[d] = rest % sizes[d];
            rest /= sizes[d];
        }
        // Axes past n_dims get index 0. The value rises linearly from -2.5 at i = 0 to just below
        // 100 at the last voxel, so it stays inside the real range set above.
        set_volume_real_value(volume, v[0], s.n_dims > 1 ? v[1] : 0, s.n_dims > 2 ? v[2] : 0,
                              s.n_dims > 3 ? v[3] : 0, s.n_dims > 4 ? v[4] : 0,
                              -2.5 + 102.5 * i / n);
    }
    // There are five entries, so the five-axis seed has a step and a start for each axis; one step
    // is negative.
    Real steps[5] = {2.0, -1.0, 0.5, 1.5, 1.0}, starts[5] = {10.0, -5.0, 3.0, 0.5, 0.0};
    set_volume_separations(volume, steps);
    set_volume_starts(volume, starts);
    const Real oblique[3] = {0.0, 0.6, 0.8};
    // n_dims - 3 is the zspace axis in every seed of the table: index 0 for three axes, 1 after
    // time, and 2 after vector_dimension and time.
    set_volume_direction_unit_cosine(volume, s.n_dims - 3, oblique);
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    // s.version is 1 or 2 in the table, for NIfTI-1 or NIfTI-2 output; the .gz names are all the
    // table gives to mark the compressed seeds.
    set_vorn_output_file_version(&options, s.version);
    std::string path = dir + "/" + s.name;
    if (output_volume(path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume, "seed\n", &options) != OK)
        fail("cannot write " + path);
    // fail exits, so the volume is deleted only after a successful write.
    delete_volume(volume);
}

} // namespace

int main(int argc, char *argv[]) {
    // argv[1] must be present but is not read; every seed goes to DIR.
    if (argc != 3) fail("usage: seeds_nifti_files HARNESS DIR");
    const std::string dir = argv[2];
    const seed seeds[] = {
        {"short.nii", 3, {"zspace", "yspace", "xspace"}, {3, 4, 5}, NC_SHORT, TRUE, 1},
        {"byte.nii.gz", 3, {"zspace", "yspace", "xspace"}, {2, 3, 4}, NC_BYTE, FALSE, 1},
        {"float2.nii", 3, {"zspace", "yspace", "xspace"}, {2, 2, 3}, NC_FLOAT, TRUE, 2},
        {"time.nii", 4, {"time", "zspace", "yspace", "xspace"}, {3, 2, 2, 2}, NC_INT, FALSE, 1},
        {"vector2.nii.gz",
         5,
         {"vector_dimension", "time", "zspace", "yspace", "xspace"},
         {2, 1, 2, 2, 2},
         NC_DOUBLE,
         TRUE,
         2},
    };
    for (const seed &s : seeds)
        write_seed(dir, s);
    return 0;
}
