/*
 * Checks an output's name against the program's inputs before anything is written, and builds the
 * history line a written file carries. Names are expanded as the libraries expand them, and files
 * are compared by device and inode, so a link to an input or a compressed copy of it counts as
 * that input.
 */
#include "program_outputs.h"

#include <sys/stat.h>

#include <dezava_vo.h>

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

} // namespace

std::string expanded_name(const std::string &name) {
    STRING text = expand_filename(name.c_str());
    std::string result = text != nullptr ? text : name;
    delete_string(text);
    return result;
}

std::string output_refusal(const std::string &output, const std::vector<program_input> &inputs,
                           bool overwrite) {
    struct stat out;
    // An output that cannot be stat'ed is taken to be new, and it is allowed.
    if (stat(expanded_name(output).c_str(), &out) != 0) return "";
    if (S_ISDIR(out.st_mode)) return "the output \"" + output + "\" is a directory";
    // Checked before the overwrite test, so -overwrite never permits writing over an input.
    for (const program_input &in : inputs) {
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

std::string history_line(const std::string &command) {
    STRING date = get_date();
    // get_date may end in a line break, which is stripped; without a date the line starts with ":
    // ".
    std::string line = date != nullptr ? date : "";
    delete_string(date);
    while (!line.empty() && line.back() == '\n')
        line.pop_back();
    return line + ": " + command + "\n";
}
