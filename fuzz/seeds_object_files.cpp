// Seed corpus of the object file harnesses, written by the object writer.
// Usage: seeds_object_files HARNESS DIR
//
// fuzz_object_memory gets one input per kind and encoding (with the
// compressed sphere form and end indices written as sizes among them) and a
// file that mixes encodings. fuzz_object_file gets whole files whose models
// name files of their own, joined into one input by the part separator.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <zavpl.h>

#include "object_file_parts.h"

namespace {

Point point(double x, double y, double z) {
    Point p;
    fill_Point(p, x, y, z);
    return p;
}

// Two lines are started. The first has points k = 0..3 and the second k = 0..4, each on z = k²/2
// in the plane y = line index.
object_struct *make_lines() {
    object_struct *object = create_object(LINES);
    lines_struct *lines = get_lines_ptr(object);
    initialize_lines(lines, make_rgba_Colour(40, 220, 90, 255));
    lines->line_thickness = 2.5f;
    for (int line = 0; line < 2; ++line) {
        start_new_line(lines);
        for (int k = 0; k <= 3 + line; ++k) {
            Point p = point(k, line, 0.5 * k * k);
            add_point_to_line(lines, &p);
        }
    }
    // Per-item colours take one entry per line, so the array is grown to n_items and the two
    // colours written match the two lines started above.
    lines->colour_flag = PER_ITEM_COLOURS;
    REALLOC(lines->colours, lines->n_items);
    lines->colours[0] = make_rgba_Colour(255, 0, 0, 255);
    lines->colours[1] = make_rgba_Colour(0, 0, 255, 128);
    return object;
}

// A square base with corners 0 to 3 and an apex at corner 4. It is built from the base quad and
// three of the triangular sides.
object_struct *make_polygons() {
    object_struct *object = create_object(POLYGONS);
    polygons_struct *polygons = get_polygons_ptr(object);
    Surfprop surfprop{0.3f, 0.3f, 0.4f, 10.0f, 0.5f};
    initialize_polygons(polygons, make_rgba_Colour(200, 200, 255, 255), &surfprop);
    const double corners[5][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}};
    const std::vector<std::vector<int>> faces = {{0, 1, 2, 3}, {0, 1, 4}, {1, 2, 4}, {2, 3, 4}};
    for (const auto &face : faces) {
        start_new_polygon(polygons);
        for (int v : face) {
            Point p = point(corners[v][0], corners[v][1], corners[v][2]);
            add_point_to_polygon(polygons, &p, nullptr);
        }
    }
    // Normals are computed only after every face is added, so they cover all points.
    compute_polygon_normals(polygons);
    polygons->colour_flag = PER_VERTEX_COLOURS;
    // Per-vertex colours take one entry per point. The components stay within 0 to 255 while v is
    // at most 25.
    REALLOC(polygons->colours, polygons->n_points);
    for (int v = 0; v < polygons->n_points; ++v)
        polygons->colours[v] = make_rgba_Colour(v * 10, 255 - v * 10, 7 * v, 255);
    return object;
}

// Callers pass 20 for the plain sphere and 80 for the one written while compressed polygons are
// enabled.
object_struct *make_sphere(int n_triangles) {
    object_struct *object = create_object(POLYGONS);
    polygons_struct *sphere = get_polygons_ptr(object);
    Point centre = point(0, 0, 0);
    create_tetrahedral_sphere(&centre, 2.0, 3.0, 4.0, n_triangles, sphere);
    compute_polygon_normals(sphere);
    return object;
}

// A 3 by 4 grid where i steps along x and j is an angle in radians on a unit circle in the y-z
// plane. Each normal points straight out from the x axis. n_closed marks the j direction as
// wrapping round; m_closed leaves the i direction open.
object_struct *make_quadmesh() {
    const int m = 3, n = 4;
    object_struct *object = create_object(QUADMESH);
    quadmesh_struct *quadmesh = get_quadmesh_ptr(object);
    initialize_quadmesh(quadmesh, make_rgba_Colour(230, 180, 40, 255), nullptr, m, n);
    quadmesh->m_closed = FALSE;
    quadmesh->n_closed = TRUE;
    for (int i = 0; i < m; ++i) {
        for (int j = 0; j < n; ++j) {
            Point p = point(i, cos(j), sin(j));
            Vector normal;
            fill_Vector(normal, 0, cos(j), sin(j));
            set_quadmesh_point(quadmesh, i, j, &p, &normal);
        }
    }
    return object;
}

