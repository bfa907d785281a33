// vornregister: the linear transform that carries one volume file onto
// another, written as a transform file.

#include "tool_messages.h"
#include "volume_outputs.h"
#include "vornregister_options.h"
#include "vornregister_run.h"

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
    std::string refusal = output_refusal(transform_name, inputs, command.overwrite);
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
