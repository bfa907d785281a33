#ifndef ZAVMESHIO_MESH_READERS_H
#define ZAVMESHIO_MESH_READERS_H

// Surfaces from the files of other tools, as polygon meshes. Damaged or
// foreign files are refused with one line through print_error naming the
// file and the reason; they never crash the reader, and nothing is sized
// from a count the file states before the data is there.

#include <cstdio>

#include <zavpl.h>

// STL corners closer than this times the diagonal of their bounding box are
// taken for one point.
#define STL_MERGE_TOLERANCE 1e-6

// Reads a PLY file (ASCII, or binary of either byte order) from file into
// *polygons (uninitialised): the vertex element's x, y, z, and nx, ny, nz
// when all three are there (else normals are computed), colours from red,
// green, blue (and alpha) of the vertices, else of the faces; the face
// element's vertex_indices (or vertex_index) lists. Faces of fewer than 3
// vertices are left out, with a note. name is used in messages. On ERROR
// *polygons is left untouched.
Status input_ply(FILE *file, const char *name, polygons_struct *polygons);

// Reads an STL file, binary (told by its size fitting its triangle count) or
// ASCII (beginning "solid"), into *polygons (uninitialised): each facet a
// polygon, corners closer than merge_tolerance times the diagonal of their
// bounding box merged into one point, facets left without area by the merge
// left out (with a note), vertex normals computed, colour white. On ERROR
// *polygons is left untouched.
Status input_stl(FILE *file, const char *name, Real merge_tolerance, polygons_struct *polygons);

// Reads the PLY (".ply"), STL (".stl") or GIFTI (".gii") file named,
// chosen by its suffix (PLY and STL also under a compression suffix, which
// open_file undoes), into a new polygons object, with the default merge
// tolerance for STL; a GIFTI file's surface as gifti_surface_object makes
// it. *object is null after a failure.
Status input_mesh_file(const char *filename, object_struct **object);

// The surfaces of a file of any kind a program takes a surface from: a PLY
// or STL file by its suffix, a GIFTI file by its suffix or its contents
// (each one polygons object, as input_mesh_file reads it), any other file
// as a graphics object file, all its objects. The list is empty on entry
// (count 0, null array) and again after a failure, which the readers have
// said.
Status input_surface_file(const char *filename, int *n_objects, object_struct ***objects);

#endif
