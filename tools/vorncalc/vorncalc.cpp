// vorncalc: an expression over volume files named in it, evaluated voxel
// by voxel, written as a volume file ("a > 100 ? b : 0" a=in1 b=in2 out).

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "program_options.h"
#include "surface_program.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vorncalc";

// Filled by ParseArgv from the table; strings stay null and numbers stay 0 when their option is
// absent.
char *expression = nullptr, *type_name = nullptr;
int largest = 0, threads = 0, version = 0, overwrite = 0;

// -largest and -overwrite are OPT_CONSTANT flags, set to 1 when given.
const ArgvInfo table[] = {
    {"-expr", OPT_STRING, (void *)1, &expression,
     "the expression, over the names given as name=file (\"a > 100 ? b : 0\")"},
    {"-type", OPT_STRING, (void *)1, &type_name,
     "byte (unsigned), short, int, float (the default) or double"},
    {"-largest", OPT_CONSTANT, (void *)1, &largest,
     "keep only the largest connected piece of the result's non-zero voxels"},
    {"-threads", OPT_INT, (void *)1, &threads, "threads to use (default: every core)"},
    {"-version", OPT_INT, (void *)1, &version,
     "1 or 2: VORN version 1 (netCDF) or 2 (HDF5); for a .nii or .nii.gz output NIfTI-1 or NIfTI-2 (default NIfTI-1 unless the sizes need NIfTI-2)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace an existing output file"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage = "usage: vorncalc -expr EXPRESSION name=in.vrn [name=in.vrn ...] "
                          "out.vrn [-type byte|short|int|float|double] [-largest] [-threads n] "
                          "[-version 1|2] [-overwrite]";

struct named_volume {
    std::string name, file;
    // Null until read, and only the volumes the expression uses are ever read.
    Volume volume = nullptr;
};

// The volumes, released however the run ends.
struct held_volumes {
    std::vector<named_volume> list;
    Volume result = nullptr;
    ~held_volumes() {
        for (named_volume &v : list)
            if (v.volume != nullptr) delete_volume(v.volume);
        if (result != nullptr) delete_volume(result);
    }
};

std::vector<std::string> split_names(const std::string &text) {
    std::vector<std::string> names;
    std::stringstream stream(text);
    std::string name;
    // Leading blanks are dropped from each comma-separated name, so "a, b" gives "a" and "b".
    while (std::getline(stream, name, ','))
        names.push_back(name.substr(name.find_first_not_of(' ')));
    return names;
}

} // namespace

int main(int argc, char *argv[]) {
    // Taken before option parsing removes the options from argv, so the history keeps the whole
    // command.
    const std::string history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage, table, &argc, argv);
    // -1 means go on; 0 after -help and 1 after an option error become the exit status.
    if (parsed >= 0) return parsed;
    if (expression == nullptr) return fail(program, "give the expression as -expr \"...\"");
    // At least one name=file operand and the output are needed.
    if (argc < 3) return fail(program, usage);
    held_volumes held;
    for (int i = 1; i < argc - 1; ++i) {
        const char *equals = strchr(argv[i], '=');
        // Refused: no '=', an empty name ("=in1") or an empty file ("a=").
        if (equals == nullptr || equals == argv[i] || equals[1] == '\0')
            return fail(program, std::string("\"") + argv[i] +
                                     "\" is not name=file (the last operand is the output)");
        held.list.push_back({std::string(argv[i], equals - argv[i]), equals + 1});
    }
    const std::string output = argv[argc - 1];
    // Catches a forgotten output: given "a=in1 b=in2", the last operand would be b=in2.
    if (strchr(output.c_str(), '=') != nullptr)
        return fail(program, "the last operand names the output file, not \"" + output + "\"");
    // float, signed, unless -type names another type, whose default sign then applies.
    nc_type type = NC_FLOAT;
    BOOLEAN is_signed = TRUE;
    if (type_name != nullptr && !volume_type_of_name(type_name, &type, &is_signed))
        return fail(program, std::string("-type must be byte, short, int, float or double, not \"") +
                                 type_name + "\"");
    if (threads < 0) return fail(program, "-threads takes 0 or more");
    if (version != 0 && version != 1 && version != 2)
        return fail(program, "-version must be 1 or 2, not " + std::to_string(version));

    // The expression and its names, before any file is read.
    std::vector<const char *> names;
    for (const named_volume &v : held.list)
        names.push_back(v.name.c_str());
    std::string used;
    {
        KeptLibraryMessages kept;
        // Checked against the names before any file is read, so a bad expression costs no reading;
        // used receives the names the expression refers to, separated by commas.
        if (check_voxel_expression(expression, (int)names.size(), names.data(), &used) != OK)
            return fail(program, "cannot evaluate", &kept);
    }
    const std::vector<std::string> used_names = split_names(used);
    std::vector<program_input> inputs;
    for (const named_volume &v : held.list)
        inputs.push_back({v.file, nullptr});
    // The inputs have no default suffix, so only their names and compressed forms are compared
    // with the output.
    const std::string refusal = output_refusal(output, inputs, overwrite != 0);
    if (!refusal.empty()) return fail(program, refusal);

    // Only the volumes the expression uses are read, into memory.
    set_n_bytes_cache_threshold(-1);
    std::vector<const char *> read_names;
    std::vector<Volume> volumes;
    std::string first_file;
    for (named_volume &v : held.list) {
        // A name that is given but not used in the expression is neither read nor checked beyond
        // its name=file form.
        if (std::find(used_names.begin(), used_names.end(), v.name) == used_names.end()) continue;
        v.volume = read_volume_file(program, v.file);
        // When read_volume_file returns null, main exits with 1 and no line of its own.
        if (v.volume == nullptr) return 1;
        read_names.push_back(v.name.c_str());
        volumes.push_back(v.volume);
        // The first volume read supplies the history the output carries.
        if (first_file.empty()) first_file = v.file;
    }
    if (volumes.empty()) return fail(program, "the expression uses none of the volumes given");

    // Kept to the end, so messages from the evaluation, from -largest and from the write can all
    // go with the failure line.
    KeptLibraryMessages kept;
    voxel_arithmetic_options options;
    set_default_voxel_arithmetic_options(&options);
    options.nc_data_type = type;
    options.signed_flag = is_signed;
    // 0, the default, is passed on as given; the option text calls it every core.
    options.n_threads = threads;
    held.result = evaluate_voxel_expression(expression, (int)volumes.size(), read_names.data(),
                                            volumes.data(), &options);
    if (held.result == nullptr) return fail(program, "cannot evaluate", &kept);
    // Works on the result in place, before it is written.
    if (largest && keep_largest_voxel_piece(held.result, nullptr) != OK)
        return fail(program, "cannot keep the largest piece", &kept);
    if (write_volume_file(output, held.result, first_file, history_line(history), version) != OK)
        return fail(program, "cannot write " + output, &kept);
    // The held_volumes destructor releases every volume read and the result, on this return and on
    // each earlier one.
    return 0;
}
