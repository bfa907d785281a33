/*
 * Converts line sets and markers into Inventor subgraphs. Each becomes a separator whose colour
 * nodes come first, followed by coordinates and an indexed line set for lines, or by a transform
 * and a cube or sphere for a marker.
 */
#include <cstdio>

#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoCube.h>
#include <Inventor/nodes/SoIndexedLineSet.h>
#include <Inventor/nodes/SoSphere.h>
#include <Inventor/nodes/SoTransform.h>

#include "iv_fill.h"
#include "zav_to_iv.h"

SoSeparator *zav_lines_to_iv(const lines_struct *lines) {
    SoSeparator *group = new SoSeparator;
    SoBaseColor *colour = add_color_nodes(group, lines->colour_flag, first_colour(lines->colours));

    // A null point array counts as no points, whatever n_points says.
    int n_points = lines->points != nullptr ? lines->n_points : 0;
    const Colour *vertex_colours =
        has_vertex_colours(lines->colour_flag, lines->colours) ? lines->colours : nullptr;
    SoCoordinate3 *coordinates = new SoCoordinate3;
    // The identity lambda maps each vertex to its own point, in order.
    fill_vertices(
        n_points, [](int v) { return v; }, lines->points, nullptr, vertex_colours, coordinates,
        nullptr, colour);
    group->addChild(coordinates);

    SoIndexedLineSet *line_set = new SoIndexedLineSet;
    fill_index_runs(line_set->coordIndex, lines->n_items, lines->end_indices, lines->indices);
    group->addChild(line_set);
    return group;
}

SoSeparator *zav_marker_to_iv(const marker_struct *marker) {
    SoSeparator *group = new SoSeparator;
    add_color_nodes(group, ONE_COLOUR, marker->colour);

    SoTransform *transform = new SoTransform;
    transform->translation = iv_point(marker->position);
    group->addChild(transform);

    // One size gives all three cube edges or the sphere's radius, so size 2 makes a box 2 wide but
    // a sphere 4 across.
    float size = (float)marker->size;
    switch (marker->type) {
    case BOX_MARKER: {
        SoCube *cube = new SoCube;
        cube->width = size;
        cube->height = size;
        cube->depth = size;
        group->addChild(cube);
        break;
    }
    case SPHERE_MARKER: {
        SoSphere *sphere = new SoSphere;
        sphere->radius = size;
        group->addChild(sphere);
        break;
    }
    // An unknown type still returns the group with its colour and transform, only without a shape.
    default:
        print_error("Cannot handle marker type %d\n", (int)marker->type);
        break;
    }
    return group;
}
