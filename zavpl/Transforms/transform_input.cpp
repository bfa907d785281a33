// Reading general transforms from text.

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Transforms/transform_format.h"
#include "Transforms/transform_io.h"

namespace {

// Reads the parts of one transform, reporting the first failure against the
// stream's name. Arrays read here are freed by the reader itself.
class TransformReader {
  public:
    // name_ is only for messages ("stream" when there is no filename). filename_ keeps the null,
    // so read_grid can tell that there is no folder to resolve against.
    TransformReader(FILE *file, const char *filename)
        : file_(file), filename_(filename), name_(filename != nullptr ? filename : "stream") {}
    // Frees the last section's arrays, so every early false return from the read methods leaks
    // nothing.
    ~TransformReader() {
        if (values_ != nullptr) FREE(values_);
        if (second_values_ != nullptr) FREE(second_values_);
    }
    // A copy would free values_ and second_values_ twice.
    TransformReader(const TransformReader &) = delete;
    TransformReader &operator=(const TransformReader &) = delete;

    bool read(General_transform *result);

  private:
    // Always returns false, so callers can write "return fail(...)".
    bool fail(const char *what) {
        print_error("Error reading transform from %s: %s.\n", name_, what);
        return false;
    }
    bool read_header();
    bool read_word_value(const char *key, STRING *value);
    bool read_int_value(const char *key, int *value);
    bool read_reals(const char *key, int *n, Real **values);
    bool read_linear(General_transform *result);
    bool read_thin_plate(General_transform *result);
    bool read_grid(General_transform *result);
    bool read_section(General_transform *result);
    bool more_sections();

    FILE *file_;
    const char *filename_;
    const char *name_;
    // Scratch arrays for the current section. read_section frees them before each new section.
    Real *values_ = nullptr;
    Real *second_values_ = nullptr;
};

bool all_finite(const Real *values, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(values[i])) return false;
    return true;
}

// The first line that is not blank or a comment, without trailing blanks.
bool TransformReader::read_header() {
    char first;
    // Skips the leading whitespace and pushes the first character back, so the header line is read
    // whole.
    if (kel_get_nonwhite_character(file_, &first) != OK) return fail("no transform before the end");
    if (unget_character(file_, first) != OK) return fail("cannot read the header");
    STRING line;
    if (kel_input_line(file_, &line) != OK) return fail("cannot read the header");
    size_t length = strlen(line);
    // Only trailing spaces and tabs are dropped, and the lengths must match. "KEL Transform File
    // " passes; "KEL Transform Files" fails.
    while (length > 0 && (line[length - 1] == ' ' || line[length - 1] == '\t'))
        --length;
    bool matches = length == strlen(TRANSFORM_FILE_HEADER) &&
                   strncmp(line, TRANSFORM_FILE_HEADER, length) == 0;
    delete_string(line);
    return matches || fail("the first line is not \"" TRANSFORM_FILE_HEADER "\"");
}

// "key = word;"
bool TransformReader::read_word_value(const char *key, STRING *value) {
    *value = nullptr;
    if (kel_input_keyword_and_equal_sign(file_, key, TRUE) != OK)
        return fail("a keyword is missing");
    if (kel_input_string(file_, value, ';', '\0') != OK) return fail("a value is missing");
    // The value is freed and nulled here, so a caller that gets false has nothing to free.
    if (kel_skip_expected_character(file_, ';') != OK) {
        delete_string(*value);
        *value = nullptr;
        return fail("a value is not ended by ';'");
    }
    return true;
}

// "key = integer;"
bool TransformReader::read_int_value(const char *key, int *value) {
    if (kel_input_keyword_and_equal_sign(file_, key, TRUE) != OK)
        return fail("a keyword is missing");
    if (kel_input_int(file_, value) != OK) return fail("an integer is missing");
    if (kel_skip_expected_character(file_, ';') != OK) return fail("a value is not ended by ';'");
    return true;
}

