#ifndef IVSNAP_CAPTURE_H
#define IVSNAP_CAPTURE_H

// Keeping what library code writes to standard error, so that the renderer
// says what went wrong on one line of its own, and keeping the libraries'
// progress lines off standard output, which may carry the picture.

#include <string>

// Standard error (the stream and the descriptor) goes to a temporary file
// from construction until finish, or the end of the scope; the libraries'
// print output is dropped for as long.
class QuietLibraries {
  public:
    QuietLibraries();
    ~QuietLibraries();
    QuietLibraries(const QuietLibraries &) = delete;
    QuietLibraries &operator=(const QuietLibraries &) = delete;

    // Restores standard error and answers what was written to it.
    std::string finish();

  private:
    int saved_fd_ = -1;
    void *file_ = nullptr;
    bool finished_ = false;
};

// The first line of text that is not blank, without its line break, and
// with a leading "Error:" or similar label as the libraries write it.
std::string first_line(const std::string &text);

#endif
