// A series written: its volume through the volume writers every program
// uses (NIfTI or VORN, chosen by the name), its sidecar beside it. Each
// file is complete or absent: written under a temporary name and renamed;
// when the volume fails the sidecar is not left behind.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

#include "Prog_utils/file_replace.h"
#include "Prog_utils/messages.h"
#include "Volume_files/Dicom/dicom_internal.h"
#include "Volume_files/vorn_output.h"
#include "Volume_files/volume_input.h"

namespace {

// lstat counts a dangling symbolic link as existing, so it is not silently written through.
bool exists(const std::string &path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0;
}

// The library's lines for a failed write, caught so they become one line.
std::string caught_lines;
// caught_lines is shared, file-wide state. It is cleared before each volume write, and each line
// the library prints is appended here.
void catch_line(const char *text) { caught_lines += text; }

// Turns newlines and tabs into spaces and trims trailing spaces. "disk full\n" becomes "disk
// full", and text made only of spaces becomes "".
std::string one_line(std::string text) {
    for (char &c : text)
        if (c == '\n' || c == '\t') c = ' ';
    size_t end = text.find_last_not_of(' ');
    return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// The text goes to the replacement's write name. The write status is passed to
// finish_file_replacement, whose result is returned. The reason is formatted from errno before
// that call.
Status write_text(const std::string &path, const std::string &text, std::string *why) {
    replacement_file_struct replacement;
    if (start_file_replacement(path.c_str(), &replacement) != OK) {
        *why = "cannot write " + path + ": " + strerror(errno);
        return ERROR;
    }
    FILE *file = fopen(replacement_write_name(&replacement), "w");
    // A file that fails to open, or a short write, gives ERROR.
    Status status = file != nullptr && fwrite(text.data(), 1, text.size(), file) == text.size()
                        ? OK
                        : ERROR;
    if (file != nullptr && fclose(file) != 0) status = ERROR;
    if (status != OK) *why = "cannot write " + path + ": " + strerror(errno);
    return finish_file_replacement(&replacement, status);
}

} // namespace

// Checks the format, then checks existing outputs before any decoding, so a refusal costs nothing.
// Then it builds the volume, writes it, and only after that writes the sidecar.
Status write_dicom_series(const dicom_series &series, const std::string &out_dir,
                          const std::string &format, bool overwrite, int n_threads,
                          std::string *why) {
    if (format != "nii.gz" && format != "nii" && format != "vrn") {
        *why = "unknown output format \"" + format + "\" (nii.gz, nii or vrn)";
        return ERROR;
    }
    // A slash is added only when out_dir is non-empty and lacks one: "out" and "s5" give "out/s5",
    // and an empty out_dir gives "s5".
    std::string base = out_dir + (out_dir.empty() || out_dir.back() == '/' ? "" : "/") + series.name;
    std::string volume_path = base + "." + format, sidecar_path = base + ".json";
    if (!overwrite && (exists(volume_path) || exists(sidecar_path))) {
        *why = (exists(volume_path) ? volume_path : sidecar_path) +
               " exists (-overwrite to replace it)";
        return ERROR;
    }
    Volume volume = dicom_series_volume(series, n_threads, why);
    if (volume == nullptr) return ERROR;

    vorn_output_options options;
    set_default_vorn_output_options(&options);
    set_vorn_output_dimensions_order(&options, get_volume_n_dimensions(volume),
                                     volume->dimension_names);
    std::string history = std::string("converted from DICOM by ") + dicom_conversion_version();
    caught_lines.clear();
    // While the volume is written, library errors go to catch_line instead of printing. The
    // previous function is restored right after.
    push_print_error_function();
    set_print_error_function(catch_line);
    Status status = output_modified_volume(volume_path.c_str(), NC_NAT, FALSE, 0.0, 0.0, volume,
                                           nullptr, history.c_str(), &options);
    pop_print_error_function();
    delete_vorn_output_options(&options);
    // The volume is freed whether or not it was written.
    delete_volume(volume);
    if (status != OK) {
        *why = "cannot write " + volume_path +
               (caught_lines.empty() ? "" : ": " + one_line(caught_lines));
        return ERROR;
    }
    if (write_text(sidecar_path, dicom_series_sidecar(series), why) != OK) {
        // When the sidecar fails, the volume just written is removed, so the series is not left
        // half written.
        remove(volume_path.c_str());
        return ERROR;
    }
    return OK;
}
