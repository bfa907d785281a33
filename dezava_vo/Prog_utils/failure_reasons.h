#ifndef DEZAVA_VO_FAILURE_REASONS_H
#define DEZAVA_VO_FAILURE_REASONS_H

// Why a file could not be opened, read or written, said on a line of its
// own after the library's documented message for the failure. A program
// that says each failure on one line of its own sets a reason function:
// every reason then reaches it too, as the name and the bare reason, so the
// program need not pick it out of the library's lines. What is printed does
// not change with the function.

#include "Prog_utils/basic.h"

typedef void (*failure_reason_function)(const char *name, const char *reason);

// Sets the function that receives reasons (null: none); answers the one
// set before.
failure_reason_function set_failure_reason_function(failure_reason_function function);

// Prints "\"name\": reason.\n" through print_error, then hands name and
// reason to the reason function.
void print_failure_reason(const char *name, const char *reason);

// Hands name and reason to the reason function only: for a failure whose
// message already said why.
void tell_failure_reason(const char *name, const char *reason);

#endif