object_struct *make_marker() {
    object_struct *object = create_object(MARKER);
    marker_struct *marker = get_marker_ptr(object);
    initialize_marker(marker, SPHERE_MARKER, make_rgba_Colour(255, 60, 60, 255));
    marker->position = point(1.5, -2, 30);
    marker->size = 2.0;
    marker->structure_id = 7;
    marker->patient_id = 3;
    // The label holds embedded double quotes.
    replace_string(&marker->label, create_string("apex \"left\""));
    return object;
}

object_struct *make_text() {
    object_struct *object = create_object(TEXT);
    text_struct *text = get_text_ptr(object);
    Point origin = point(-1, 2, 3);
    initialize_text(text, &origin, make_rgba_Colour(255, 255, 255, 255), SIZED_FONT, 12.0);
    replace_string(&text->string, create_string("Talairach 12"));
    return object;
}

// The 3 by 2 image has six pixels, and every value written fits its type: at most 40·5 = 200 for 8
// bits and 9000·5 = 45000 for 16 bits.
object_struct *make_pixels(Pixel_types type) {
    object_struct *object = create_object(PIXELS);
    pixels_struct *pixels = get_pixels_ptr(object);
    const int x_size = 3, y_size = 2;
    initialize_pixels(pixels, 0, 0, x_size, y_size, 1.0, 1.0, type);
    for (int i = 0; i < x_size * y_size; ++i) {
        if (type == COLOUR_INDEX_8BIT_PIXEL)
            pixels->data.pixels_8bit_colour_index[i] = (unsigned char)(40 * i);
        else if (type == COLOUR_INDEX_16BIT_PIXEL)
            pixels->data.pixels_16bit_colour_index[i] = (unsigned short)(9000 * i);
        else
            pixels->data.pixels_rgb[i] = make_rgba_Colour(40 * i, 255 - 40 * i, 3 * i, 255);
    }
    return object;
}

// The model holds only a filename. In the whole-file seeds, joined() decides which part that name
// refers to.
object_struct *make_model(const char *filename) {
    object_struct *object = create_object(MODEL);
    initialize_model(get_model_ptr(object));
    replace_string(&get_model_ptr(object)->filename, create_string(filename));
    return object;
}

// The bytes the object writer makes of the objects, each in its encoding.
std::string written(const std::vector<std::pair<object_struct *, File_formats>> &objects) {
    // Every object goes to one growing memory stream in its own encoding, so mixed.obj gets ASCII
    // and binary records back to back.
    char *buffer = nullptr;
    size_t size = 0;
    FILE *stream = open_memstream(&buffer, &size);
    if (stream == nullptr) {
        perror("open_memstream");
        exit(1);
    }
    for (const auto &object : objects) {
        if (output_object(stream, object.second, object.first) != OK) {
            fprintf(stderr, "the object writer failed\n");
            exit(1);
        }
    }
    // buffer and size are valid only after fclose, so the copy into bytes must come after it.
    fclose(stream);
    std::string bytes(buffer, size);
    free(buffer);
    // The objects are deleted here, so callers hand over the objects they create and must not use
    // them afterwards.
    for (const auto &object : objects)
        delete_object(object.first);
    return bytes;
}

std::string written(object_struct *object, File_formats format) {
    return written({{object, format}});
}

// Exits on a failed open, a short write or a failed close. The || chain stops before fwrite and
// fclose when fopen returns null.
void save(const std::string &dir, const std::string &name, const std::string &bytes) {
    std::string path = dir + "/" + name;
    FILE *file = fopen(path.c_str(), "wb");
    if (file == nullptr || fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
        fclose(file) != 0) {
        perror(path.c_str());
        exit(1);
    }
}

// Both seed sets loop over these two encodings, naming outputs such as lines-ascii.obj and
// lines-binary.obj.
const struct {
    File_formats format;
    const char *name;
} encodings[] = {{ASCII_FORMAT, "ascii"}, {BINARY_FORMAT, "binary"}};

