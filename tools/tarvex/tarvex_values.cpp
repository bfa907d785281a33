/*
 * Colours the polygon meshes in a list of objects by one value per point from a GIFTI file, before
 * tarvex converts them. colour_by_values_file collects the meshes in object order, reads the file
 * and checks its point count against their sum. A file with a label table goes to
 * colour_by_labels, which looks up each value as a key. Any other file is cut into one value list
 * per mesh for colour_meshes. Both paths walk the file's values with one running index, so the
 * file must hold the meshes' points in the same object order.
 */
#include "tarvex_values.h"

#include <cmath>
#include <map>
#include <vector>

#include <zavmeshio.h>

#include "surface_program.h"

namespace {

const char *program = "tarvex";
const Colour GREY = 0x808080FFu;

// Well apart for neighbouring keys: hues a golden angle apart.
Colour listed_colour(int key) {
    // Each key moves the hue on by the constant in degrees, wrapped to 0..360 and scaled to six
    // sectors of 60; key 1 gives hue 2.29, so sector 2 with f = 0.29.
    const double hue = std::fmod(double(key) * 137.50776405, 360.0) / 60.0;
    const int sector = int(hue) % 6;
    const double f = hue - std::floor(hue), high = 0.9, low = 0.25;
    const double rising = low + (high - low) * f, falling = high - (high - low) * f;
    // Each row is one sector of a hue wheel, with channels kept between 0.25 and 0.9; for key 1
    // the row {low, high, rising} gives 64, 230, 112, and key 0 gives 230, 64, 64.
    const double rgb[6][3] = {{high, rising, low},  {falling, high, low}, {low, high, rising},
                              {low, falling, high}, {rising, low, high},  {high, low, falling}};
    return make_Colour(int(std::lround(255 * rgb[sector][0])),
                       int(std::lround(255 * rgb[sector][1])),
                       int(std::lround(255 * rgb[sector][2])));
}

bool colour_by_labels(const gifti_file_struct &gifti,
                      const std::vector<polygons_struct *> &meshes) {
    // A label without its own colour gets the listed colour for its key; a key repeated in the
    // table keeps the last label's colour.
    std::map<int, Colour> colours;
    for (const gifti_label_struct &label : gifti.labels)
        colours[label.key] = label.has_colour ? label.colour : listed_colour(label.key);
    size_t at = 0;
    for (polygons_struct *mesh : meshes) {
        Colour *per_point;
        ALLOC(per_point, size_t(mesh->n_points));
        for (int p = 0; p < mesh->n_points; ++p) {
            const double key = gifti.values[at++];
            // Only whole numbers can be keys: a value such as 2.5, or a whole key the table lacks,
            // leaves the point grey.
            const auto found = key == std::floor(key) ? colours.find(int(key)) : colours.end();
            per_point[p] = found != colours.end() ? found->second : GREY;
        }
        // The new array replaces any colours the mesh had, and the flag makes them count per
        // point.
        FREE(mesh->colours);
        mesh->colours = per_point;
        mesh->colour_flag = PER_VERTEX_COLOURS;
    }
    return true;
}

} // namespace

bool colour_by_values_file(const values_request &request, int n_objects, object_struct **objects) {
    std::vector<polygons_struct *> meshes;
    // Summed in 64 bits so it can be compared with the file's point count.
    int64_t n_points = 0;
    for (int i = 0; i < n_objects; ++i)
        if (get_object_type(objects[i]) == POLYGONS) {
            meshes.push_back(get_polygons_ptr(objects[i]));
            n_points += meshes.back()->n_points;
        }
    gifti_file_struct gifti;
    {
        // Scoped so the messages kept while reading end with the read; later failures are reported
        // without them.
        KeptLibraryMessages kept;
        STRING expanded = expand_filename(request.filename);
        const Status status = expanded != nullptr ? input_gifti_file(expanded, &gifti) : ERROR;
        delete_string(expanded);
        if (status != OK) {
            fail(program, std::string("cannot read the values file ") + request.filename, &kept);
            return false;
        }
    }
    if (gifti.n_maps() == 0) {
        fail(program, std::string(request.filename) + " holds no values per point");
        return false;
    }
    // The file must cover every mesh point exactly, since values are handed out in sequence with
    // no check per mesh.
    if (gifti.n_vertices != n_points) {
        fail(program, std::string(request.filename) + " holds values for " +
                          std::to_string(gifti.n_vertices) + " points, the surface has " +
                          std::to_string(n_points));
        return false;
    }
    if (!gifti.labels.empty()) return colour_by_labels(gifti, meshes);
    std::vector<std::vector<Real>> values;
    size_t at = 0;
    for (polygons_struct *mesh : meshes) {
        // Mesh i takes the next n_points values; with meshes of 3 and 5 points, the first takes
        // values 0..2 and the second takes 3..7.
        values.emplace_back(gifti.values.begin() + long(at),
                            gifti.values.begin() + long(at + size_t(mesh->n_points)));
        at += size_t(mesh->n_points);
    }
    std::vector<object_struct *> mesh_objects;
    // Gathered by the same test and in the same order as meshes, so values[i] belongs to
    // mesh_objects[i].
    for (int i = 0; i < n_objects; ++i)
        if (get_object_type(objects[i]) == POLYGONS) mesh_objects.push_back(objects[i]);
    return colour_meshes(program, request.colouring, values, 1, mesh_objects);
}
