/*
 * Runs a linear registration, or passes -model nonlinear on to run_nonlinear_command. It reads the
 * starting transform, source, target and masks into a held record whose destructor frees them,
 * then registers. The resampled volume is written to a temporary name first, then the transform
 * file, and only then is the temporary renamed into place. If that rename fails, the transform
 * file is deleted and held deletes the temporary, so neither result remains. Caught library
 * messages, stripped of their "Error" openings, become the reason of the failure line, or a note
 * after success.
 */
#include "vornregister_run.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

#include <zavpl.h>

#include "tool_messages.h"
#include "volume_outputs.h"
#include "vornregister_nonlinear.h"

namespace {

const char *const program = "vornregister";

// What the run holds, released however it ends; a temporary file of the
// resampled volume not yet renamed is removed.
struct held {
    Volume source = nullptr, target = nullptr, source_mask = nullptr, target_mask = nullptr;
    Volume resampled = nullptr;
    General_transform transform{};
    bool has_transform = false;
    std::string temporary;
    ~held() {
        if (has_transform) delete_general_transform(&transform);
        for (Volume v : {source, target, source_mask, target_mask, resampled})
            if (v != nullptr) delete_volume(v);
        if (!temporary.empty()) std::remove(temporary.c_str());
    }
};

// The libraries' lines as the reason of one line of ours: a line's own
// "Error: " (or "Error ") opening is left out, since the line says that.
std::string reason_of(const std::string &said) {
    std::string reason;
    size_t at = 0;
    // Every line, including a last one with no newline, gets a newline back: "Error: no such
    // file\nwarning" becomes "no such file\nwarning\n".
    while (at < said.size()) {
        size_t end = said.find('\n', at);
        if (end == std::string::npos) end = said.size();
        std::string line = said.substr(at, end - at);
        for (const char *opening : {"Error: ", "Error "})
            if (line.rfind(opening, 0) == 0) {
                line.erase(0, strlen(opening));
                break;
            }
        reason += line + "\n";
        at = end + 1;
    }
    return reason;
}

int fail(StderrCatcher &messages, const std::string &what) {
    report_failure(program, what, reason_of(messages.finish()));
    return 1;
}

bool read_volume(const std::string &name, Volume *volume) {
    return input_volume_in_file_order(name.c_str(), volume) == OK;
}

// Where the resampled volume is written until the transform file is: beside
// its final name, under a name of this process, with the same ending (the
// ending chooses the file's kind).
std::string temporary_name_for(const std::string &name) {
    const std::string full = expanded_name(name);
    const size_t slash = full.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : full.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? full : full.substr(slash + 1);
    // "out/brain.vrn" in process 1234 becomes "out/.vornregister-1234-brain.vrn"; keeping the same
    // folder keeps the later rename inside one directory.
    return folder + ".vornregister-" + std::to_string(getpid()) + "-" + base;
}

const char *model_word(Register_model model) {
    const char *words[] = {"translation", "rigid", "similarity", "affine"};
    // Indexed without a check; only the four linear models reach here, since nonlinear runs are
    // passed on first.
    return words[model];
}

const char *cost_word(Register_cost cost) {
    const char *words[] = {"normalised correlation", "correlation ratio",
                           "normalised mutual information"};
    // In the order of pick's nc, cr, nmi list, which the cost enum follows.
    return words[cost];
}

// The transform file's comment lines: the command and what was found.
std::string comments_of(const register_command &command, const register_report &r) {
    char text[1024];
    std::string comments = command.history + "\n";
    snprintf(text, sizeof(text),
             "%s model, %s: final cost %.6g\n"
             "about (%.4g, %.4g, %.4g): translations %.4g %.4g %.4g mm, rotations %.4g %.4g %.4g "
             "degrees,\nscales %.6g %.6g %.6g, shears %.6g %.6g %.6g\n",
             model_word(command.options.model), cost_word(command.options.cost), r.final_cost,
             r.centre[0], r.centre[1], r.centre[2], r.translations[0], r.translations[1],
             r.translations[2], r.rotations[0], r.rotations[1], r.rotations[2], r.scales[0],
             r.scales[1], r.scales[2], r.shears[0], r.shears[1], r.shears[2]);
    comments += text;
    comments += "levels (mm: steps):";
    for (int l = 0; l < r.n_levels; ++l) {
        snprintf(text, sizeof(text), " %g: %d", r.level_steps[l], r.iterations[l]);
        comments += text;
    }
    return comments + "\n";
}

// The source carried onto the target's grid, linearly, in the source's type.
Status write_resampled(const register_command &command, held *h) {
    h->resampled = resample_volume(h->source, &h->transform, h->target, 0, 0.0, nullptr);
    if (h->resampled == nullptr) return ERROR;
    h->temporary = temporary_name_for(command.resampled);
    // temporary is set before writing, so held deletes a partly written file if the write fails.
    return write_volume_file(h->temporary, h->resampled, command.source,
                             history_line(command.history), 0);
}

} // namespace

