/*
 * Installs handlers for the Inventor library's read and debug errors. Each message is flattened to
 * one line; only the first read error is kept, minus anything up to "read error: ", until
 * take_inventor_read_error swaps it out and leaves it empty. Debug messages are printed at once,
 * except those mentioning glxglue_.
 */
#include "ivsnap_messages.h"

#include <cstdio>
#include <cstring>

#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>

namespace {

std::string first_read_error;

// Line breaks and runs of blanks and tabs become single blanks.
std::string one_line(const char *text) {
    std::string line;
    for (const char *c = text; *c != '\0'; ++c) {
        bool blank = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
        if (!blank)
            line += *c;
        else if (!line.empty() && line.back() != ' ')
            line += ' ';
    }
    // A final line break leaves one trailing blank, removed here: "a\n  b\n" becomes "a b".
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

void keep_read_error(const SoError *error, void *) {
    // Later read errors are dropped until the kept one is taken.
    if (!first_read_error.empty()) return;
    std::string text = one_line(error->getDebugString().getString());
    const char prefix[] = "read error: ";
    size_t at = text.find(prefix);
    first_read_error = at != std::string::npos ? text.substr(at + strlen(prefix)) : text;
}

void print_debug_message(const SoError *error, void *) {
    std::string text = one_line(error->getDebugString().getString());
    if (text.find("glxglue_") != std::string::npos) return;
    fprintf(stderr, "ivsnap: %s\n", text.c_str());
}

} // namespace

void route_inventor_messages(void) {
    SoReadError::setHandlerCallback(keep_read_error, nullptr);
    SoDebugError::setHandlerCallback(print_debug_message, nullptr);
}

std::string take_inventor_read_error(void) {
    std::string error;
    error.swap(first_read_error);
    return error;
}