void single_objects(const std::string &dir) {
    for (const auto &encoding : encodings) {
        const std::string suffix = std::string("-") + encoding.name + ".obj";
        File_formats format = encoding.format;
        save(dir, "lines" + suffix, written(make_lines(), format));
        save(dir, "polygons" + suffix, written(make_polygons(), format));
        save(dir, "quadmesh" + suffix, written(make_quadmesh(), format));
        save(dir, "marker" + suffix, written(make_marker(), format));
        save(dir, "text" + suffix, written(make_text(), format));
        save(dir, "pixels8" + suffix, written(make_pixels(COLOUR_INDEX_8BIT_PIXEL), format));
        save(dir, "pixels16" + suffix, written(make_pixels(COLOUR_INDEX_16BIT_PIXEL), format));
        save(dir, "pixelsrgb" + suffix, written(make_pixels(RGB_PIXEL), format));
        save(dir, "model" + suffix, written(make_model("sub.obj"), format));
        save(dir, "sphere20" + suffix, written(make_sphere(20), format));

        // The flag is global, so it is set only around the 80-triangle sphere and cleared before
        // the next write.
        set_use_compressed_polygons_flag(TRUE);
        save(dir, "sphere80-compressed" + suffix, written(make_sphere(80), format));
        set_use_compressed_polygons_flag(FALSE);

        // NEW_OBJ_FORMAT is set only for these two writes and removed before the next encoding's
        // pass, so every other seed is written without it.
        setenv("NEW_OBJ_FORMAT", "1", 1);
        save(dir, "lines-sizes" + suffix, written(make_lines(), format));
        save(dir, "polygons-sizes" + suffix, written(make_polygons(), format));
        unsetenv("NEW_OBJ_FORMAT");
    }
    // Written once, after the loop, with six objects of alternating encodings in one file.
    save(dir, "mixed.obj",
         written({{make_polygons(), ASCII_FORMAT},
                  {make_marker(), BINARY_FORMAT},
                  {make_text(), ASCII_FORMAT},
                  {make_pixels(RGB_PIXEL), BINARY_FORMAT},
                  {make_lines(), BINARY_FORMAT},
                  {make_quadmesh(), ASCII_FORMAT}}));
}

// Parts of one input: part i is the file i.obj of the harness's directory.
std::string joined(const std::vector<std::string> &parts) {
    // A separator goes only between parts, so three parts give p0 SEP p1 SEP p2, and a single part
    // is written unchanged.
    std::string input;
    for (size_t i = 0; i < parts.size(); ++i)
        input += (i > 0 ? std::string(OBJECT_FILE_PART_SEPARATOR) : std::string()) + parts[i];
    return input;
}

// Uses the same file names as single_objects; main runs only one of the two per invocation.
void whole_files(const std::string &dir) {
    for (const auto &encoding : encodings) {
        const std::string suffix = std::string("-") + encoding.name + ".obj";
        // In the model seed, part 0 names 1.obj and part 1 names 2 without a suffix, while part 2
        // is plain lines. In the cycle seed, parts 0 and 1 name each other.
        File_formats format = encoding.format;
        // A model, its sub-file named with and without the default suffix.
        save(dir, "model" + suffix,
             joined({written({{make_polygons(), format}, {make_model("1.obj"), format}}),
                     written({{make_marker(), format}, {make_model("2"), format}}),
                     written(make_lines(), format)}));
        // Every kind in one file with a model among them.
        save(dir, "kinds" + suffix,
             joined({written({{make_lines(), format},
                              {make_quadmesh(), format},
                              {make_model("1.obj"), format},
                              {make_text(), format},
                              {make_pixels(COLOUR_INDEX_8BIT_PIXEL), format},
                              {make_sphere(20), format}}),
                     written(make_pixels(RGB_PIXEL), format)}));
        // Models that name each other, and a model naming a file that is
        // not there.
        save(dir, "cycle" + suffix,
             joined({written(make_model("1.obj"), format), written(make_model("0.obj"), format)}));
        // This seed has one part and no separator, so the only part is 0.obj and the name none.obj
        // matches none.
        save(dir, "missing" + suffix, written(make_model("none.obj"), format));
    }
}

} // namespace

int main(int argc, char **argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: %s HARNESS DIR\n", argv[0]);
        return 1;
    }
    std::string harness = argv[1], dir = argv[2];
    // Any harness name other than fuzz_object_file gets the single-object seeds.
    if (harness == "fuzz_object_file")
        whole_files(dir);
    else
        single_objects(dir);
    return 0;
}
