/*
 * Turns the vornconvert command line into a convert_command. The option table fills the file-scope
 * variables, then parse_convert_command checks them against the two operands and copies them into
 * the command. The stored type comes from stored_type_choice, and any -compress level is checked
 * against the output's kind, read from its name, before the file version is settled. Each refusal
 * prints one line and returns 1, leaving the command only partly filled; -1 comes back only when
 * every check has passed.
 */
#include "vornconvert_options.h"

#include "program_options.h"
#include "tool_messages.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornconvert";

char *type_name = nullptr;
// -1 means neither -signed nor -unsigned was given; the value goes to stored_type_choice
// unchanged, which picks the sign then.
int sign = -1;
// 0 is kept as the command's file_version, meaning the default for the output's kind.
int version = 0;
// -1 marks -compress as not given, which is also the command's "default" value, so every range
// check below is skipped.
int compression = -1;
int overwrite = 0;

// OPT_CONSTANT entries store their third field when the option appears, so -signed sets sign to 1
// and -unsigned to 0, and the one given last wins.
const ArgvInfo table[] = {
    {nullptr, OPT_HELP, nullptr, nullptr,
     "The output's kind follows its name: .nii or .nii.gz for NIfTI, anything else VORN."},
    {"-type", OPT_STRING, (void *)1, &type_name,
     "byte, short, int, float or double (default: the input's)"},
    {"-signed", OPT_CONSTANT, (void *)1, &sign, "signed integers (default for short and int)"},
    {"-unsigned", OPT_CONSTANT, (void *)0, &sign, "unsigned integers (default for byte)"},
    {"-version", OPT_INT, (void *)1, &version,
     "1 or 2: VORN version 1 (netCDF) or 2 (HDF5), or NIfTI-1 or NIfTI-2"},
    {"-compress", OPT_INT, (void *)1, &compression,
     "deflate level: 0 to 9 for VORN version 2 (default: VORN_COMPRESS), 0 to 12 for .nii.gz (default 1)"},
    {"-overwrite", OPT_CONSTANT, (void *)1, &overwrite, "replace an existing output file"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

const char *const usage_text =
    "usage: vornconvert in out [-type byte|short|int|float|double] [-version 1|2] "
    "[-compress level] [-overwrite]";

// Prints the one line and gives the exit status 1 that parse_convert_command returns.
int refuse(const std::string &what) {
    report_failure(program, what, "");
    return 1;
}

// The size test comes first so the compare position cannot wrap below zero, as it would for "a"
// against ".gz".
bool ends_with(const std::string &text, const std::string &suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

} // namespace

int parse_convert_command(int argc, char *argv[], convert_command *command) {
    // Taken before parsing, which can change argc and argv, so the history holds the command as
    // typed.
    command->history = command_text(program, argc, argv);
    const int parsed = parse_program_options(program, usage_text, table, &argc, argv);
    if (parsed >= 0) return parsed;
    // After parsing, only the program name, the input and the output may remain.
    if (argc != 3) return refuse(usage_text);
    command->input = argv[1];
    command->output = argv[2];

    const std::string type_refusal =
        stored_type_choice(type_name, sign, &command->type, &command->signed_flag);
    if (!type_refusal.empty()) return refuse(type_refusal);
    if (version != 0 && version != 1 && version != 2)
        return refuse("-version must be 1 or 2, not " + std::to_string(version));

    bool nifti = is_nifti_output_file(command->output.c_str()) != FALSE;
    // Only ".gz" and ".GZ" count, so an output ending in ".Gz" is not taken as compressed.
    bool compressed_nifti = nifti && (ends_with(command->output, ".gz") ||
                                      ends_with(command->output, ".GZ"));
    if (compression != -1) {
        // NIfTI outputs allow levels up to 12, VORN up to 9, so -compress 10 is refused for
        // out.vrn but accepted for out.nii.gz.
        int most = nifti ? 12 : 9;
        if (compression < 0 || compression > most)
            return refuse("-compress must be 0 to " + std::to_string(most) + " for \"" +
                          command->output + "\", not " + std::to_string(compression));
        // A plain .nii output has no compression, so any -compress level is refused for it.
        if (nifti && !compressed_nifti)
            return refuse("-compress goes with a .nii.gz or VORN version 2 output, not \"" +
                          command->output + "\"");
        if (!nifti && version == 1)
            return refuse("-compress goes with VORN version 2: version 1 files are not "
                          "compressed");
        // Compressed VORN files are version 2 files.
        if (!nifti) version = 2;
    }
    // A VORN output given -compress reaches this line with version 2; otherwise the -version
    // value, 0 when absent, goes through.
    command->file_version = version;
    command->compression = compression;
    command->overwrite = overwrite != 0;
    return -1;
}
