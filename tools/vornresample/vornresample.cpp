// vornresample: a volume file carried through a transform onto another grid.

#include "vornresample_files.h"
#include "vornresample_options.h"
#include "vornresample_run.h"
#include "tool_messages.h"

int main(int argc, char *argv[]) {
    resample_command command;
    const int status = parse_resample_command(argc, argv, &command);
    if (status >= 0) return status;
    const std::string refusal = output_refusal(command);
    if (!refusal.empty()) {
        report_failure("vornresample", refusal, "");
        return 1;
    }
    return run_resample_command(command);
}
