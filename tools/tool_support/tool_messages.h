#ifndef TOOL_MESSAGES_H
#define TOOL_MESSAGES_H

// The programs say what went wrong on one line. The libraries write
// their complaints to standard error themselves (the volume file library
// straight to the stream, the others through print_error), several lines
// for one failure; while a StderrCatcher lives they go to a scratch file
// instead, and the program tells them on the line that ends its own
// message.

#include <string>

#include "ParseArgv.h"

class StderrCatcher {
  public:
    // With quiet_print, what the libraries print as ordinary output (their
    // progress reports) is dropped too.
    explicit StderrCatcher(bool quiet_print);
    ~StderrCatcher();
    StderrCatcher(const StderrCatcher &) = delete;
    StderrCatcher &operator=(const StderrCatcher &) = delete;

    // What was written to standard error since the last take, as written.
    std::string take();
    // The same, after which standard error is the stream it was again.
    std::string finish();

  private:
    void *file_ = nullptr;
    long taken_ = 0;
    int saved_fd_ = -1;
    bool quiet_print_;
    bool finished_ = false;
};

// ParseArgv on the arguments with what it prints caught in *said. Answers
// its result.
int parse_arguments_quietly(int *argc, char *argv[], const ArgvInfo *table, std::string *said);

// Text on one line: line breaks and tabs become blanks, runs of blanks one,
// the ends trimmed.
std::string one_line(const std::string &text);

// "program: what" and ": detail" (on one line) unless detail is empty,
// then a line break, on standard error.
void report_failure(const char *program, const std::string &what, const std::string &detail);

#endif
