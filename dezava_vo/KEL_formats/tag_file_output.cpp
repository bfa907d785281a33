// Writing tag point files.

#include <charconv>
#include <cstring>

#include "KEL_formats/kel_numbers.h"
#include "KEL_formats/kel_tokens.h"
#include "KEL_formats/tag_file_format.h"
#include "KEL_formats/tag_points.h"
#include "Prog_utils/file_open.h"
#include "Prog_utils/file_replace.h"
#include "Prog_utils/messages.h"

namespace {

bool check_n_volumes(int n_volumes) {
    if (n_volumes == 1 || n_volumes == 2) return true;
    print_error("output_tag_points():");
    print_error(" can only support 1 or 2 volumes;\n");
    print_error("     you've supplied %d.\n", n_volumes);
    return false;
}

// The reader has no escapes: a label holding a quote or a line end would
// read back as other tags.
bool check_label(const char *label) {
    if (label == nullptr || strpbrk(label, "\"\n\r") == nullptr) return true;
    print_error("Error: a tag label cannot hold a double quote, newline or carriage return.\n");
    return false;
}

// Everything output_tag_points needs, checked before anything is written.
bool check_tags_to_write(int n_volumes, int n_tag_points, Real **tags_volume1, Real **tags_volume2,
                         STRING labels[]) {
    if (n_tag_points < 0) {
        print_error("output_tag_points(): invalid # tag points: %d\n", n_tag_points);
        return false;
    }
    // With no tags, nothing else is checked and null arrays are accepted.
    if (n_tag_points == 0) return true;
    // Volume 2 is checked only when n_volumes is 2.
    for (int volume = 1; volume <= (n_volumes == 2 ? 2 : 1); ++volume) {
        Real **tags = volume == 1 ? tags_volume1 : tags_volume2;
        bool present = tags != nullptr;
        for (int i = 0; present && i < n_tag_points; ++i)
            present = tags[i] != nullptr;
        if (!present) {
            print_error("output_tag_points(): missing coordinates of volume %d.\n", volume);
            return false;
        }
    }
    // Every label is checked before the header is written, so a bad label writes nothing at all.
    for (int i = 0; labels != nullptr && i < n_tag_points; ++i) {
        if (!check_label(labels[i])) return false;
    }
    return true;
}

bool write_text(FILE *file, const char *text, size_t length) {
    // A zero-length write succeeds without calling fwrite.
    return length == 0 || fwrite(text, 1, length, file) == length;
}

bool write_text(FILE *file, const char *text) {
    return write_text(file, text, strlen(text));
}

// " %.15g" of each value at p; returns the end.
char *add_reals(char *p, const Real values[], int n) {
    for (int i = 0; i < n; ++i) {
        *p++ = ' ';
        // kel_format_real writes up to KEL_REAL_TEXT_SIZE characters and no NUL, so p always
        // points just past the text.
        p = kel_format_real(p, values[i]);
    }
    return p;
}

// " %d" of value at p, which must hold 12 characters; returns the end.
char *add_int(char *p, int value) {
    *p++ = ' ';
    // For a 32-bit int, 11 characters hold the longest value, "-2147483648". to_chars adds no NUL.
    return std::to_chars(p, p + 11, value).ptr;
}

} // namespace

Status initialize_tag_file_output(FILE *file, const char comments[], int n_volumes) {
    bool ok = true;
    if (file == nullptr) {
        print_error("start_writing_tags(): passed NULL FILE ptr.\n");
        ok = false;
    }
    // Both problems are reported before returning, when both occur.
    if (!check_n_volumes(n_volumes) || !ok) return ERROR;

    char volumes_line[64];
    snprintf(volumes_line, sizeof(volumes_line), "%s = %d;\n", VOLUMES_STRING, n_volumes);
    // The output is the header line, "Volumes = n;", any comment lines, a blank line, and "Points
    // =". The list stays open on that line, because each tag starts its own line.
    ok = write_text(file, TAG_FILE_HEADER) && write_text(file, "\n") &&
         write_text(file, volumes_line) && output_comments(file, comments) == OK &&
         write_text(file, "\n") && write_text(file, TAG_POINTS_STRING) && write_text(file, " =");
    if (!ok) print_error("initialize_tag_file_output(): error writing the header.\n");
    return ok ? OK : ERROR;
}

