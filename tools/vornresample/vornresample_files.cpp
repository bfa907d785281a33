#include "vornresample_files.h"

#include <sys/stat.h>
#include <vector>

#include <dezava_vo.h>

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

std::string output_refusal(const resample_command &command) {
    const std::string output = expanded(command.output);
    struct stat out;
    if (stat(output.c_str(), &out) != 0) return "";
    if (S_ISDIR(out.st_mode)) return "the output \"" + command.output + "\" is a directory";
    struct input {
        const std::string &name;
        const char *suffix;
    } inputs[] = {
        {command.input, nullptr}, {command.grid_file, nullptr}, {command.transform_file, "xfm"}};
    for (const input &in : inputs) {
        if (in.name.empty()) continue;
        for (const std::string &name : candidates(in.name, in.suffix)) {
            struct stat info;
            if (stat(name.c_str(), &info) == 0 && same_file(info, out))
                return "the output file \"" + command.output + "\" is the input file \"" + name +
                       "\"";
        }
    }
    if (!command.overwrite)
        return "the output file \"" + command.output + "\" exists (-overwrite replaces it)";
    return "";
}
