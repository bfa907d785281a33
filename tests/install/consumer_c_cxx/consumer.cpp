// A program outside the project, built against an installed tree: calls into
// the utility library and the volume file library.
#include <cstdio>

#include <dezava_vo.h>
#include <vorn.h>
#include <zavpl.h>

int main() {
    STRING joined = concat_strings("installed ", "tree");
    bool ok = equal_strings(joined, "installed tree");
    // The graphics library's colour names come from the installed tree too.
    ok = ok && convert_string_to_colour("red") == make_rgba_Colour(255, 0, 0, 255);
    print("%s\n", joined);
    delete_string(joined);
    return ok ? 0 : 1;
}
