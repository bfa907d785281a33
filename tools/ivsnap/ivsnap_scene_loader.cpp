// Loads the scene module from beside the program, or from the library
// folder it is installed in, and hands it the scene.

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include "ivsnap_scene_picture.h"

namespace {

// The folder of the running program.
std::string program_folder(void) {
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof(path) - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string text = path;
    size_t slash = text.find_last_of('/');
    return slash == std::string::npos ? "." : text.substr(0, slash);
}

} // namespace

bool render_scene_file(const SnapOptions &options, RgbImage *picture, SceneAxes *axes,
                       std::string *why) {
    std::string folder = program_folder();
    const std::string places[] = {folder + "/ivsnap_scene.so",
                                  folder + "/" IVSNAP_MODULE_FROM_BIN "/ivsnap_scene.so"};
    // Global, so that the Inventor library, asking the whole process for
    // glXGetProcAddress, finds the module's answer first.
    void *module = nullptr;
    std::string failure;
    for (const std::string &place : places) {
        if (access(place.c_str(), F_OK) != 0) continue;
        module = dlopen(place.c_str(), RTLD_NOW | RTLD_GLOBAL);
        if (module != nullptr) break;
        const char *error = dlerror();
        failure = error != nullptr ? error : place;
    }
    if (module == nullptr) {
        *why = "cannot load the scene renderer" +
               (failure.empty() ? std::string(": no ivsnap_scene.so beside ") + folder
                                : ": " + failure);
        return false;
    }
    auto entry = reinterpret_cast<ivsnap_scene_entry>(dlsym(module, IVSNAP_SCENE_ENTRY));
    if (entry == nullptr) {
        *why = "cannot load the scene renderer: no " IVSNAP_SCENE_ENTRY " in it";
        return false;
    }
    // The module stays loaded: the Inventor library keeps state until exit.
    return entry(&options, picture, axes, why);
}