Status output_one_tag(FILE *file, int n_volumes, Real tag_volume1[], Real tag_volume2[],
                      Real *weight, int *structure_id, int *patient_id, STRING label) {
    if (file == nullptr) {
        print_error("output_one_tag(): passed NULL FILE ptr.\n");
        return ERROR;
    }
    if (tag_volume1 == nullptr || (n_volumes > 1 && tag_volume2 == nullptr)) {
        print_error("output_one_tag(): missing coordinates.\n");
        return ERROR;
    }
    if (!check_label(label)) return ERROR;

    // "\n" and at most 7 numbers of KEL_REAL_TEXT_SIZE and 2 ints with blanks.
    char line[1 + 7 * (1 + KEL_REAL_TEXT_SIZE) + 2 * 12];
    char *p = line;
    *p++ = '\n';
    p = add_reals(p, tag_volume1, 3);
    if (n_volumes > 1) p = add_reals(p, tag_volume2, 3);
    // Any one of the three writes all three, filling in 0, -1 and -1. The reader accepts only all
    // three numbers or none of them.
    if (weight != nullptr || structure_id != nullptr || patient_id != nullptr) {
        Real w = weight != nullptr ? *weight : 0.0;
        p = add_reals(p, &w, 1);
        p = add_int(p, structure_id != nullptr ? *structure_id : -1);
        p = add_int(p, patient_id != nullptr ? *patient_id : -1);
    }
    bool ok = write_text(file, line, (size_t)(p - line));
    // The label is always quoted, so a label with blanks reads back as one word.
    if (ok && label != nullptr)
        ok = write_text(file, " \"") && write_text(file, label) && write_text(file, "\"");
    if (!ok) {
        print_error("output_one_tag(): error writing tag point.\n");
        return ERROR;
    }
    return OK;
}

Status terminate_tag_file_output(FILE *file) {
    // The ";" ends the line of the last tag and closes the list that the header opened with
    // "Points =".
    if (file == nullptr || !write_text(file, ";\n")) {
        print_error("terminate_tag_file_output(): error writing the end of the tags.\n");
        return ERROR;
    }
    return OK;
}

Status output_tag_points(FILE *file, const char comments[], int n_volumes, int n_tag_points,
                         Real **tags_volume1, Real **tags_volume2, Real weights[],
                         int structure_ids[], int patient_ids[], STRING labels[]) {
    // Invalid tags are rejected before any header is written.
    if (!check_tags_to_write(n_volumes, n_tag_points, tags_volume1, tags_volume2, labels))
        return ERROR;
    Status status = initialize_tag_file_output(file, comments, n_volumes);
    for (int i = 0; status == OK && i < n_tag_points; ++i) {
        // Volume 2 coordinates are passed only for two volumes, because check_tags_to_write
        // checked tags_volume2 only then.
        status = output_one_tag(file, n_volumes, tags_volume1[i],
                                n_volumes == 2 ? tags_volume2[i] : nullptr,
                                weights != nullptr ? &weights[i] : nullptr,
                                structure_ids != nullptr ? &structure_ids[i] : nullptr,
                                patient_ids != nullptr ? &patient_ids[i] : nullptr,
                                labels != nullptr ? labels[i] : nullptr);
    }
    if (status == OK) status = terminate_tag_file_output(file);
    // Buffered write errors show at the latest here.
    if (status == OK) status = flush_file(file);
    return status;
}

Status output_tag_file(const char filename[], const char comments[], int n_volumes,
                       int n_tag_points, Real **tags_volume1, Real **tags_volume2, Real weights[],
                       int structure_ids[], int patient_ids[], STRING labels[]) {
    // Checking first means invalid tags never open a replacement file.
    if (!check_n_volumes(n_volumes) ||
        !check_tags_to_write(n_volumes, n_tag_points, tags_volume1, tags_volume2, labels))
        return ERROR;

    // A failed write leaves an older file of the name as it was.
    replacement_file_struct out;
    Status status =
        open_replacement_file(filename, get_default_tag_file_suffix(), ASCII_FORMAT, &out);
    if (status != OK) return status;
    status = output_tag_points(out.file, comments, n_volumes, n_tag_points, tags_volume1,
                               tags_volume2, weights, structure_ids, patient_ids, labels);
    // The write status goes to close_replacement_file along with the file, and its result is
    // returned.
    return close_replacement_file(&out, status);
}
