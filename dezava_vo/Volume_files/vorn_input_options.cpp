// Options of volume file input and their setters.

#include "Volume_files/vorn_input.h"

#include "Prog_utils/messages.h"

// Sets every field: invalid values are promoted and vector data is turned into scalars rather than
// colour. Colour data is looked for along a dimension of size 3, allowing up to 4. The RGBA
// components are taken in order from indices 0, 1, 2 and 3. The user range is 0 to 0.
void set_default_vorn_input_options(vorn_input_options *options) {
    options->promote_invalid_to_zero_flag = TRUE;
    options->convert_vector_to_scalar_flag = TRUE;
    options->convert_vector_to_colour_flag = FALSE;
    options->dimension_size_for_colour_data = 3;
    options->max_dimension_size_for_colour_data = 4;
    for (int i = 0; i < 4; ++i)
        options->rgba_indices[i] = i;
    options->user_real_range[0] = 0.0;
    options->user_real_range[1] = 0.0;
}

void set_vorn_input_promote_invalid_to_zero_flag(vorn_input_options *options, BOOLEAN flag) {
    options->promote_invalid_to_zero_flag = flag;
}

void set_vorn_input_promote_invalid_to_min_flag(vorn_input_options *options, BOOLEAN flag) {
    options->promote_invalid_to_zero_flag = flag;
}

void set_vorn_input_vector_to_scalar_flag(vorn_input_options *options, BOOLEAN flag) {
    options->convert_vector_to_scalar_flag = flag;
}

void set_vorn_input_vector_to_colour_flag(vorn_input_options *options, BOOLEAN flag) {
    options->convert_vector_to_colour_flag = flag;
}

void set_vorn_input_colour_dimension_size(vorn_input_options *options, int size) {
    // A size of 0 or below is refused with a warning, and the size already set is kept.
    if (size > 0) {
        options->dimension_size_for_colour_data = size;
    } else {
        print_error("Warning: set_vorn_input_colour_dimension_size:\n");
        print_error("         illegal size: %d\n", size);
    }
}

void set_vorn_input_colour_max_dimension_size(vorn_input_options *options, int size) {
    if (size > 0) {
        options->max_dimension_size_for_colour_data = size;
    } else {
        print_error("Warning: set_vorn_input_colour_max_dimension_size:\n");
        print_error("         illegal size: %d\n", size);
    }
}

// Exactly four entries are copied, so indices must hold at least four ints; their values are not
// range-checked.
void set_vorn_input_colour_indices(vorn_input_options *options, const int indices[4]) {
    for (int i = 0; i < 4; ++i)
        options->rgba_indices[i] = indices[i];
}

// Stored as given, with no check that minimum is below maximum.
void set_vorn_input_user_real_range(vorn_input_options *options, Real minimum, Real maximum) {
    options->user_real_range[0] = minimum;
    options->user_real_range[1] = maximum;
}
