#ifndef IVSNAP_CAPTURE_H
#define IVSNAP_CAPTURE_H

// Keeping what library code writes to standard error, so that the renderer
// says what went wrong on one line of its own, and keeping the libraries'
// progress lines off standard output, which may carry the picture: a
// StderrCatcher(true) lives around each library call.

#include <string>

#include "tool_messages.h"

// The first line of text that is not blank, without its line break, and
// with a leading "Error:" or similar label as the libraries write it.
std::string first_line(const std::string &text);

#endif
