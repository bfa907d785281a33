#ifndef ZAVPICTURE_INPUTS_CAUGHT_MESSAGES_H
#define ZAVPICTURE_INPUTS_CAUGHT_MESSAGES_H

// The libraries' own lines about a file the picture reads, kept to be told
// on the one line of a failure instead of reaching standard error: while a
// CaughtMessages lives, what they write through print_error, the volume
// file library's lines and the failure reasons are kept (CollectedMessages),
// and what they print (progress) is dropped. Scopes nest.

#include <string>

#include <dezava_vo.h>

class CaughtMessages {
  public:
    CaughtMessages() : collected_(true) {}
    CaughtMessages(const CaughtMessages &) = delete;
    CaughtMessages &operator=(const CaughtMessages &) = delete;

    // Why, on one line (the reason given, else the first line that says
    // something, without its labels); after it the destinations are the
    // earlier ones again.
    std::string finish() {
        collected_.finish();
        return collected_.reason();
    }

  private:
    CollectedMessages collected_;
};

#endif
