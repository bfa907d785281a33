#ifndef TARVEX_BENCH_VORN_BENCH_DIR_H
#define TARVEX_BENCH_VORN_BENCH_DIR_H

// The directory of a VORN benchmark's files.

#include <cstdlib>
#include <string>

#include <vorn.h>

// Makes a fresh directory named prefix plus a unique suffix under TMPDIR
// (or /tmp) and makes it HOME, with VORN's file options cleared: the files
// written there have plain, contiguous datasets, configured neither by the
// environment nor by a personal file. Ends the program when it cannot.
inline std::string make_vorn_bench_dir(const char *prefix) {
    const char *base = getenv("TMPDIR");
    std::string pattern =
        std::string(base != nullptr && base[0] ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (mkdtemp(&pattern[0]) == nullptr) abort();
    setenv("HOME", pattern.c_str(), 1);
    for (const char *name : {"VORN_COMPRESS", "VORN_CHUNKING", "VORN_FORCE_V2"})
        unsetenv(name);
    return pattern;
}

#endif
