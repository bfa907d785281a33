// Writing general transforms as text.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Transforms/transform_format.h"
#include "Transforms/transform_io.h"

namespace {

// Messages name filename when one is given, otherwise the word "stream".
const char *name_or_stream(const char *filename) {
    return filename != nullptr ? filename : "stream";
}

// 17 significant digits give back the same double; to_chars ignores the
// locale.
void append_real(std::string &text, Real value) {
    // Forty characters hold any double at 17 significant digits, sign, point and exponent
    // included. to_chars writes no terminator, so only the characters up to result.ptr are
    // appended.
    char buffer[40];
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    text.append(buffer, result.ptr);
}

// Zero rows count as finite, so a thin-plate spline with no points passes.
bool rows_finite(Real *const *rows, int n_rows, int n_columns) {
    for (int r = 0; r < n_rows; ++r)
        for (int c = 0; c < n_columns; ++c)
            if (!std::isfinite(rows[r][c])) return false;
    return true;
}

// "key =", then one row per line, then ";".
void append_rows(std::string &text, const char *key, Real *const *rows, int n_rows, int n_columns) {
    text += key;
    text += " =";
    // Every row starts a new line and every number is preceded by a blank. Two rows of three give
    // "key =\n a b c\n d e f;\n", and no rows give "key =;\n".
    for (int r = 0; r < n_rows; ++r) {
        text += '\n';
        for (int c = 0; c < n_columns; ++c) {
            text += ' ';
            append_real(text, rows[r][c]);
        }
    }
    text += ";\n";
}

void append_keyword_value(std::string &text, const char *key, const char *value) {
    text += key;
    text += " = ";
    text += value;
    text += ";\n";
}

// The body of a linear transform: the matrix that maps forwards, all four
// rows, so a projective row survives too.
bool linear_body(General_transform *transform, std::string &text) {
    const Transform *matrix = get_linear_transform_ptr(transform);
    // A null matrix refuses the section, which output_transform reports as incomplete.
    if (matrix == nullptr) return false;
    // The matrix is copied into a plain array with row pointers, the shape rows_finite and
    // append_rows read.
    Real rows_data[4][4];
    Real *rows[4];
    for (int i = 0; i < 4; ++i) {
        rows[i] = rows_data[i];
        for (int j = 0; j < 4; ++j)
            rows_data[i][j] = Transform_elem(*matrix, i, j);
    }
    // A non-finite entry refuses the section before its type line is appended.
    if (!rows_finite(rows, 4, 4)) return false;
    append_keyword_value(text, TRANSFORM_TYPE_KEY, LINEAR_TYPE_NAME);
    append_rows(text, LINEAR_MATRIX_KEY, rows, 4, 4);
    return true;
}

bool thin_plate_body(const General_transform *transform, std::string &text) {
    int n_dims = transform->n_dimensions, n_points = transform->n_points;
    // Only one to three dimensions are written. Displacements are always required, but points only
    // when there are any.
    if (n_dims < 1 || n_dims > 3 || n_points < 0 || transform->displacements == nullptr ||
        (n_points > 0 && transform->points == nullptr))
        return false;
    // One weight row per point plus n_dims + 1 more: 5 points in 3 dimensions give 9 rows.
    int n_weight_rows = n_points + n_dims + 1;
    if (!rows_finite(transform->points, n_points, n_dims) ||
        !rows_finite(transform->displacements, n_weight_rows, n_dims))
        return false;
    append_keyword_value(text, TRANSFORM_TYPE_KEY, THIN_PLATE_TYPE_NAME);
    append_keyword_value(text, INVERT_FLAG_KEY, transform->inverse_flag ? TRUE_WORD : FALSE_WORD);
    text += N_DIMENSIONS_KEY;
    // The dimension count is written as a plain integer, not through append_real.
    text += " = " + std::to_string(n_dims) + ";\n";
    append_rows(text, POINTS_KEY, transform->points, n_points, n_dims);
    append_rows(text, DISPLACEMENTS_KEY, transform->displacements, n_weight_rows, n_dims);
    return true;
}

// The side file of the n-th grid of a transform written to filename: its
// path, and the name the transform file gives it (its folder's part left
// out).
void grid_file_names(const char *filename, int n, std::string *path, std::string *relative) {
    std::string base = filename;
    // The folder part ends at the last slash, which also decides the relative name below.
    const size_t slash = base.rfind('/');
    const std::string suffix = ".xfm";
    // ".xfm" is dropped only when a name would remain after the last slash. "dir/a.xfm" with n 2
    // becomes "dir/a" followed by GRID_FILE_INFIX, "2" and GRID_FILE_SUFFIX, while "dir/.xfm"
    // keeps its suffix.
    if (base.size() > suffix.size() && base.compare(base.size() - suffix.size(), suffix.size(),
                                                    suffix) == 0 &&
        (slash == std::string::npos || base.size() - suffix.size() > slash + 1))
        base.resize(base.size() - suffix.size());
    *path = base + GRID_FILE_INFIX + std::to_string(n) + GRID_FILE_SUFFIX;
    *relative = slash == std::string::npos ? *path : path->substr(slash + 1);
}

// What a grid section needs written beside it.
struct side_file {
    std::string path;
    Volume volume;
};

bool grid_body(const General_transform *transform, const char *filename, int n,
               std::string &text, std::vector<side_file> *sides) {
    Volume volume = transform->displacement_volume;
    // A grid needs a file name to place its volume beside and an allocated volume; otherwise the
    // section is refused.
    if (filename == nullptr || volume == nullptr || !volume_is_alloced(volume)) return false;
    std::string path, relative;
    grid_file_names(filename, n, &path, &relative);
    append_keyword_value(text, TRANSFORM_TYPE_KEY, GRID_TYPE_NAME);
    append_keyword_value(text, INVERT_FLAG_KEY, transform->inverse_flag ? TRUE_WORD : FALSE_WORD);
    // Names with blanks or ";" are quoted, as the word reader takes them.
    const bool plain = relative.find_first_of(" \t;\"%#=") == std::string::npos;
    append_keyword_value(text, DISPLACEMENT_VOLUME_KEY,
                         (plain ? relative : "\"" + relative + "\"").c_str());
    // The volume is only recorded here. output_transform writes every recorded volume once the
    // whole body has been made.
    sides->push_back({path, volume});
    return true;
}

// One section (or, for a concatenation, one per part) into text.
bool body_of(General_transform *transform, const char *filename, int *n_grids,
             std::string &text, std::vector<side_file> *sides) {
    switch (transform->type) {
    case LINEAR:
        return linear_body(transform, text);
    case THIN_PLATE_SPLINE:
        return thin_plate_body(transform, text);
    case GRID_TRANSFORM:
        // Post-increment: this grid takes the current number and the next grid the following one,
        // so numbering runs in file order across a concatenation.
        return grid_body(transform, filename, (*n_grids)++, text, sides);
    case CONCATENATED_TRANSFORM:
        // An inverted or empty concatenation is refused, and so is a nested one below. The file
        // holds only a flat run of sections applied in order, with no way to mark them inverted.
        if (transform->inverse_flag || transform->n_transforms < 1) return false;
        for (int p = 0; p < transform->n_transforms; ++p)
            if (transform->transforms[p].type == CONCATENATED_TRANSFORM ||
                !body_of(&transform->transforms[p], filename, n_grids, text, sides))
                return false;
        return true;
    default:
        return false;
    }
}

} // namespace

