/*
 * Carries out a checked resample_command. It reads the optional transform, takes the target grid
 * from a volume file's header or builds it from numbers, reads the input, resamples, and writes.
 * Everything allocated lives in one held object whose destructor frees it on every return. A
 * StderrCatcher gathers the library's messages, and they go into the single failure line, or into
 * a note after a run that succeeded.
 */
#include "vornresample_run.h"

#include <unistd.h>

#include <zavpl.h>

#include "tool_messages.h"
#include "volume_outputs.h"

namespace {

const char *const program = "vornresample";

// What the run holds, released however it ends.
struct held {
    // has_transform guards the delete, since a zero-initialised transform that was never read must
    // not be freed.
    General_transform transform{};
    bool has_transform = false;
    Volume grid = nullptr, input = nullptr, result = nullptr;
    ~held() {
        if (has_transform) delete_general_transform(&transform);
        for (Volume v : {grid, input, result})
            if (v != nullptr) delete_volume(v);
    }
};

// finish ends the capture first, so what the library said is reported together with the failure.
int fail(StderrCatcher &messages, const std::string &what) {
    const std::string said = messages.finish();
    report_failure(program, what, said);
    return 1;
}

bool read_transform(const std::string &name, General_transform *transform) {
    FILE *file = nullptr;
    // A name without a suffix is tried with xfm added, the same suffix the output check uses.
    if (open_file_with_default_suffix(name.c_str(), "xfm", READ_FILE, ASCII_FORMAT, &file) != OK)
        return false;
    const Status status = input_transform(file, name.c_str(), transform);
    // The file is closed whatever input_transform returned.
    close_file(file);
    return status == OK;
}

Status write_result(const resample_command &command, Volume result) {
    // The file keeps the result's own order: the grid's spatial order.
    return write_volume_file(command.output, result, command.input,
                             history_line(command.history), command.file_version);
}

} // namespace

int run_resample_command(const resample_command &command) {
    // A progress display only makes sense on a terminal; the same test chooses the catcher's mode.
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    StderrCatcher messages(!terminal);
    held h;
    // Set before any volume is read, so the limit applies to the reads and to the result.
    if (!command.size_limit.empty()) set_size_limit(command.size_limit.c_str());
    if (!command.transform_file.empty()) {
        if (!read_transform(command.transform_file, &h.transform))
            return fail(messages, "cannot read transform file \"" + command.transform_file + "\"");
        h.has_transform = true;
    }
    if (!command.grid_file.empty()) {
        // Only the header is read: the grid volume lends its shape and placement, not its values.
        if (input_volume_header_in_file_order(command.grid_file.c_str(), &h.grid) != OK)
            return fail(messages, "cannot read the grid of \"" + command.grid_file + "\"");
    } else {
        h.grid =
            create_resample_grid(command.sizes, command.steps, command.starts, command.cosines);
        if (h.grid == nullptr) return fail(messages, "unusable grid");
    }
    if (input_volume_in_file_order(command.input.c_str(), &h.input) != OK)
        return fail(messages, "cannot read volume file \"" + command.input + "\"");

    resample_options options;
    set_default_resample_options(&options);
    // Without -inverse the file maps input world to target world, so the library is told not to
    // use it as given.
    options.use_transform_as_given = command.inverse ? TRUE : FALSE;
    options.nc_data_type = command.type;
    options.signed_flag = command.signed_flag;
    options.n_threads = command.n_threads;
    options.lattice_step = command.lattice_step;
    options.show_progress = terminal ? TRUE : FALSE;
    options.output_filename = command.output.c_str();
    // A null transform when none was read.
    h.result = resample_volume(h.input, h.has_transform ? &h.transform : nullptr, h.grid,
                               command.degrees_continuity, command.fill_value, &options);
    if (h.result == nullptr) return fail(messages, "cannot resample \"" + command.input + "\"");
    if (write_result(command, h.result) != OK)
        return fail(messages, "cannot write \"" + command.output + "\"");
    // Warnings of a run that succeeded are still worth seeing.
    const std::string said = messages.finish();
    // Reported through report_failure under the word "note", but the exit status stays 0.
    if (!said.empty()) report_failure(program, "note", said);
    return 0;
}
