// Writing general transforms as text.

#include <charconv>
#include <cmath>
#include <string>

#include "Transforms/transform_format.h"
#include "Transforms/transform_io.h"

namespace {

const char *name_or_stream(const char *filename) {
    return filename != nullptr ? filename : "stream";
}

// 17 significant digits give back the same double; to_chars ignores the
// locale.
void append_real(std::string &text, Real value) {
    char buffer[40];
    std::to_chars_result result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 17);
    text.append(buffer, result.ptr);
}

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
    if (matrix == nullptr) return false;
    Real rows_data[4][4];
    Real *rows[4];
    for (int i = 0; i < 4; ++i) {
        rows[i] = rows_data[i];
        for (int j = 0; j < 4; ++j)
            rows_data[i][j] = Transform_elem(*matrix, i, j);
    }
    if (!rows_finite(rows, 4, 4)) return false;
    append_keyword_value(text, TRANSFORM_TYPE_KEY, LINEAR_TYPE_NAME);
    append_rows(text, LINEAR_MATRIX_KEY, rows, 4, 4);
    return true;
}

bool thin_plate_body(const General_transform *transform, std::string &text) {
    int n_dims = transform->n_dimensions, n_points = transform->n_points;
    if (n_dims < 1 || n_dims > 3 || n_points < 0 || transform->displacements == nullptr ||
        (n_points > 0 && transform->points == nullptr))
        return false;
    int n_weight_rows = n_points + n_dims + 1;
    if (!rows_finite(transform->points, n_points, n_dims) ||
        !rows_finite(transform->displacements, n_weight_rows, n_dims))
        return false;
    append_keyword_value(text, TRANSFORM_TYPE_KEY, THIN_PLATE_TYPE_NAME);
    append_keyword_value(text, INVERT_FLAG_KEY, transform->inverse_flag ? TRUE_WORD : FALSE_WORD);
    text += N_DIMENSIONS_KEY;
    text += " = " + std::to_string(n_dims) + ";\n";
    append_rows(text, POINTS_KEY, transform->points, n_points, n_dims);
    append_rows(text, DISPLACEMENTS_KEY, transform->displacements, n_weight_rows, n_dims);
    return true;
}

} // namespace

Status output_transform(FILE *file, const char *filename, int *n_side_files, const char *comments,
                        General_transform *transform) {
    (void)n_side_files; // no kind written here keeps data beside the transform
    if (file == nullptr || transform == nullptr) {
        print_error("Cannot write transform to %s: no stream or no transform.\n",
                    name_or_stream(filename));
        return ERROR;
    }

    // The whole body is made first, so a refused transform writes nothing.
    std::string body;
    bool made;
    switch (transform->type) {
    case LINEAR:
        made = linear_body(transform, body);
        break;
    case THIN_PLATE_SPLINE:
        made = thin_plate_body(transform, body);
        break;
    default:
        print_error("Cannot write transform to %s: only linear and thin-plate spline transforms "
                    "can be written.\n",
                    name_or_stream(filename));
        return ERROR;
    }
    if (!made) {
        print_error("Cannot write transform to %s: it is incomplete or holds values that are not "
                    "finite.\n",
                    name_or_stream(filename));
        return ERROR;
    }

    bool written = fputs(TRANSFORM_FILE_HEADER "\n", file) >= 0 &&
                   output_comments(file, comments) == OK &&
                   fwrite(body.data(), 1, body.size(), file) == body.size();
    if (!written || ferror(file)) {
        print_error("Error writing transform to %s.  ", name_or_stream(filename));
        print_system_error();
        return ERROR;
    }
    return OK;
}