// "key = numbers;", into an array grown as the numbers come.
bool TransformReader::read_reals(const char *key, int *n, Real **values) {
    if (kel_input_keyword_and_equal_sign(file_, key, TRUE) != OK)
        return fail("a keyword is missing");
    if (kel_input_reals(file_, n, values) != OK) return fail("a list of numbers is damaged or cut");
    // Rejects infinities and NaN.
    if (!all_finite(*values, *n)) return fail("a number is not finite");
    return true;
}

bool TransformReader::read_linear(General_transform *result) {
    int n;
    if (!read_reals(LINEAR_MATRIX_KEY, &n, &values_)) return false;
    // The 16 numbers are read row by row: values_[4 * i + j] is row i, column j.
    if (n != 16) return fail("the linear transform does not have 4 rows of 4 numbers");
    Transform matrix, inverse;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            Transform_elem(matrix, i, j) = values_[4 * i + j];
    // inverse is discarded; a singular matrix is refused at read time.
    if (!compute_transform_inverse(&matrix, &inverse))
        return fail("the linear transform is singular");

    create_linear_transform(result, &matrix);
    if (result->linear_transform == nullptr) return fail("out of memory");
    return true;
}

bool TransformReader::read_thin_plate(General_transform *result) {
    STRING flag;
    if (!read_word_value(INVERT_FLAG_KEY, &flag)) return false;
    // The flag must be exactly True or False; any other word is an error.
    bool inverted = equal_strings(flag, TRUE_WORD);
    bool known = inverted || equal_strings(flag, FALSE_WORD);
    delete_string(flag);
    if (!known) return fail("the invert flag is neither " TRUE_WORD " nor " FALSE_WORD);

    int n_dims;
    if (!read_int_value(N_DIMENSIONS_KEY, &n_dims)) return false;
    if (n_dims < 1 || n_dims > 3) return fail("the number of dimensions is not 1, 2 or 3");

    int n_point_values, n_weight_values;
    if (!read_reals(POINTS_KEY, &n_point_values, &values_)) return false;
    // For example, with n_dims 3, 12 numbers give 4 points. The displacements must then be (4 + 3
    // + 1) * 3 = 24 numbers: one row per point, then the constant and one row per dimension.
    if (n_point_values % n_dims != 0)
        return fail("the points are not whole rows of the number of dimensions");
    int n_points = n_point_values / n_dims;
    if (!read_reals(DISPLACEMENTS_KEY, &n_weight_values, &second_values_)) return false;
    // 64 bits, so a huge point count cannot overflow the sum or the product with n_dims.
    int64_t n_weight_rows = (int64_t)n_points + n_dims + 1;
    if ((int64_t)n_weight_values != n_weight_rows * n_dims)
        return fail("the displacements are not one row per point and n_dimensions + 1 rows more");

    // Row pointers into the flat arrays. Those arrays stay owned by the reader and are freed at
    // the next section or by the destructor.
    std::vector<Real *> point_rows((size_t)n_points), weight_rows((size_t)n_weight_rows);
    for (int p = 0; p < n_points; ++p)
        point_rows[(size_t)p] = values_ + (size_t)p * (size_t)n_dims;
    for (int64_t r = 0; r < n_weight_rows; ++r)
        weight_rows[(size_t)r] = second_values_ + (size_t)r * (size_t)n_dims;
    create_thin_plate_transform_real(result, n_dims, n_points, point_rows.data(),
                                     weight_rows.data());
    // A spline with zero points may have no points array; only the displacements are then
    // required.
    if (result->displacements == nullptr || (n_points > 0 && result->points == nullptr)) {
        delete_general_transform(result);
        return fail("out of memory");
    }
    result->inverse_flag = inverted ? TRUE : FALSE;
    return true;
}

