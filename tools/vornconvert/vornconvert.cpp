// vornconvert: a volume file written again, as VORN version 1 or 2 or as
// NIfTI-1 or NIfTI-2 (plain or compressed), keeping its stored type, its
// scaling, its geometry, its time axis and its history, or with the stored
// type asked for.

#include <unistd.h>

#include "tool_messages.h"
#include "volume_outputs.h"
#include "vornconvert_options.h"

namespace {

const char *const program = "vornconvert";

int fail(StderrCatcher &messages, const std::string &what) {
    report_failure(program, what, messages.finish());
    return 1;
}

Status write_output(const convert_command &command, Volume volume) {
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    Status status = set_vorn_output_file_version(&options, command.file_version);
    if (status == OK) status = set_vorn_output_compression_level(&options, command.compression);
    // The dimensions keep the input's order (a NIfTI file's own order when
    // the output is one); the input's other variables and history come
    // along.
    if (status == OK)
        status = output_modified_volume(command.output.c_str(), command.type,
                                        command.signed_flag, 0.0, 0.0, volume,
                                        command.input.c_str(),
                                        history_line(command.history).c_str(), &options);
    delete_vorn_output_options(&options);
    return status;
}

} // namespace

int main(int argc, char *argv[]) {
    convert_command command;
    const int status = parse_convert_command(argc, argv, &command);
    if (status >= 0) return status;
    const std::string refusal = output_refusal(command.output, {{command.input, nullptr}},
                                               command.overwrite);
    if (!refusal.empty()) {
        report_failure(program, refusal, "");
        return 1;
    }

    StderrCatcher messages(isatty(STDOUT_FILENO) == 0);
    Volume volume = nullptr;
    if (input_volume_in_file_order(command.input.c_str(), &volume) != OK)
        return fail(messages, "cannot read volume file \"" + command.input + "\"");
    const Status written = write_output(command, volume);
    delete_volume(volume);
    if (written != OK) return fail(messages, "cannot write \"" + command.output + "\"");
    const std::string said = messages.finish();
    if (!said.empty()) report_failure(program, "note", said);
    return 0;
}
