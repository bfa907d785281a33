/*
 * Routes print_error text, the volume library's log lines and failure reasons into the innermost
 * live CollectedMessages, found through a process-wide pointer under a mutex. The constructor
 * links itself in front of the previous collector and installs its own handlers, remembering the
 * old ones. finish restores them in reverse order and relinks the previous collector, so
 * collectors are finished in the reverse order of their creation. reason() then picks one line
 * from what was kept, stripped by without_labels.
 */
#include "Prog_utils/collected_messages.h"

#include <cctype>
#include <mutex>

#include <vorn.h>

#include "Prog_utils/failure_reasons.h"
#include "Prog_utils/messages.h"

namespace {

std::mutex collecting_mutex;
CollectedMessages *collecting = nullptr;

// Swallows ordinary printed output while quiet_print is set.
void drop(const char *) {}

bool is_name_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

// Length of a function name's label at the start of line ("name(): ",
// "name: " for a name with an underscore), 0 when there is none.
size_t function_label_length(const std::string &line) {
    // "read_volume: bad" gives 12 and "open(): x" gives 7. "open: x" gives 0 because a bare name
    // needs an underscore, and a leading digit rules out any label.
    size_t n = 0;
    bool underscore = false;
    while (n < line.size() && is_name_char(line[n])) {
        underscore = underscore || line[n] == '_';
        ++n;
    }
    if (n == 0 || std::isdigit(static_cast<unsigned char>(line[0]))) return 0;
    if (line.compare(n, 3, "():") == 0) return n + 3;
    if (underscore && line.compare(n, 1, ":") == 0) return n + 1;
    return 0;
}

// The first line of text that says something once its labels are gone;
// lines that only name the file library's entry point say nothing.
std::string first_saying(const std::string &text) {
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find("VORN package entry point") != std::string::npos) continue;
        std::string said = without_labels(line);
        if (!said.empty()) return said;
    }
    return "";
}

} // namespace

struct collected_messages_access {
    static void keep_error(const char *message) {
        std::lock_guard<std::mutex> guard(collecting_mutex);
        if (collecting != nullptr) collecting->errors_ += message;
    }
    static void keep_log(const char *message) {
        std::lock_guard<std::mutex> guard(collecting_mutex);
        if (collecting != nullptr) collecting->log_ += message;
    }
    static void keep_reason(const char *, const char *reason) {
        std::lock_guard<std::mutex> guard(collecting_mutex);
        // Only the first reason is kept; later ones are dropped.
        if (collecting != nullptr && collecting->reason_.empty()) collecting->reason_ = reason;
    }
};

CollectedMessages::CollectedMessages(bool quiet_print) : quiet_print_(quiet_print) {
    {
        std::lock_guard<std::mutex> guard(collecting_mutex);
        outer_ = collecting;
        collecting = this;
    }
    push_print_error_function();
    set_print_error_function(collected_messages_access::keep_error);
    if (quiet_print_) {
        push_print_function();
        set_print_function(drop);
    }
    // The previous sink returned here is what finish hands back.
    outer_sink_ = vrlog_set_sink(collected_messages_access::keep_log);
    outer_reason_ = set_failure_reason_function(collected_messages_access::keep_reason);
}

CollectedMessages::~CollectedMessages() {
    finish();
}

void CollectedMessages::finish() {
    if (finished_) return;
    finished_ = true;
    set_failure_reason_function(outer_reason_);
    vrlog_set_sink(outer_sink_);
    if (quiet_print_) pop_print_function();
    pop_print_error_function();
    std::lock_guard<std::mutex> guard(collecting_mutex);
    collecting = outer_;
}

std::string CollectedMessages::text() const {
    std::lock_guard<std::mutex> guard(collecting_mutex);
    // Error text always comes before log text, whatever order the two arrived in.
    return errors_ + log_;
}

std::string CollectedMessages::reason() const {
    std::lock_guard<std::mutex> guard(collecting_mutex);
    if (!reason_.empty()) return reason_;
    std::string said = first_saying(errors_);
    return said.empty() ? first_saying(log_) : said;
}

std::string without_labels(const std::string &text) {
    std::string line = text;
    // Repeats until a pass strips nothing, since labels can stack. For "Error: read_volume(): bad
    // file.", the first pass drops "Error:", the next drops the space and "read_volume(): ", and
    // the final trim removes the full stop, giving "bad file".
    for (bool stripped = true; stripped;) {
        stripped = false;
        size_t first = line.find_first_not_of(" \t\r");
        line.erase(0, first == std::string::npos ? line.size() : first);
        for (const char *label : {"Error:", "error:", "Warning:", "warning:", "Error ", "warning "})
            if (line.compare(0, std::string(label).size(), label) == 0) {
                line.erase(0, std::string(label).size());
                stripped = true;
            }
        if (line.compare(0, 6, "(from ") == 0) {
            // Without a closing "): " the text is left as it is.
            size_t close = line.find("): ");
            if (close != std::string::npos) {
                line.erase(0, close + 3);
                stripped = true;
            }
        }
        if (size_t n = function_label_length(line)) {
            line.erase(0, n);
            stripped = true;
        }
    }
    size_t last = line.find_last_not_of(" \t\r.");
    line.resize(last == std::string::npos ? 0 : last + 1);
    return line;
}
