// vornregister: the linear transform that carries one volume file onto
// another, written as a transform file.

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include "tool_messages.h"
#include "volume_outputs.h"
#include "vornregister_options.h"
#include "vornregister_run.h"

namespace {

// Empty when the folder an output goes into is there to write in (so that
// a registration is not run for an output that cannot be written);
// otherwise why not, naming the output as given.
std::string folder_refusal(const std::string &output) {
    const std::string full = expanded_name(output);
    const size_t slash = full.rfind('/');
    const std::string folder =
        slash == std::string::npos ? "." : slash == 0 ? "/" : full.substr(0, slash);
    struct stat info;
    std::string why;
    if (stat(folder.c_str(), &info) != 0)
        why = strerror(errno);
    else if (!S_ISDIR(info.st_mode))
        why = "its folder is not a directory";
    else if (access(folder.c_str(), W_OK | X_OK) != 0)
        why = strerror(errno);
    return why.empty() ? "" : "cannot write \"" + output + "\": " + why;
}

} // namespace

int main(int argc, char *argv[]) {
    register_command command;
    const int status = parse_register_command(argc, argv, &command);
    if (status >= 0) return status;
    // Every file read, with the suffix its reader adds to a name without one.
    const std::vector<program_input> inputs = {{command.source, nullptr},
                                               {command.target, nullptr},
                                               {command.source_mask, nullptr},
                                               {command.target_mask, nullptr},
                                               {command.init_file, "xfm"}};
    const std::string transform_name = transform_file_name(command.output);
    std::string refusal = folder_refusal(transform_name);
    if (refusal.empty() && !command.resampled.empty())
        refusal = folder_refusal(command.resampled);
    if (refusal.empty()) refusal = output_refusal(transform_name, inputs, command.overwrite);
    if (refusal.empty() && !command.resampled.empty()) {
        if (expanded_name(command.resampled) == expanded_name(transform_name))
            refusal = "the transform and the resampled volume would be the same file";
        else
            refusal = output_refusal(command.resampled, inputs, command.overwrite);
    }
    if (refusal.empty() && !command.inverse.empty()) {
        const std::string inverse_name = transform_file_name(command.inverse);
        if (expanded_name(inverse_name) == expanded_name(transform_name))
            refusal = "the transform and its inverse would be the same file";
        else
            refusal = output_refusal(inverse_name, inputs, command.overwrite);
    }
    if (!refusal.empty()) {
        report_failure("vornregister", refusal, "");
        return 1;
    }
    return run_register_command(command);
}
