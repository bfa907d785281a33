#ifndef IVSNAP_CONTEXT_H
#define IVSNAP_CONTEXT_H

// Off-screen OpenGL contexts of our own, in main memory through Mesa's
// off-screen library, handed to the Inventor library's off-screen renderer
// so that rendering needs no display and no X server.

#include <string>

// Makes the Inventor library create every off-screen context through ours.
// Call before the first render.
void use_memory_gl_contexts(void);

// Why the last context could not be made, or "" when none failed.
const std::string &memory_gl_context_failure(void);

#endif
