// Marks the voxels a sphere's surface passes through in a label volume and
// writes the labels.
#include <cstdio>

#include <zavpl.h>

// The number of voxels of a 3-D volume holding label.
static int count_label(Volume volume, int label) {
    int sizes[MAX_DIMENSIONS], count = 0;
    get_volume_sizes(volume, sizes);
    for (int i = 0; i < sizes[0]; ++i)
        for (int j = 0; j < sizes[1]; ++j)
            for (int k = 0; k < sizes[2]; ++k)
                if (get_volume_voxel_value(volume, i, j, k, 0, 0) == label) ++count;
    return count;
}

int main() {
    // Labels: unsigned bytes, 17 voxels along each axis, 1 mm apart, voxel
    // (8, 8, 8) at the world origin.
    Volume labels = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0);
    int sizes[] = {17, 17, 17};
    set_volume_sizes(labels, sizes);
    Real starts[] = {-8.0, -8.0, -8.0};
    set_volume_starts(labels, starts);
    if (alloc_volume_data(labels) != OK) return 1;
    set_volume_real_range(labels, 0.0, 255.0); // labels read back as themselves
    // New voxels hold whatever the memory held: start from 0.
    for (int z = 0; z < 17; ++z)
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 17; ++x)
                set_volume_voxel_value(labels, z, y, x, 0, 0, 0.0);

    // A sphere of radius 6 mm around the origin.
    object_struct *sphere = create_object(POLYGONS);
    Point centre;
    fill_Point(centre, 0.0, 0.0, 0.0);
    create_tetrahedral_sphere(&centre, 6.0, 6.0, 6.0, 512, get_polygons_ptr(sphere));

    // The first volume places the object in the voxel grid; the second gets
    // the label (here both are the same volume). Voxels whose centre lies
    // within 0.5 mm of the surface get label 1.
    scan_object_to_volume(sphere, labels, labels, 1, 0.5);
    delete_object(sphere);

    int n_marked = count_label(labels, 1);
    // Voxel indices are z, y, x: the origin, and world (6, 0, 0) on the surface.
    Real at_centre = get_volume_voxel_value(labels, 8, 8, 8, 0, 0);
    Real on_surface = get_volume_voxel_value(labels, 8, 8, 14, 0, 0);
    printf("%d voxels marked; at the centre %g, at (6, 0, 0) %g\n", n_marked, at_centre,
           on_surface);

    Status written = output_volume("sphere_labels.vrn", NC_NAT, FALSE, 0.0, 0.0, labels,
                                   "scan_surface\n", nullptr);
    delete_volume(labels);

    Volume back = nullptr;
    if (written != OK || input_volume("sphere_labels.vrn", 3, nullptr, NC_NAT, FALSE, 0.0, 0.0,
                                      TRUE, &back, nullptr) != OK)
        return 1;
    int n_read = count_label(back, 1);
    printf("sphere_labels.vrn holds %d voxels of label 1\n", n_read);
    delete_volume(back);
    return n_marked > 0 && n_read == n_marked && at_centre == 0.0 && on_surface == 1.0 ? 0 : 1;
}
