#include "ivsnap_context.h"

#include <GL/osmesa.h>

#include <Inventor/C/glue/gl.h>

#include <cstdio>
#include <new>

namespace {

// One context and the colour buffer it draws into.
struct MemoryContext {
    // The Inventor library's window-system glue reads every off-screen
    // context it is handed, ours too, as one of its own pixel-buffer records
    // when it sizes its tiles: 64 bytes in, a flag saying whether the context
    // is a pixel buffer. Leading zero bytes answer no and keep its reads
    // inside this record.
    unsigned char zeroed_for_glue[256] = {};
    OSMesaContext context = nullptr;
    unsigned char *pixels = nullptr;
    unsigned int width = 0;
    unsigned int height = 0;
    // The context of ours that was current before this one was made current.
    MemoryContext *previous = nullptr;
};

std::string failure;
MemoryContext *current = nullptr;

bool bind(MemoryContext *memory) {
    if (memory == nullptr) return OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
    return OSMesaMakeCurrent(memory->context, memory->pixels, GL_UNSIGNED_BYTE, memory->width,
                             memory->height);
}

void *create_context(unsigned int width, unsigned int height) {
    // Depth buffer for hidden surfaces; no stencil or accumulation buffer.
    OSMesaContext context = OSMesaCreateContextExt(OSMESA_RGBA, 24, 0, 0, nullptr);
    if (context == nullptr) {
        failure = "cannot create an off-screen OpenGL context";
        return nullptr;
    }
    size_t bytes = (size_t)width * height * 4;
    unsigned char *pixels = new (std::nothrow) unsigned char[bytes];
    MemoryContext *memory = pixels != nullptr ? new (std::nothrow) MemoryContext() : nullptr;
    if (memory == nullptr) {
        delete[] pixels;
        OSMesaDestroyContext(context);
        char text[100];
        snprintf(text, sizeof(text), "no memory for a %u by %u pixel buffer", width, height);
        failure = text;
        return nullptr;
    }
    memory->context = context;
    memory->pixels = pixels;
    memory->width = width;
    memory->height = height;
    return memory;
}

SbBool make_current(void *data) {
    MemoryContext *memory = static_cast<MemoryContext *>(data);
    if (!bind(memory)) {
        failure = "cannot make the off-screen OpenGL context current";
        return FALSE;
    }
    memory->previous = current;
    current = memory;
    return TRUE;
}

// Without a display every context is one of ours, so the one to go back to
// is known here, buffer and all.
void reinstate_previous(void *data) {
    MemoryContext *memory = static_cast<MemoryContext *>(data);
    bind(memory->previous);
    current = memory->previous;
    memory->previous = nullptr;
}

void destruct(void *data) {
    MemoryContext *memory = static_cast<MemoryContext *>(data);
    // Destroying the current context leaves Mesa pointing at freed state.
    if (OSMesaGetCurrentContext() == memory->context) {
        OSMesaMakeCurrent(nullptr, nullptr, 0, 0, 0);
        current = nullptr;
    }
    OSMesaDestroyContext(memory->context);
    delete[] memory->pixels;
    delete memory;
}

cc_glglue_offscreen_cb_functions memory_context_functions = {create_context, make_current,
                                                             reinstate_previous, destruct};

} // namespace

void use_memory_gl_contexts(void) {
    cc_glglue_context_set_offscreen_cb_functions(&memory_context_functions);
}

const std::string &memory_gl_context_failure(void) {
    return failure;
}

// The Inventor library finds OpenGL functions beyond the first version by
// asking the process for glXGetProcAddress. The window-system library's
// answers dispatch only to contexts of its own, so ours would draw nothing
// through them; the program answers instead, from Mesa's off-screen library.
// The linker exports these two names from the executable.
extern "C" OSMESAproc glXGetProcAddress(const unsigned char *name) {
    return OSMesaGetProcAddress(reinterpret_cast<const char *>(name));
}
extern "C" OSMESAproc glXGetProcAddressARB(const unsigned char *name) {
    return OSMesaGetProcAddress(reinterpret_cast<const char *>(name));
}
