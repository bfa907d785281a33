/*
 * Shared by the programs that write volume files: the names of the storage types, the checks on
 * the output's name, the history line and the write. output_refusal expands the name and stats it.
 * For a new file it asks folder_refusal whether a file can be made there. For an existing one it
 * compares device and inode with each input, under every name that input's reader might open.
 * write_volume_file builds output options in the volume's dimension order, writes, and releases
 * the options on every path.
 */
#include "volume_outputs.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The files a reader may open for name: the name itself, compressed forms,
// and the default suffix when one is given.
std::vector<std::string> candidates(const std::string &name, const char *suffix) {
    const std::string base = expanded_name(name);
    std::vector<std::string> names = {base};
    for (const char *ending : {".gz", ".bz2", ".z", ".Z"})
        names.push_back(base + ending);
    if (suffix != nullptr) names.push_back(base + "." + suffix);
    return names;
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Empty when a new file can be made at output (expanded from name), else
// why not: its folder is missing, not a folder, or not writable.
std::string folder_refusal(const std::string &name, const std::string &output) {
    // "out.vrn" gives ".", "/out.vrn" gives "/", and "a/b/out.vrn" gives "a/b".
    const size_t slash = output.find_last_of('/');
    const std::string folder =
        slash == std::string::npos ? "." : slash == 0 ? "/" : output.substr(0, slash);
    struct stat info;
    std::string why;
    // errno is read straight after the failing stat; making an entry in the folder then needs both
    // write and search permission, which access tests.
    if (stat(folder.c_str(), &info) != 0)
        why = errno == ENOENT ? std::string(strerror(ENOENT)) + " (no folder \"" + folder + "\")"
                              : strerror(errno);
    else if (!S_ISDIR(info.st_mode))
        why = std::string(strerror(ENOTDIR)) + " (\"" + folder + "\" is not a folder)";
    else if (access(folder.c_str(), W_OK | X_OK) != 0)
        why = strerror(errno);
    return why.empty() ? "" : "cannot write \"" + name + "\": " + why;
}

} // namespace

std::string expanded_name(const std::string &name) {
    STRING text = expand_filename(name.c_str());
    std::string result = text != nullptr ? text : name;
    delete_string(text);
    return result;
}

// The type and its default sign are set only on a match; on false both are left as they were.
bool volume_type_of_name(const char *name, nc_type *type, BOOLEAN *default_signed) {
    const struct {
        const char *name;
        nc_type type;
        BOOLEAN is_signed;
    } types[] = {{"byte", NC_BYTE, FALSE},
                 {"short", NC_SHORT, TRUE},
                 {"int", NC_INT, TRUE},
                 {"float", NC_FLOAT, TRUE},
                 {"double", NC_DOUBLE, TRUE}};
    for (const auto &t : types)
        if (strcmp(name, t.name) == 0) {
            *type = t.type;
            *default_signed = t.is_signed;
            return true;
        }
    return false;
}

std::string stored_type_choice(const char *type_name, int sign, nc_type *type,
                               BOOLEAN *signed_flag) {
    *type = NC_NAT;
    *signed_flag = FALSE;
    // Without -type the sign options have nothing to apply to; sign is -1 when neither was given.
    if (type_name == nullptr)
        return sign >= 0 ? "-signed and -unsigned go with -type" : "";
    // default_sign decides when neither option was given: -type byte alone gives FALSE, -type
    // short -unsigned gives FALSE, and -type byte -signed gives TRUE.
    BOOLEAN default_sign;
    if (!volume_type_of_name(type_name, type, &default_sign))
        return std::string("-type must be byte, short, int, float or double, not \"") + type_name +
               "\"";
    *signed_flag = sign < 0 ? default_sign : sign ? TRUE : FALSE;
    return "";
}

std::string history_line(const std::string &command) {
    STRING date = get_date();
    std::string line = date != nullptr ? date : "";
    delete_string(date);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line + ": " + command + "\n";
}

std::string command_text(const char *program, int argc, char *argv[]) {
    std::string text = program;
    // Arguments are joined with single blanks and no quoting.
    for (int i = 1; i < argc; ++i)
        text += std::string(" ") + argv[i];
    return text;
}

std::string output_refusal(const std::string &output_name,
                           const std::vector<program_input> &inputs, bool overwrite) {
    const std::string output = expanded_name(output_name);
    struct stat out;
    // A name that does not exist yet is refused only if its folder cannot take a new file.
    if (stat(output.c_str(), &out) != 0) return folder_refusal(output_name, output);
    if (S_ISDIR(out.st_mode)) return "the output \"" + output_name + "\" is a directory";
    // The identity test comes before the overwrite test, so -overwrite never permits writing over
    // an input.
    for (const program_input &in : inputs) {
        if (in.name.empty()) continue;
        for (const std::string &name : candidates(in.name, in.suffix)) {
            struct stat info;
            if (stat(name.c_str(), &info) == 0 && same_file(info, out))
                return "the output file \"" + output_name + "\" is the input file \"" + name +
                       "\"";
        }
    }
    if (!overwrite)
        return "the output file \"" + output_name + "\" exists (-overwrite replaces it)";
    return "";
}

Status write_volume_file(const std::string &output, Volume volume, const std::string &source,
                         const std::string &history, int version) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    // The volume's own dimension names set the order, so the file keeps the order the volume was
    // read in.
    set_vorn_output_dimensions_order(&options, get_volume_n_dimensions(volume),
                                     volume->dimension_names);
    // Version 0 leaves the choice to the library; if the library rejects a version, the write is
    // skipped but the options are still freed.
    Status status = version != 0 ? set_vorn_output_file_version(&options, version) : OK;
    // An empty source passes null, so no earlier history is carried.
    if (status == OK)
        status = output_modified_volume(output.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume,
                                        source.empty() ? nullptr : source.c_str(),
                                        history.c_str(), &options);
    delete_vorn_output_options(&options);
    return status;
}