Status output_transform(FILE *file, const char *filename, int *n_side_files, const char *comments,
                        General_transform *transform) {
    if (file == nullptr || transform == nullptr) {
        print_error("Cannot write transform to %s: no stream or no transform.\n",
                    name_or_stream(filename));
        return ERROR;
    }

    // The whole body is made first, so a refused transform writes nothing.
    const int known[] = {LINEAR, THIN_PLATE_SPLINE, GRID_TRANSFORM, CONCATENATED_TRANSFORM};
    // Kinds are checked here so an unknown kind gets its own message. A known kind refused later
    // gets the general one.
    bool kind_known = false;
    for (int kind : known)
        kind_known = kind_known || transform->type == kind;
    if (!kind_known) {
        print_error("Cannot write transform to %s: only linear, thin-plate spline and grid "
                    "transforms, and concatenations of them, can be written.\n",
                    name_or_stream(filename));
        return ERROR;
    }
    std::string body;
    std::vector<side_file> sides;
    // Numbering starts from the caller's counter, which is written back only on full success. A
    // failed call therefore leaves *n_side_files as it was.
    int n_grids = n_side_files != nullptr ? *n_side_files : 0;
    if (!body_of(transform, filename, &n_grids, body, &sides)) {
        print_error("Cannot write transform to %s: it is incomplete, holds values that are not "
                    "finite, or has a grid but no file name to write its volume beside.\n",
                    name_or_stream(filename));
        return ERROR;
    }
    // The displacement volumes first: a transform file naming volumes that
    // were never written would pass for a whole result.
    for (size_t f = 0; f < sides.size(); ++f)
        if (output_volume(sides[f].path.c_str(), NC_FLOAT, FALSE, 0.0, 0.0, sides[f].volume,
                          nullptr, nullptr) != OK) {
            // Removes every volume written so far, including the failed one, which may be partly
            // written.
            for (size_t g = 0; g <= f; ++g)
                std::remove(sides[g].path.c_str());
            print_error("Cannot write transform to %s: its displacement volume %s cannot be "
                        "written.\n",
                        name_or_stream(filename), sides[f].path.c_str());
            return ERROR;
        }

    // The header, the comment lines and then the body, stopping at the first failed step. ferror
    // then catches an error left from earlier buffered writes.
    bool written = fputs(TRANSFORM_FILE_HEADER "\n", file) >= 0 &&
                   output_comments(file, comments) == OK &&
                   fwrite(body.data(), 1, body.size(), file) == body.size();
    if (!written || ferror(file)) {
        print_error("Error writing transform to %s.  ", name_or_stream(filename));
        print_system_error();
        // Once the transform file has failed, nothing names the volumes, so they are all removed.
        for (const side_file &side : sides)
            std::remove(side.path.c_str());
        return ERROR;
    }
    if (n_side_files != nullptr) *n_side_files = n_grids;
    return OK;
}
