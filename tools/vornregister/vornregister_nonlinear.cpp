/*
 * Runs the nonlinear registration. It reads the optional starting transform and the two volumes,
 * registers them, then writes the transform, the inverse if asked for, and the resampled source if
 * asked for. Everything it reads or writes is kept in one held record. Its destructor frees the
 * volumes and transforms and deletes every file still listed as written, so each return through
 * fail undoes the run. Only clearing that list after the last output lets the files stay. Library
 * messages caught during the run become the reason of the one failure line, or a note after
 * success.
 */
#include "vornregister_nonlinear.h"

#include <cstdio>
#include <unistd.h>

#include <zavpl.h>

#include "tool_messages.h"
#include "volume_outputs.h"
#include "vornregister_run.h"

namespace {

const char *const program = "vornregister";

// What the run holds, released however it ends; files written before a
// later failure are removed, so a failed run leaves nothing.
struct held {
    Volume source = nullptr, target = nullptr, resampled = nullptr;
    General_transform transform{}, inverse{};
    // Set only once register_volumes_nonlinear has returned OK, so the destructor never deletes
    // transforms that were never filled.
    bool has_transforms = false;
    std::vector<std::string> written;
    ~held() {
        if (has_transforms) {
            delete_general_transform(&transform);
            delete_general_transform(&inverse);
        }
        for (Volume v : {source, target, resampled})
            if (v != nullptr) delete_volume(v);
        // Runs after the volumes and transforms are freed; a list that still holds names here
        // means the run stopped partway.
        for (const std::string &name : written)
            std::remove(name.c_str());
    }
};

int fail(StderrCatcher &messages, const std::string &what) {
    // The caught library output becomes the reason of the single failure line, and the 1 returned
    // is the exit status.
    const std::string said = messages.finish();
    report_failure(program, what, said);
    return 1;
}

// The side files output_transform writes beside a transform file named
// name, for a transform with n grids.
void note_grid_files(const std::string &name, int n, std::vector<std::string> *written) {
    // The grid names are built from the expanded transform name with a trailing ".xfm" cut off:
    // "out.xfm" with two grids gives "out_grid_0.vrn" and "out_grid_1.vrn".
    std::string base = expanded_name(transform_file_name(name));
    if (base.size() > 4 && base.compare(base.size() - 4, 4, ".xfm") == 0)
        base.resize(base.size() - 4);
    for (int g = 0; g < n; ++g)
        written->push_back(base + "_grid_" + std::to_string(g) + ".vrn");
}

Status write_transform(const std::string &name, const std::string &comments,
                       General_transform *transform, std::vector<std::string> *written) {
    replacement_file_struct out;
    const std::string full = transform_file_name(name);
    Status status = open_replacement_file(full.c_str(), "xfm", ASCII_FORMAT, &out);
    if (status != OK) return status;
    int n_grids = 0;
    // The status of output_transform goes into close_replacement_file rather than being returned
    // here, so the replacement file is closed either way and the combined status decides the
    // result.
    status = output_transform(out.file, full.c_str(), &n_grids, comments.c_str(), transform);
    status = close_replacement_file(&out, status);
    // Grid files are listed even when writing failed, since some may exist and must be removed;
    // the transform file itself is listed only on OK.
    note_grid_files(name, n_grids, written);
    if (status == OK) written->push_back(expanded_name(full));
    return status;
}

std::string comments_of(const register_command &command, const nonlinear_report &r) {
    // One fixed buffer for each formatted piece; snprintf cuts an overlong piece instead of
    // writing past it.
    char text[256];
    std::string comments = command.history + "\n";
    snprintf(text, sizeof(text),
             "nonlinear, %s of radius %d: least Jacobian %.4g, inverse within %.3g mm\n",
             command.nonlinear.cost == NONLINEAR_CROSS_CORRELATION ? "cross-correlation"
                                                                   : "mean squares",
             command.nonlinear.radius, r.least_jacobian, r.inverse_error);
    comments += text;
    comments += "levels (steps: similarity):";
    for (int l = 0; l < r.n_levels; ++l) {
        snprintf(text, sizeof(text), " %d: %.5g", r.iterations[l], r.similarity[l]);
        comments += text;
    }
    return comments + "\n";
}

} // namespace

int run_nonlinear_command(register_command &command) {
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    StderrCatcher messages(!terminal);
    held h;
    register_options &options = command.options;
    if (!command.init_file.empty() &&
        read_transform_file(command.init_file.c_str(), &options.initial) != OK)
        return fail(messages, "cannot read transform file \"" + command.init_file + "\"");
    // Source, then target, through one loop over name and destination pairs; the first volume that
    // cannot be read ends the run.
    for (const auto &in : {std::make_pair(&command.source, &h.source),
                           std::make_pair(&command.target, &h.target)})
        if (input_volume_in_file_order(in.first->c_str(), in.second) != OK)
            return fail(messages, "cannot read volume file \"" + *in.first + "\"");
    options.show_progress = terminal ? TRUE : FALSE;
    command.nonlinear.show_progress = terminal ? TRUE : FALSE;

    nonlinear_report report;
    if (register_volumes_nonlinear(h.source, h.target, &options, &command.nonlinear,
                                   &h.transform, &h.inverse, nullptr, &report) != OK)
        return fail(messages, "cannot register \"" + command.source + "\" onto \"" +
                                  command.target + "\"");
    h.has_transforms = true;
    const std::string comments = comments_of(command, report);
    if (write_transform(command.output, comments, &h.transform, &h.written) != OK)
        return fail(messages, "cannot write \"" + command.output + "\"");
    if (!command.inverse.empty() &&
        write_transform(command.inverse, comments, &h.inverse, &h.written) != OK)
        return fail(messages, "cannot write \"" + command.inverse + "\"");
    if (!command.resampled.empty()) {
        h.resampled = resample_volume(h.source, &h.transform, h.target, 0, 0.0, nullptr);
        if (h.resampled == nullptr ||
            write_volume_file(command.resampled, h.resampled, command.source,
                              history_line(command.history), 0) != OK)
            return fail(messages, "cannot write \"" + command.resampled + "\"");
    }
    h.written.clear(); // all written: they stay
    const std::string said = messages.finish();
    // Warnings from a run that succeeded are still shown, as a note, with exit status 0.
    if (!said.empty()) report_failure(program, "note", said);
    return 0;
}
