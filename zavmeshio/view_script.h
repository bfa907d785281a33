#ifndef ZAVMESHIO_VIEW_SCRIPT_H
#define ZAVMESHIO_VIEW_SCRIPT_H

// The page's script with three.js, bundled from web/ and committed as
// web/dist/tarvex-view.js; the build compiles it in (embed_script.cmake).

#include <cstddef>

extern const char tarvex_view_script[];
extern const size_t tarvex_view_script_size;

#endif
