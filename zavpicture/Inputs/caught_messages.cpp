/*
 * While a CaughtMessages object lives, the libraries' error lines and log lines are appended to
 * its text, and their ordinary prints are dropped. The constructor saves the previous target and
 * log sink and installs its own. finish undoes these steps in reverse order, only once, and
 * returns the text; the destructor calls it. first_line reduces collected text to its first
 * non-blank line, trimmed.
 */
#include "Inputs/caught_messages.h"

#include <mutex>

#include <dezava_vo.h>
#include <vorn.h>

namespace {

// Where lines go while a scope lives; the libraries may print from the
// threads they read on, so it is shared, under a lock.
std::mutex catching_mutex;
// The text of the innermost live scope, or null when none is live; each scope keeps the one before
// it in outer_, so nested scopes hand it back in turn.
std::string *catching = nullptr;

void keep(const char *message) {
    std::lock_guard<std::mutex> guard(catching_mutex);
    // Lines that arrive while no scope is live are discarded.
    if (catching != nullptr) *catching += message;
}

void drop(const char *) {}

} // namespace

CaughtMessages::CaughtMessages() {
    {
        std::lock_guard<std::mutex> guard(catching_mutex);
        outer_ = catching;
        catching = &text_;
    }
    push_print_error_function();
    set_print_error_function(keep);
    push_print_function();
    set_print_function(drop);
    // The previous log sink is kept so that finish can put it back.
    outer_sink_ = vrlog_set_sink(keep);
}

CaughtMessages::~CaughtMessages() {
    finish();
}

std::string CaughtMessages::finish() {
    // The flag stops an explicit finish followed by the destructor from popping the print
    // functions twice.
    if (!finished_) {
        finished_ = true;
        vrlog_set_sink(outer_sink_);
        pop_print_function();
        pop_print_error_function();
        std::lock_guard<std::mutex> guard(catching_mutex);
        catching = outer_;
    }
    return text_;
}

// Skips lines that hold only spaces, tabs or carriage returns: "\n \t\n  disk full \r\nmore" gives
// "disk full"; it gives "" when every line is blank.
std::string first_line(const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        size_t first = line.find_first_not_of(" \t\r");
        if (first != std::string::npos) {
            size_t last = line.find_last_not_of(" \t\r");
            return line.substr(first, last - first + 1);
        }
        start = end + 1;
    }
    return "";
}
