/*
 * Writes vornsample's values, either as text with one line per point or as a GIFTI data file,
 * chosen by the file name. Each mesh's values come point by point, n_frames per point. The GIFTI
 * path regroups them frame by frame across all meshes. The text path writes to the name that
 * replacement_write_name gives, then finishes the replacement with OK or ERROR depending on how
 * the write went.
 */
#include "vornsample_outputs.h"

#include <cmath>
#include <cstdio>

#include <zavmeshio.h>

#include "surface_program.h"

namespace {

// The values as a GIFTI data file: a map per frame, of every mesh's points
// one after another, stored as 32-bit reals.
bool write_gifti_values(const char *program, const std::string &filename,
                        const std::vector<std::vector<Real>> &values, int n_frames) {
    gifti_file_struct gifti;
    for (const std::vector<Real> &mesh : values)
        gifti.n_vertices += int64_t(mesh.size() / size_t(n_frames));
    gifti.values.reserve(size_t(gifti.n_vertices) * size_t(n_frames));
    for (int f = 0; f < n_frames; ++f)
        for (const std::vector<Real> &mesh : values)
            for (size_t p = 0; p < mesh.size() / size_t(n_frames); ++p)
                gifti.values.push_back(mesh[p * size_t(n_frames) + size_t(f)]);
    gifti.intents.assign(size_t(n_frames), "NIFTI_INTENT_NONE");
    KeptLibraryMessages kept;
    if (output_gifti_file(filename.c_str(), gifti) != OK) {
        fail(program, "cannot write " + filename, &kept);
        return false;
    }
    return true;
}

} // namespace

bool write_values_file(const char *program, const std::string &filename,
                       const std::vector<std::vector<Real>> &values, int n_frames) {
    if (is_gifti_filename(filename.c_str()))
        return write_gifti_values(program, filename, values, n_frames);
    KeptLibraryMessages kept;
    replacement_file_struct out;
    STRING expanded = expand_filename(filename.c_str());
    if (expanded == nullptr || start_file_replacement(expanded, &out) != OK) {
        if (expanded != nullptr) delete_string(expanded);
        fail(program, "cannot write " + filename, &kept);
        return false;
    }
    delete_string(expanded);
    FILE *file = fopen(replacement_write_name(&out), "w");
    bool written = file != nullptr;
    for (const std::vector<Real> &mesh : values)
        for (size_t p = 0; written && p < mesh.size() / n_frames; ++p) {
            std::string line;
            for (int f = 0; f < n_frames; ++f)
                line += (f > 0 ? " " : "") + real_text(mesh[p * n_frames + f]);
            line += '\n';
            written = fwrite(line.data(), 1, line.size(), file) == line.size();
        }
    // A failing fclose counts as a failed write, since buffered lines are flushed there.
    if (file != nullptr && fclose(file) != 0) written = false;
    // The replacement is finished even after a failure, so that it receives ERROR.
    if (finish_file_replacement(&out, written ? OK : ERROR) != OK || !written) {
        fail(program, "cannot write " + filename, &kept);
        return false;
    }
    return true;
}
