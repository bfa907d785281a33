/*
 * Reads volume files with the volume's dimensions in the file's own order. The file's image
 * dimension names are read first and passed as the requested order, with vector dimensions kept.
 * The full read, the started read and the header read all share this setup. The header read only
 * starts an input and then deletes it.
 */
#include "Volume_files/volume_file_order.h"

#include <string>
#include <vector>

#include "Prog_utils/alloc.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"
#include "Volume_files/vorn_input.h"
#include "Volume_files/vorn_output.h"

namespace {

// The names of the file's image dimensions; false after a message when it
// has none a volume can hold.
bool file_dimension_names(const char *filename, std::vector<std::string> *names) {
    int n = 0;
    STRING *list = nullptr;
    if (get_file_dimension_names(filename, &n, &list) != OK) return false;
    for (int d = 0; d < n; ++d) {
        names->emplace_back(list[d] != nullptr ? list[d] : "");
        delete_string(list[d]);
    }
    if (list != nullptr) FREE(list);
    // The count is checked after every string has been freed, so each path releases the list. An
    // image with no dimensions, or with more than MAX_DIMENSIONS, is refused.
    if (names->empty() || names->size() > MAX_DIMENSIONS) {
        print_error("The image of \"%s\" has %d dimensions; a volume has 1 to %d.\n", filename, n,
                    MAX_DIMENSIONS);
        return false;
    }
    return true;
}

// A vector dimension stays a dimension of the volume, not averaged away.
vorn_input_options keeping_vectors() {
    vorn_input_options options;
    set_default_vorn_input_options(&options);
    set_vorn_input_vector_to_scalar_flag(&options, FALSE);
    set_vorn_input_vector_to_colour_flag(&options, FALSE);
    return options;
}

// Each pointer points into a string of names, so names must outlive every use of the result and
// must not change in the meantime; both callers keep it in scope across the call.
std::vector<const char *> pointers(const std::vector<std::string> &names) {
    std::vector<const char *> result;
    for (const auto &name : names)
        result.push_back(name.c_str());
    return result;
}

} // namespace

Status start_volume_input_in_file_order(const char *filename, Volume *volume,
                                        volume_input_struct *input_info) {
    *volume = nullptr;
    std::vector<std::string> names;
    if (!file_dimension_names(filename, &names)) return ERROR;
    auto name_pointers = pointers(names);
    const vorn_input_options options = keeping_vectors();
    return start_volume_input(filename, (int)names.size(), name_pointers.data(), NC_NAT, FALSE, 0.0,
                              0.0, TRUE, volume, &options, input_info);
}

Status input_volume_in_file_order(const char *filename, Volume *volume) {
    *volume = nullptr;
    std::vector<std::string> names;
    if (!file_dimension_names(filename, &names)) return ERROR;
    auto name_pointers = pointers(names);
    const vorn_input_options options = keeping_vectors();
    return input_volume(filename, (int)names.size(), name_pointers.data(), NC_NAT, FALSE, 0.0, 0.0,
                        TRUE, volume, &options);
}

// The volume comes from start_volume_input_in_file_order, so it is null when the file's dimension
// names cannot be used.
Status input_volume_header_in_file_order(const char *filename, Volume *volume) {
    volume_input_struct input;
    if (start_volume_input_in_file_order(filename, volume, &input) != OK) return ERROR;
    // Without a slab read the volume has no voxels; it keeps its geometry.
    delete_volume_input(&input);
    return OK;
}
