// vornresample: a volume file carried through a transform onto another grid.

#include "vornresample_options.h"
#include "vornresample_run.h"
#include "program_outputs.h"
#include "tool_messages.h"

int main(int argc, char *argv[]) {
    resample_command command;
    const int status = parse_resample_command(argc, argv, &command);
    if (status >= 0) return status;
    // The transform file's reader adds its suffix to a name without one.
    const std::string refusal = output_refusal(
        command.output,
        {{command.input, nullptr}, {command.grid_file, nullptr}, {command.transform_file, "xfm"}},
        command.overwrite);
    if (!refusal.empty()) {
        report_failure("vornresample", refusal, "");
        return 1;
    }
    return run_resample_command(command);
}
