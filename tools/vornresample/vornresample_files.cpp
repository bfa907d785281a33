/*
 * Lists the three inputs the output must not name, the transform with the xfm suffix its reader
 * tries, for the shared check.
 */
#include "vornresample_files.h"

#include "volume_outputs.h"

std::string output_refusal(const resample_command &command) {
    return output_refusal(command.output,
                          {{command.input, nullptr},
                           {command.grid_file, nullptr},
                           {command.transform_file, "xfm"}},
                          command.overwrite);
}
