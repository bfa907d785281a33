#ifndef ZAVMESHIO_GIFTI_FILES_H
#define ZAVMESHIO_GIFTI_FILES_H

// GIFTI files, read and written through the GIFTI library: a surface
// (".surf.gii": an array of points, intent NIFTI_INTENT_POINTSET, and one of
// triangles, NIFTI_INTENT_TRIANGLE), values per vertex (".func.gii",
// ".shape.gii": one array per map) and labels (".label.gii": an array of
// integer keys and the file's table of names and colours). The points are
// the ones the file stores: the coordinate system the points' array names
// (its two spaces and the matrix between them) is kept beside them and
// written back, never applied.

#include <cstdint>
#include <string>
#include <vector>

#include <zavpl.h>

// The coordinate system of a surface's points.
struct gifti_space_struct {
    std::string data_space;        // "NIFTI_XFORM_TALAIRACH", ...
    std::string transformed_space; // the space the matrix leads to
    double matrix[4][4];           // row by row, as the file writes it
};

// One entry of a label table.
struct gifti_label_struct {
    int key = 0;
    std::string name;
    bool has_colour = false;
    Colour colour = 0xFFFFFFFFu; // the table's red, green, blue and alpha, when it has them
};

struct gifti_file_struct {
    // The surface, when the file holds points and triangles.
    bool has_surface = false;
    std::vector<float> points;  // x, y, z of each point
    std::vector<int> triangles; // three indices per triangle, each within the points
    bool has_space = false;     // the points' array names a coordinate system
    gifti_space_struct space;

    // Every other array, as values per vertex: n_maps() maps of n_vertices
    // values each (an array of n by k values holds k maps).
    int64_t n_vertices = 0;
    std::vector<double> values;       // map after map
    std::vector<std::string> intents; // each map's array's intent: "NIFTI_INTENT_SHAPE", ...
    // The type the maps are stored in ("NIFTI_TYPE_FLOAT32", ...): as read
    // (of the first map), and as written: NIFTI_TYPE_INT32 (the values
    // must be integers within 32 bits), NIFTI_TYPE_FLOAT64, else
    // NIFTI_TYPE_FLOAT32.
    std::string value_type = "NIFTI_TYPE_FLOAT32";
    std::vector<gifti_label_struct> labels; // the file's label table, often empty

    int n_maps() const { return n_vertices > 0 ? int(values.size() / size_t(n_vertices)) : 0; }
};

// Reads the GIFTI file named (expanded, used as it is) whole into *gifti
// (which is reset first): points and triangles only as a pair, one of
// each; every other array of one value per vertex (the surface's points
// when there is a surface), on its first dimension; the label table. An
// array's external data is read from its file beside the GIFTI file.
// Damaged or foreign files are refused, ERROR after one line through
// print_error naming the file and the reason: not XML or not GIFTI, sizes
// the data does not hold, a triangle index outside the points, arrays of
// unequal lengths, a type or encoding we do not read.
Status input_gifti_file(const char *filename, gifti_file_struct *gifti);

// The surface as a new polygons object (white, vertex normals computed
// from the triangles); null when there is no surface.
object_struct *gifti_surface_object(const gifti_file_struct &gifti);

// The polygon meshes and quadrilateral meshes of the objects as one
// surface (their points one after another, polygons cut into fans, a
// quadrilateral mesh's patches into two triangles each) in *gifti, which is
// reset first; objects of other kinds are left out with a note through
// print_error. ERROR, after a message, when none is left.
Status gifti_surface_of_objects(int n_objects, object_struct *objects[], gifti_file_struct *gifti);

// Writes what gifti holds (the surface, with its coordinate system when it
// has one; each map as an array of its own, of intent intents[m] or
// NIFTI_INTENT_NONE; the label table) as a GIFTI file, its arrays
// compressed (GZipBase64Binary). Written under a temporary name and renamed
// into place only once complete: after any failure no file is left and an
// older file of the name is kept as it was. ERROR after one message.
Status output_gifti_file(const char *filename, const gifti_file_struct &gifti);

// TRUE when the file name ends in ".gii" (in either case).
BOOLEAN is_gifti_filename(const char *filename);

#endif
