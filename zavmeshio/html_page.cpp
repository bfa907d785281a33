// The interactive page: one HTML file holding the scene as binary glTF in
// base64, the legend, and the script that draws and turns it (three.js
// included). It opens from disk and loads nothing.

#include <cstdio>

#include "Prog_utils/json_document.h"
#include "gltf_scene.h"
#include "file_writers.h"
#include "text_escapes.h"
#include "view_script.h"
#include "viewer_page.h"

namespace {

// 327680 as "327,680", the same in every locale.
std::string grouped(uint64_t value) {
    // Puts a comma before a digit whenever the digits from it to the end number a multiple of
    // three, skipping the first digit: for "327680" (six digits), k = 3 leaves three digits,
    // giving "327,680".
    std::string digits = std::to_string(value), out;
    for (size_t k = 0; k < digits.size(); ++k) {
        if (k > 0 && (digits.size() - k) % 3 == 0) out.push_back(',');
        out.push_back(digits[k]);
    }
    return out;
}

// Only exactly 1 takes the singular; 0 and every larger count take the plural.
std::string counted(uint64_t n, const char *one, const char *many) {
    return grouped(n) + " " + (n == 1 ? one : many);
}

// "2 objects: 163,842 points, 327,680 triangles, 3 markers".
std::string counts_of(const std::vector<mesh_part_struct> &parts) {
    // A marker adds one to markers and none of its solid's vertices or triangles; every other part
    // adds its vertices to points and its items to segments or triangles by its segments flag.
    uint64_t points = 0, triangles = 0, segments = 0, markers = 0;
    for (const mesh_part_struct &part : parts) {
        if (part.object_type == MARKER) {
            ++markers;
        } else {
            points += part.n_vertices();
            (part.segments ? segments : triangles) += part.n_items();
        }
    }
    // The object count is the number of parts, so objects make_mesh_parts left out are not
    // counted; categories at zero are dropped from the list, which is joined with ", ".
    std::string text = counted(parts.size(), "object", "objects") + ": ";
    std::string list;
    if (points > 0) list += counted(points, "point", "points");
    if (triangles > 0)
        list += (list.empty() ? "" : ", ") + counted(triangles, "triangle", "triangles");
    if (segments > 0)
        list += (list.empty() ? "" : ", ") + counted(segments, "line segment", "line segments");
    if (markers > 0) list += (list.empty() ? "" : ", ") + counted(markers, "marker", "markers");
    return text + list;
}

} // namespace

// Takes the top three bytes as red, green and blue and drops the lowest: 0xFF8000FF gives
// "#ff8000". Eight chars hold '#', six hex digits and the terminator.
std::string css_colour(Colour colour) {
    char text[8];
    snprintf(text, sizeof text, "#%02x%02x%02x", unsigned(colour >> 24) & 0xFF,
             unsigned(colour >> 16) & 0xFF, unsigned(colour >> 8) & 0xFF);
    return text;
}

std::string json_in_script(const json_document &document) {
    // "<" only ever stands inside strings, where "\u003c" reads the same:
    // no text can end the script element or open a comment.
    std::string text = json_line(document), safe;
    safe.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            safe += "\\u003c";
        else
            safe += c;
    }
    return safe;
}

// The pieces go into contents in page order: head with the escaped title, the body, then the view
// script between its tags. The script is borrowed rather than owned, so its bytes must outlive
// contents.
void viewer_page_contents(const std::string &title, Colour background, std::string body,
                          FileContents *contents) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, "
                       "initial-scale=1\">\n<title>";
    append_html_text(&page, title.c_str());
    // The empty data: icon stops the browser from fetching a favicon, so the page opens from disk
    // without loading anything.
    page += "</title>\n<link rel=\"icon\" href=\"data:,\">\n</head>\n<body style=\"background:" +
            css_colour(background) + "\">\n";
    contents->own(std::move(page));
    contents->own(std::move(body));
    contents->own("<script>");
    contents->borrow(tarvex_view_script, tarvex_view_script_size);
    contents->own("</script>\n</body>\n</html>\n");
}

Status html_page_contents(std::vector<mesh_part_struct> *parts, const char *title,
                          Colour background, FileContents *contents, const PageColourBar *bar) {
    // Counted before gltf_file_contents splits per-item colours into vertices of their own, so the
    // legend shows the objects' points rather than the split vertices.
    const std::string counts = counts_of(*parts);
    FileContents scene;
    if (!gltf_file_contents(parts, title, true, &scene)) {
        print_error("Error: the scene is larger than the 4 GiB a page's glTF can hold.\n");
        return ERROR;
    }
    // The glTF got title as given; only the legend and page title fall back to "surface" when it
    // is null or empty.
    const char *name = title != nullptr && title[0] != '\0' ? title : "surface";
    json_document settings;
    settings["background"] = css_colour(background);
    if (bar != nullptr) {
        std::string colours;
        append_base64(&colours, bar->colours, sizeof bar->colours);
        settings["colour_bar"] = {{"colours", colours}, {"range", {bar->low, bar->high}}};
    }

    // Base64 turns every 3 bytes into 4 characters, so a 3,000,000-byte glb needs 4,000,000; the
    // extra 4096 covers the rounding and the markup.
    const std::string glb = scene.joined();
    std::string body;
    body.reserve(glb.size() / 3 * 4 + 4096);
    body = "<div id=\"tarvex-view\"></div>\n<div id=\"tarvex-legend\"><div class=\"tarvex-title\">";
    append_html_text(&body, name);
    body += "</div><div class=\"tarvex-counts\">" + counts +
            "</div></div>\n<script type=\"application/json\" id=\"tarvex-settings\">" +
            json_in_script(settings) +
            "</script>\n<script type=\"application/octet-stream\" id=\"tarvex-scene\">";
    // The base64 alphabet has no '<', so the scene cannot end its script element.
    append_base64(&body, reinterpret_cast<const unsigned char *>(glb.data()), glb.size());
    body += "</script>\n";
    viewer_page_contents(name, background, std::move(body), contents);
    return OK;
}

Status output_surface_page_stream(FILE *file, const char *title, Colour background,
                                  const PageColourBar &bar, int n_objects,
                                  object_struct *objects[]) {
    std::vector<mesh_part_struct> parts = make_mesh_parts(n_objects, objects, TRUE, "HTML page");
    if (parts.empty()) {
        print_error("Error: nothing in the objects can be written to an HTML page.\n");
        return ERROR;
    }
    FileContents contents;
    if (html_page_contents(&parts, title, background, &contents, &bar) != OK) return ERROR;
    // The flush is checked so that a write failing in the stream's buffer is reported here rather
    // than lost.
    if (contents.write(file) && fflush(file) == 0) return OK;
    print_error("Error writing an HTML page.  ");
    print_system_error();
    return ERROR;
}
