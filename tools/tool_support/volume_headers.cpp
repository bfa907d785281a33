/*
 * Reads a volume file's header or its whole contents. It first asks for the file's own dimension
 * names and passes them back, in that order, to the volume input. file_names fetches and checks
 * the names, and pointers gives the C strings the library takes. Those strings point into names,
 * which must outlive the read calls.
 */
#include "volume_headers.h"

#include <vector>

namespace {

// The names of the file's image dimensions; false when it has none we can
// read.
bool file_names(const std::string &path, std::vector<std::string> *names) {
    int n = 0;
    STRING *list = nullptr;
    if (get_file_dimension_names(path.c_str(), &n, &list) != OK) return false;
    for (int d = 0; d < n; ++d) {
        names->emplace_back(list[d] != nullptr ? list[d] : "");
        // Each name is copied, then the library's string and, after the loop, its list are
        // released.
        delete_string(list[d]);
    }
    FREE(list);
    // Zero dimensions, or more than MAX_DIMENSIONS, are refused with a message.
    if (names->empty() || names->size() > MAX_DIMENSIONS) {
        print_error("The image of \"%s\" has %d dimensions; volumes have 1 to %d.\n", path.c_str(),
                    n, MAX_DIMENSIONS);
        return false;
    }
    return true;
}

std::vector<const char *> pointers(const std::vector<std::string> &names) {
    std::vector<const char *> result;
    for (const auto &name : names)
        result.push_back(name.c_str());
    return result;
}

} // namespace

Volume read_volume_header(const std::string &path, volume_input_struct *input) {
    std::vector<std::string> names;
    if (!file_names(path, &names)) return nullptr;
    auto name_pointers = pointers(names);
    Volume volume = nullptr;
    volume_input_struct own;
    volume_input_struct *info = input != nullptr ? input : &own;
    // On failure null is returned; on success a caller's input stays open for it to inspect and
    // delete, while the function's own input is deleted just below.
    if (start_volume_input(path.c_str(), (int)names.size(), name_pointers.data(), NC_NAT, FALSE,
                           0.0, 0.0, TRUE, &volume, nullptr, info) != OK)
        return nullptr;
    // Without a slab read the volume has no voxels; it keeps its geometry.
    if (input == nullptr) delete_volume_input(&own);
    return volume;
}

Volume read_whole_volume(const std::string &path) {
    std::vector<std::string> names;
    if (!file_names(path, &names)) return nullptr;
    auto name_pointers = pointers(names);
    Volume volume = nullptr;
    if (input_volume(path.c_str(), (int)names.size(), name_pointers.data(), NC_NAT, FALSE, 0.0,
                     0.0, TRUE, &volume, nullptr) != OK)
        return nullptr;
    return volume;
}
