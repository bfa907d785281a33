#ifndef ZAVMESHIO_FILE_WRITERS_H
#define ZAVMESHIO_FILE_WRITERS_H

// The contents of each kind of file, made from the mesh parts before
// anything is opened, so that a failure leaves no file behind (glTF's is in
// gltf_scene.h). Each may change the parts (colours spread or split to the
// vertices), and may borrow their arrays: the parts must outlive the
// contents. A failure writes its reason through print_error and returns
// ERROR.

#include <vector>

#include <zavpl.h>

#include "file_contents.h"
#include "mesh_parts.h"

Status ply_file_contents(std::vector<mesh_part_struct> *parts, bool binary, const char *source_name,
                         FileContents *contents);

Status stl_file_contents(std::vector<mesh_part_struct> *parts, FileContents *contents);

// A GIFTI file of one surface: the parts' points one after another and
// their triangles (gifti_files.h).
Status gifti_file_contents(const std::vector<mesh_part_struct> &parts, FileContents *contents);

// The parts as one surface in *gifti (reset first); ERROR after a message
// when they hold no triangles.
struct gifti_file_struct;
Status gifti_surface_of_parts(const std::vector<mesh_part_struct> &parts, gifti_file_struct *gifti);

struct PageColourBar;

// The interactive page; its legend counts the objects the parts came from,
// and shows the colour bar when one is given.
Status html_page_contents(std::vector<mesh_part_struct> *parts, const char *title,
                          Colour background, FileContents *contents,
                          const PageColourBar *bar = nullptr);

#endif
