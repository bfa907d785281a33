#ifndef IVSNAP_MESSAGES_H
#define IVSNAP_MESSAGES_H

// The Inventor library's own messages, kept to what a user of the renderer
// can act on. Call after SoDB::init.

#include <string>

// Read errors are kept for the caller, not printed; debug messages go to
// standard error one line each, except those about the window-system glue,
// which has nothing to do when every context is off screen.
void route_inventor_messages(void);

// The first read error since the last call, on one line ("" when none).
std::string take_inventor_read_error(void);

#endif
