#ifndef DEZAVA_VO_COLLECTED_MESSAGES_H
#define DEZAVA_VO_COLLECTED_MESSAGES_H

// A program that says each failure on one line of its own collects the
// libraries' messages instead of letting them reach standard error: while a
// CollectedMessages lives, print_error's lines, the volume file library's
// log lines and the failure reasons (failure_reasons.h) are kept, and
// reason() gives the one line to tell. Nothing the libraries print changes
// when no collector lives. Collectors nest: an inner one's end gives the
// outer one its destinations back. The libraries may print from their
// reading threads, so the kept text is shared under a lock.

#include <string>

class CollectedMessages {
  public:
    // With quiet_print, what the libraries print as ordinary output (their
    // progress reports) is dropped too.
    explicit CollectedMessages(bool quiet_print = false);
    ~CollectedMessages();
    CollectedMessages(const CollectedMessages &) = delete;
    CollectedMessages &operator=(const CollectedMessages &) = delete;

    // The destinations from before; what was kept stays readable.
    void finish();

    // print_error's text and the file library's lines, as written.
    std::string text() const;

    // Why, on one line: the first failure reason given; else the first
    // line of print_error's text that says something, without its labels
    // ("Error:", a function's name); else the file library's first line,
    // likewise. Empty when nothing was said.
    std::string reason() const;

  private:
    friend struct collected_messages_access;
    std::string errors_, log_, reason_;
    CollectedMessages *outer_ = nullptr;
    void (*outer_sink_)(const char *) = nullptr;
    void (*outer_reason_)(const char *, const char *) = nullptr;
    bool quiet_print_;
    bool finished_ = false;
};

// A library's line without the labels it starts with: "Error:", "Error ",
// "Warning:", a function's name ("name(): ", "name_with_underscores: "),
// the file library's "(from name): "; and without a closing full stop.
std::string without_labels(const std::string &line);

#endif
