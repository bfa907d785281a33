#include "gifti_library.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <locale.h>

namespace {

// Notes the library prints about files that read well.
const char *const PASSED_OVER[] = {
    "num_dim violation",        // a last dimension of size 1, as other tools write
    "has coordsys with intent", // a coordinate system on an array that is not points
    "pushed invalid element",   // an element GIFTI does not define, skipped
    // External data it looks for beside the working folder, not the file:
    // we read it ourselves, from the right place.
    "ext read:",
    "ext_read:",
};

bool passed_over(const std::string &line) {
    for (const char *note : PASSED_OVER)
        if (line.find(note) != std::string::npos) return true;
    return false;
}

} // namespace

GiftiLibraryCall::GiftiLibraryCall() {
    fflush(stdout);
    fflush(stderr);
    kept_ = open_memstream(&text_, &size_);
    if (kept_ != nullptr) {
        // The library prints to the streams these names hold when it prints.
        saved_err_ = stderr;
        saved_out_ = stdout;
        stderr = kept_;
        stdout = kept_;
    }
    locale_t c_numbers = newlocale(LC_NUMERIC_MASK, "C", locale_t(0));
    if (c_numbers != locale_t(0)) {
        c_numbers_ = c_numbers;
        saved_locale_ = uselocale(c_numbers);
    }
}

GiftiLibraryCall::~GiftiLibraryCall() {
    restore();
    free(text_);
}

void GiftiLibraryCall::restore() {
    if (restored_) return;
    restored_ = true;
    if (kept_ != nullptr) {
        stderr = saved_err_;
        stdout = saved_out_;
        fclose(kept_); // text_ and size_ now hold everything printed
        kept_ = nullptr;
    }
    if (c_numbers_ != nullptr) {
        uselocale(locale_t(saved_locale_));
        freelocale(locale_t(c_numbers_));
        c_numbers_ = nullptr;
    }
}

std::string GiftiLibraryCall::failure() {
    restore();
    const std::string text = text_ != nullptr ? std::string(text_, size_) : std::string();
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        const size_t first = line.find_first_not_of("* \t");
        const size_t last = line.find_last_not_of(" \t.\r");
        if (first == std::string::npos || last < first) continue;
        line = line.substr(first, last - first + 1);
        if (!passed_over(line)) return line;
    }
    return "";
}
