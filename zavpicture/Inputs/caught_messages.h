#ifndef ZAVPICTURE_INPUTS_CAUGHT_MESSAGES_H
#define ZAVPICTURE_INPUTS_CAUGHT_MESSAGES_H

// The libraries' own lines about a file the picture reads, kept to be told
// on the one line of a failure instead of reaching standard error: while a
// CaughtMessages lives, what they write through print_error and the volume
// file library's lines are kept, and what they print (progress) is
// dropped. Scopes nest; the outer one gets its destinations back at the
// end of the inner one.

#include <string>

class CaughtMessages {
  public:
    CaughtMessages();
    ~CaughtMessages();
    CaughtMessages(const CaughtMessages &) = delete;
    CaughtMessages &operator=(const CaughtMessages &) = delete;

    // What was kept; after it the destinations are the earlier ones again.
    std::string finish();

  private:
    std::string text_;
    std::string *outer_ = nullptr;
    void (*outer_sink_)(const char *) = nullptr;
    bool finished_ = false;
};

// The first line of text that is not blank, without its line break, and
// with a leading "Error:" or similar label as the libraries write it.
std::string first_line(const std::string &text);

#endif
