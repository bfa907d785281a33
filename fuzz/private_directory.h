#ifndef TARVEX_FUZZ_PRIVATE_DIRECTORY_H
#define TARVEX_FUZZ_PRIVATE_DIRECTORY_H

// A directory of the harness's own under TMPDIR (or /tmp), made on first use
// and removed at exit; it is also the process's HOME, so that nothing the
// libraries look up in a home directory comes from the user's. The harness
// removes what it writes there after every input.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzz_support {

inline std::string &private_directory_name() {
    static std::string name;
    return name;
}

inline void remove_private_directory() {
    rmdir(private_directory_name().c_str());
}

inline const std::string &private_directory() {
    static bool made = [] {
        const char *base = getenv("TMPDIR");
        std::string pattern =
            std::string(base != nullptr && base[0] ? base : "/tmp") + "/tarvex-fuzz-XXXXXX";
        if (mkdtemp(&pattern[0]) == nullptr) {
            perror("mkdtemp");
            abort();
        }
        private_directory_name() = pattern;
        atexit(remove_private_directory);
        setenv("HOME", pattern.c_str(), 1);
        return true;
    }();
    (void)made;
    return private_directory_name();
}

} // namespace fuzz_support

#endif
