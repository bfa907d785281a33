// vornrandomise: one-sample permutation inference over the subjects' maps
// (sign flips): the t map and its family-wise error corrected p values,
// by the largest t, the largest cluster and threshold-free cluster
// enhancement, written as volume files beside each other.

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "Volume_maths/permutation_p_values.h"
#include "Volume_maths/result_volumes.h"
#include "program_options.h"
#include "surface_program.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornrandomise";

char *out_prefix = nullptr, *mask_name = nullptr, *cluster_text = nullptr;
// Defaults: 5000 draws and seed 0. version 0 is passed to write_volume_file unchanged when
// -version is not given.
int n_permutations = 5000, seed = 0, two_sided = 0, tfce = 0, threads = 0, overwrite = 0,
    version = 0;

const ArgvInfo table[] = {
    {"-out", OPT_STRING, (void *)1, &out_prefix,
     "write PREFIX_t.vrn, PREFIX_p_fwe.vrn, ... (required)"},
    {"-mask", OPT_STRING, (void *)1, &mask_name,
     "test only where this volume is not 0 (default: where every map is a number and some "
     "map is not 0)"},
    {"-n", OPT_INT, (void *)1, &n_permutations,
     "draws, the observed one among them (default 5000); every sign flip once when it "
     "reaches 2^subjects"},
    {"-seed", OPT_INT, (void *)1, &seed, "seed of the draws (default 0)"},
    {"-two_sided", OPT_CONSTANT, (void *)1, &two_sided, "the largest |t| instead of t"},
    {"-cluster_threshold", OPT_STRING, (void *)1, &cluster_text,
     "t forming 26-connected clusters: PREFIX_p_cluster_fwe.vrn"},
    {"-tfce", OPT_CONSTANT, (void *)1, &tfce,
     "threshold-free cluster enhancement: PREFIX_tfce.vrn, PREFIX_p_tfce_fwe.vrn"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace existing output files"},
    {"-version", OPT_INT, (void *)1, &version, "volume file version 1 (netCDF) or 2 (HDF5)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage = "usage: vornrandomise map1.vrn map2.vrn ... -out PREFIX [-mask m.vrn] "
                          "[-n N] [-seed S] [-two_sided] [-cluster_threshold T] [-tfce] "
                          "[-threads n]";

// Frees every volume read and the fit when main returns by any path, the early fail() returns
// included.
struct held_volumes {
    std::vector<Volume> volumes;
    Permutation_fit fit = nullptr;
    ~held_volumes() {
        for (Volume v : volumes)
            delete_volume(v);
        if (fit != nullptr) delete_permutation_fit(fit);
    }
};

// Reads the whole 3D grid into one flat vector of sizes[0]*sizes[1]*sizes[2] values. Tested voxels
// are later picked by their flat index into it.
std::vector<Real> values_of(Volume volume, const int sizes[3]) {
    std::vector<Real> values((size_t)sizes[0] * sizes[1] * sizes[2]);
    get_volume_value_hyperslab_3d(volume, 0, 0, 0, sizes[0], sizes[1], sizes[2], values.data());
    return values;
}

// Writes map's values at the tested places (NaN elsewhere) as a double
// volume on like's grid; false after fail().
bool write_map(const std::string &name, Volume like, const std::vector<int64_t> &places,
               const std::vector<Real> &values, const std::string &source,
               const std::string &history) {
    KeptLibraryMessages kept;
    Volume out = create_result_volume(program, like, NC_DOUBLE, TRUE);
    // The comma expression runs fail() for its message, then returns false.
    if (out == nullptr) return fail(program, "cannot make " + name, &kept), false;
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(like, sizes);
    // Untested voxels stay NaN. places holds flat grid indices, and values[v] belongs to
    // places[v].
    std::vector<Real> full((size_t)sizes[0] * sizes[1] * sizes[2], NAN);
    for (size_t v = 0; v < places.size(); ++v)
        full[(size_t)places[v]] = values[v];
    set_volume_value_hyperslab(out, 0, 0, 0, 0, 0, sizes[0], sizes[1], sizes[2], 0, 0,
                               full.data());
    // The voxel range is set after all values are in place.
    set_result_voxel_range(out);
    const Status written = write_volume_file(name, out, source, history_line(history), version);
    delete_volume(out);
    if (written != OK) return fail(program, "cannot write " + name, &kept), false;
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    const std::string history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    if (parsed >= 0) return parsed;
    if (out_prefix == nullptr) return fail(program, "give the outputs' prefix as -out PREFIX");
    // Parsing has removed the options, so fewer than three arguments means fewer than two maps.
    if (argc < 3) return fail(program, "give two or more maps; " + std::string(usage));
    if (n_permutations < 1) return fail(program, "-n takes 1 or more");
    if (seed < 0) return fail(program, "-seed takes 0 or more");
    if (threads < 0) return fail(program, "-threads takes 0 or more");
    if (version != 0 && version != 1 && version != 2)
        return fail(program, "-version must be 1 or 2, not " + std::to_string(version));
    double cluster_threshold = NAN;
    if (cluster_text != nullptr) {
        // The whole text must parse as a finite number: "2.3" is taken, while "2.3x" and "inf" are
        // refused.
        const char *end = cluster_text + strlen(cluster_text);
        const auto read = std::from_chars(cluster_text, end, cluster_threshold);
        if (read.ec != std::errc() || read.ptr != end || !std::isfinite(cluster_threshold))
            return fail(program, std::string("-cluster_threshold takes a t value, not \"") +
                                     cluster_text + "\"");
    }
    std::vector<std::string> maps(argv + 1, argv + argc);
    std::vector<program_input> inputs;
    for (const std::string &m : maps)
        inputs.push_back({m, nullptr});
    // The mask joins the inputs, so no output may overwrite it either.
    if (mask_name != nullptr) inputs.push_back({mask_name, nullptr});
    // Outputs are kept in a fixed order: t, p_fwe, then p_cluster_fwe, then tfce and p_tfce_fwe.
    // The results written later take their names by this same order.
    std::vector<std::string> outputs = {"t", "p_fwe"};
    if (cluster_text != nullptr) outputs.push_back("p_cluster_fwe");
    if (tfce) outputs.push_back("tfce"), outputs.push_back("p_tfce_fwe");
    for (std::string &o : outputs) {
        o = std::string(out_prefix) + "_" + o + ".vrn";
        const std::string refusal = output_refusal(o, inputs, overwrite != 0);
        if (!refusal.empty()) return fail(program, refusal);
    }

    set_n_bytes_cache_threshold(-1);
    held_volumes held;
    // Each map must be spatial and on the first map's grid. The first map is compared with itself.
    for (const std::string &m : maps) {
        Volume v = read_volume_file(program, m);
        if (v == nullptr) return 1;
        held.volumes.push_back(v);
        KeptLibraryMessages kept;
        if (check_spatial_volume(program, v, "map") != OK ||
            check_same_grid(program, held.volumes[0], maps[0].c_str(), v, m.c_str()) != OK)
            return fail(program, "the maps must lie on one grid", &kept);
    }
    Volume first = held.volumes[0];
    int sizes[MAX_DIMENSIONS];
    get_volume_sizes(first, sizes);
    // n is the number of subjects and n_grid the number of voxels in the grid.
    const int64_t n = (int64_t)maps.size(), n_grid = (int64_t)sizes[0] * sizes[1] * sizes[2];
    std::vector<std::vector<Real>> subjects;
    for (Volume v : held.volumes)
        subjects.push_back(values_of(v, sizes));
    std::vector<int64_t> places;
    if (mask_name != nullptr) {
        Volume mask = read_volume_file(program, mask_name);
        if (mask == nullptr) return 1;
        held.volumes.push_back(mask);
        KeptLibraryMessages kept;
        if (check_same_grid(program, first, "maps", mask, "mask") != OK)
            return fail(program, "the mask must lie on the maps' grid", &kept);
        const std::vector<Real> m = values_of(mask, sizes);
        // With a mask, a voxel is tested where the mask is neither 0 nor NaN.
        for (int64_t g = 0; g < n_grid; ++g)
            if (m[g] != 0 && !std::isnan(m[g])) places.push_back(g);
    } else {
        // Without a mask, a voxel is tested only where every map is finite and at least one map is
        // non-zero.
        for (int64_t g = 0; g < n_grid; ++g) {
            bool numbers = true, some = false;
            for (const auto &s : subjects)
                numbers = numbers && std::isfinite(s[g]), some = some || s[g] != 0;
            if (numbers && some) places.push_back(g);
        }
    }
    if (places.empty()) return fail(program, "the mask selects no voxel");
    const int64_t m = (int64_t)places.size();
    // Subject-major layout: row i holds subject i's m tested values. With n=3 and m=4 there are 12
    // values, and subject 2's voxel 1 sits at 2*4+1=9.
    std::vector<Real> data((size_t)(n * m));
    for (int64_t i = 0; i < n; ++i)
        for (int64_t v = 0; v < m; ++v) {
            data[i * m + v] = subjects[i][places[v]];
            // This can fail only with a mask, since the default mask already excludes non-finite
            // values.
            if (!std::isfinite(data[i * m + v]))
                return fail(program, maps[i] + " holds a value that is not a number in the mask");
        }
    // The full grids are no longer needed once the tested values are copied.
    subjects.clear();

    // A single column of ones with contrast {1}, under sign flips, makes this the one-sample test.
    const std::vector<Real> design((size_t)n, 1.0), contrast = {1.0};
    const permutation_design model = {n, 1, design.data(), contrast.data(), SIGN_FLIPS};
    const extent_grid grid = {{sizes[0], sizes[1], sizes[2]}, places.data(), m};
    // All 2^n sign patterns are enumerated when they fit in the requested draws. n<31 keeps the
    // shift in range. For example n=10 gives 1024 ≤ 5000, so all 1024 flips are used; n=13 gives
    // 8192 > 5000, so 5000 draws are made.
    const bool exhaustive = n < 31 && n_permutations >= ((int64_t)1 << n);
    const int64_t n_draws = exhaustive ? (int64_t)1 << n : n_permutations;
    const permutation_options options = {(uint64_t)seed, exhaustive ? TRUE : FALSE,
                                         two_sided ? TRUE : FALSE, cluster_threshold,
                                         tfce ? TRUE : FALSE, threads};
    const bool clusters = cluster_text != nullptr;
    // The maxima arrays hold one value per draw. The cluster and TFCE arrays are empty when those
    // tests are off, and null is passed in their place.
    std::vector<Real> t((size_t)m), enhancement(tfce ? (size_t)m : 0), max_t((size_t)n_draws),
        max_cluster(clusters ? (size_t)n_draws : 0), max_tfce(tfce ? (size_t)n_draws : 0);
    std::vector<int64_t> cluster_size(clusters ? (size_t)m : 0);
    {
        KeptLibraryMessages kept;
        // The fit is stored in held, so it is deleted on every exit below.
        held.fit = create_permutation_fit(&model, data.data(), m, &grid);
        if (held.fit == nullptr ||
            permutation_observed_maps(held.fit, &options, t.data(),
                                      clusters ? cluster_size.data() : nullptr,
                                      tfce ? enhancement.data() : nullptr) != OK ||
            permutation_maxima(held.fit, &options, 0, n_draws, max_t.data(),
                               clusters ? max_cluster.data() : nullptr,
                               tfce ? max_tfce.data() : nullptr) != OK)
            return fail(program, "cannot run the test", &kept);
    }
    std::vector<Real> compared(t), p((size_t)m);
    // For two-sided tests each voxel's |t| is compared with the maxima.
    if (two_sided)
        for (Real &value : compared)
            value = std::fabs(value);
    // Each voxel's p value comes from its compared value set against the draws' maxima of t.
    permutation_p_values(compared.data(), m, max_t.data(), n_draws, p.data());
    std::vector<std::pair<std::string, std::vector<Real>>> written = {{outputs[0], t},
                                                                      {outputs[1], p}};
    // next starts after t and p_fwe, matching the order of the outputs list.
    size_t next = 2;
    if (clusters) {
        // Cluster sizes are converted to Real so the same p value routine applies. Voxels in no
        // cluster (size 0) are then given p = 1.
        std::vector<Real> sizes_real(cluster_size.begin(), cluster_size.end()), pc((size_t)m);
        permutation_p_values(sizes_real.data(), m, max_cluster.data(), n_draws, pc.data());
        for (int64_t v = 0; v < m; ++v)
            if (cluster_size[v] == 0) pc[v] = 1.0;
        written.push_back({outputs[next++], pc});
    }
    if (tfce) {
        // The TFCE values are compared by absolute value, but the enhancement map is written
        // unchanged.
        std::vector<Real> compared_tfce(enhancement), pt((size_t)m);
        for (Real &value : compared_tfce)
            value = std::fabs(value);
        permutation_p_values(compared_tfce.data(), m, max_tfce.data(), n_draws, pt.data());
        written.push_back({outputs[next++], enhancement});
        written.push_back({outputs[next++], pt});
    }
    // Writing stops at the first failure; files already written stay. The first map is both the
    // grid and the named source of each output.
    for (const auto &w : written)
        if (!write_map(w.first, first, places, w.second, maps[0], history)) return 1;
    return 0;
}
