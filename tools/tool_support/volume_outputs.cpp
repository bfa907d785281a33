#include "volume_outputs.h"

#include <cstring>
#include <sys/stat.h>

namespace {

std::string expanded(const std::string &name) {
    STRING text = expand_filename(name.c_str());
    std::string result = text != nullptr ? text : name;
    delete_string(text);
    return result;
}

// The files a reader may open for name: the name itself, compressed forms,
// and the default suffix when one is given.
std::vector<std::string> candidates(const std::string &name, const char *suffix) {
    const std::string base = expanded(name);
    std::vector<std::string> names = {base};
    for (const char *ending : {".gz", ".bz2", ".z", ".Z"})
        names.push_back(base + ending);
    if (suffix != nullptr) names.push_back(base + "." + suffix);
    return names;
}

bool same_file(const struct stat &a, const struct stat &b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::string output_refusal(const std::string &output, const std::vector<read_file_name> &inputs,
                           bool overwrite) {
    const std::string path = expanded(output);
    struct stat out;
    if (stat(path.c_str(), &out) != 0) return "";
    if (S_ISDIR(out.st_mode)) return "the output \"" + output + "\" is a directory";
    for (const read_file_name &in : inputs) {
        if (in.name.empty()) continue;
        for (const std::string &name : candidates(in.name, in.default_suffix)) {
            struct stat info;
            if (stat(name.c_str(), &info) == 0 && same_file(info, out))
                return "the output file \"" + output + "\" is the input file \"" + name + "\"";
        }
    }
    if (!overwrite) return "the output file \"" + output + "\" exists (-overwrite replaces it)";
    return "";
}

bool stored_type_of(const char *name, nc_type *type, BOOLEAN *default_sign) {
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
            *default_sign = t.is_signed;
            return true;
        }
    return false;
}

std::string history_line(const std::string &command) {
    STRING date = get_date();
    std::string line = date != nullptr ? date : "";
    delete_string(date);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line + ": " + command + "\n";
}
