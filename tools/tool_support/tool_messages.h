#ifndef TOOL_MESSAGES_H
#define TOOL_MESSAGES_H

// The programs say what went wrong on one line. The libraries write
// their complaints to standard error themselves, several lines for one
// failure (the volume file library's log, the documented message, the
// reason); while a StderrCatcher lives they are collected instead
// (CollectedMessages), as is whatever other libraries write to the stream,
// and the program tells the reason on the line that ends its own message.

#include <memory>
#include <string>

#include <dezava_vo.h>

#include "ParseArgv.h"

class StderrCatcher {
  public:
    // With quiet_print, what the libraries print as ordinary output (their
    // progress reports) is dropped too.
    explicit StderrCatcher(bool quiet_print);
    ~StderrCatcher();
    StderrCatcher(const StderrCatcher &) = delete;
    StderrCatcher &operator=(const StderrCatcher &) = delete;

    // Why, on one line (CollectedMessages::reason, else the first line
    // written straight to standard error); after it standard error is the
    // stream it was again.
    std::string finish();
    // Everything written meanwhile, as written: for a parser's own lines.
    std::string finish_as_written();

  private:
    std::string stream_text();
    void restore();

    void *file_ = nullptr;
    int saved_fd_ = -1;
    bool finished_ = false;
    std::string reason_, written_;
    std::unique_ptr<CollectedMessages> collected_;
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
