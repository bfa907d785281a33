#ifndef ZAVMESHIO_VIEWER_PAGE_H
#define ZAVMESHIO_VIEWER_PAGE_H

// The interactive page's frame, for the surface page here and the volume
// page of the picture library: one HTML file that holds its data in
// elements of its body and ends in the viewer's script (three.js
// included), which draws whatever the body holds. It opens from disk and
// loads nothing.

#include <cstdio>
#include <string>

#include <zavpl.h>

#include "Prog_utils/json_document.h"
#include "file_contents.h"

// The page: its title, background colour and body (elements as HTML), then
// the script.
void viewer_page_contents(const std::string &title, Colour background, std::string body,
                          FileContents *contents);

// "#rrggbb" of a colour (its alpha left out).
std::string css_colour(Colour colour);

// The document as the text of a <script type="application/json"> element:
// nothing in it can end the element.
std::string json_in_script(const json_document &document);

// A colour bar beside the surfaces of a page, of the values that coloured
// them: 256 colours (red, green, blue) from its low end to its high end.
struct PageColourBar {
    unsigned char colours[256 * 3] = {};
    double low = 0, high = 1;
};

// The surface page of the objects (as output_mesh_stream writes it) with a
// colour bar, written to the open stream. ERROR after a message when no
// object can be drawn or a byte does not go out.
Status output_surface_page_stream(FILE *file, const char *title, Colour background,
                                  const PageColourBar &bar, int n_objects,
                                  object_struct *objects[]);

#endif