std::string transform_file_name(const std::string &output) {
    const size_t slash = output.rfind('/');
    const size_t dot = output.rfind('.');
    // A dot counts only after the last slash: "out.d/brain" becomes "out.d/brain.xfm", while
    // "brain.txt" is kept as given.
    const bool has_extension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return has_extension ? output : output + ".xfm";
}

int run_register_command(register_command &command) {
    // Decided before anything is read, so the nonlinear path does its own reading and cleanup.
    if (command.options.model == REGISTER_NONLINEAR) return run_nonlinear_command(command);
    const bool terminal = isatty(STDOUT_FILENO) != 0;
    StderrCatcher messages(!terminal);
    held h;
    register_options &options = command.options;
    if (!command.init_file.empty() &&
        read_transform_file(command.init_file.c_str(), &options.initial) != OK)
        return fail(messages, "cannot read transform file \"" + command.init_file + "\"");
    const struct {
        const std::string &name;
        Volume *volume;
    } inputs[] = {{command.source, &h.source},
                  {command.target, &h.target},
                  {command.source_mask, &h.source_mask},
                  {command.target_mask, &h.target_mask}};
    // An empty name means no mask and is skipped; the first volume that cannot be read ends the
    // run.
    for (const auto &in : inputs)
        if (!in.name.empty() && !read_volume(in.name, in.volume))
            return fail(messages, "cannot read volume file \"" + in.name + "\"");
    // Null when no mask file was given.
    options.source_mask = h.source_mask;
    options.target_mask = h.target_mask;
    options.show_progress = terminal ? TRUE : FALSE;

    register_report report;
    if (register_volumes(h.source, h.target, &options, &h.transform, &report) != OK)
        return fail(messages, "cannot register \"" + command.source + "\" onto \"" +
                                  command.target + "\"");
    h.has_transform = true;
    // The resampled volume comes before the transform, so a failed resampling leaves no transform
    // file behind.
    if (!command.resampled.empty() && write_resampled(command, &h) != OK)
        return fail(messages, "cannot write \"" + command.resampled + "\"");
    if (write_transform_file(command.output.c_str(), comments_of(command, report).c_str(),
                             get_linear_transform_ptr(&h.transform)) != OK)
        return fail(messages, "cannot write \"" + command.output + "\"");
    if (!h.temporary.empty()) {
        const std::string final_name = expanded_name(command.resampled);
        if (std::rename(h.temporary.c_str(), final_name.c_str()) != 0) {
            // The transform alone would pass for the whole result.
            std::remove(expanded_name(transform_file_name(command.output)).c_str());
            return fail(messages, "cannot write \"" + command.resampled + "\"");
        }
        // Cleared so that held no longer deletes what is now the final file.
        h.temporary.clear();
    }
    // Warnings of a run that succeeded are still worth seeing.
    const std::string said = messages.finish();
    if (!said.empty()) report_failure(program, "note", said);
    return 0;
}