bool TransformReader::read_grid(General_transform *result) {
    STRING flag;
    if (!read_word_value(INVERT_FLAG_KEY, &flag)) return false;
    const bool inverted = equal_strings(flag, TRUE_WORD);
    const bool known = inverted || equal_strings(flag, FALSE_WORD);
    delete_string(flag);
    if (!known) return fail("the invert flag is neither " TRUE_WORD " nor " FALSE_WORD);
    STRING name;
    if (!read_word_value(DISPLACEMENT_VOLUME_KEY, &name)) return false;
    // A relative name is relative to the transform file's folder.
    std::string path = name;
    delete_string(name);
    if (path.empty()) return fail("the displacement volume has no name");
    // An absolute name is kept as it is. So is a relative one when filename_ is null or has no
    // slash, which leaves it relative to the working directory. With filename_ "maps/a.xfm",
    // "a_grid_0.vrn" becomes "maps/a_grid_0.vrn".
    if (path[0] != '/' && filename_ != nullptr) {
        const std::string here = filename_;
        const size_t slash = here.rfind('/');
        if (slash != std::string::npos) path = here.substr(0, slash + 1) + path;
    }
    Volume volume = nullptr;
    // Reported directly rather than through fail, because the message names the resolved path.
    if (input_volume_in_file_order(path.c_str(), &volume) != OK) {
        print_error("Error reading transform from %s: cannot read its displacement volume "
                    "%s.\n",
                    name_, path.c_str());
        return false;
    }
    create_grid_transform_no_copy(result, volume);
    // The volume is accepted only when the record it makes is a grid transform.
    if (get_transform_type(result) != GRID_TRANSFORM) {
        delete_general_transform(result);
        delete_volume(volume);
        return fail("the displacement volume is not 3 spatial dimensions and a vector of 3");
    }
    result->inverse_flag = inverted ? TRUE : FALSE;
    return true;
}

bool TransformReader::read_section(General_transform *result) {
    STRING type;
    if (!read_word_value(TRANSFORM_TYPE_KEY, &type)) return false;
    // The type word is compared before it is freed.
    bool linear = equal_strings(type, LINEAR_TYPE_NAME);
    bool thin_plate = equal_strings(type, THIN_PLATE_TYPE_NAME);
    bool grid = equal_strings(type, GRID_TYPE_NAME);
    delete_string(type);
    // Frees the previous section's arrays before this section reads new ones into the same
    // pointers.
    if (values_ != nullptr) FREE(values_);
    if (second_values_ != nullptr) FREE(second_values_);
    values_ = second_values_ = nullptr;
    if (linear) return read_linear(result);
    if (thin_plate) return read_thin_plate(result);
    if (grid) return read_grid(result);
    return fail("the transform type is not " LINEAR_TYPE_NAME ", " THIN_PLATE_TYPE_NAME
                " or " GRID_TYPE_NAME);
}

// TRUE when another section follows: the next word starts with the type
// keyword's first letter. Anything else (the end included) is left unread.
bool TransformReader::more_sections() {
    char next;
    // At the end of the stream there are no more sections.
    if (kel_get_nonwhite_character(file_, &next) != OK) return false;
    (void)unget_character(file_, next);
    // Anything that does not start with 'T' ends the reading and is left in the stream for the
    // caller.
    return next == TRANSFORM_TYPE_KEY[0];
}

bool TransformReader::read(General_transform *result) {
    if (!read_header()) return false;
    // Zero-initialised, so a section that fails part way leaves no stray pointers in it.
    General_transform whole{};
    if (!read_section(&whole)) return false;
    // Later sections are applied after the ones before them.
    while (more_sections()) {
        General_transform part{};
        if (!read_section(&part)) {
            // A failed later section also discards every section joined so far.
            delete_general_transform(&whole);
            return false;
        }
        General_transform joined;
        concat_general_transforms(&whole, &part, &joined);
        // Both inputs are deleted once they are joined; whole then takes on the joined record.
        delete_general_transform(&whole);
        delete_general_transform(&part);
        whole = joined;
    }
    *result = whole;
    return true;
}

} // namespace

Status input_transform(FILE *file, const char *filename, General_transform *transform) {
    // Null file or null transform is refused before any reading.
    if (file == nullptr || transform == nullptr) {
        print_error("Error reading transform from %s: no stream or no transform.\n",
                    filename != nullptr ? filename : "stream");
        return ERROR;
    }
    // Read into a local record, so transform is written only on OK and stays untouched on ERROR.
    General_transform result{};
    TransformReader reader(file, filename);
    if (!reader.read(&result)) return ERROR;
    *transform = result;
    return OK;
}
