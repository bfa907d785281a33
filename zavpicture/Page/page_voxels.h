#ifndef ZAVPICTURE_PAGE_PAGE_VOXELS_H
#define ZAVPICTURE_PAGE_PAGE_VOXELS_H

// A volume's voxels as the volume page holds them: in the volume's own
// storage type and order (the last dimension fastest), every step-th voxel
// along each dimension, made smaller for the page and still exact:
// whole-number voxels as differences along the last dimension (wrapping in
// their width), then the bytes of each rank gathered (all first bytes, then
// all second bytes, ...), then deflated (zlib). The page undoes each step.

#include <cstdint>
#include <string>

#include <dezava_vo.h>

// Voxels of a 3-D volume at most, unless stepped over.
constexpr int64_t PAGE_VOXEL_LIMIT = int64_t(1) << 25;

// The smallest whole step along every dimension that leaves at most limit
// voxels of a volume of these sizes.
int page_voxel_step(const int sizes[3], int64_t limit);

// The stored voxels (the volume's data type) of every step-th voxel, for
// the page; the volume's voxels are in memory or its cache.
struct PageVoxels {
    const char *type = "uint8"; // the page's name of the storage type
    int sizes[3] = {0, 0, 0};   // of the voxels kept
    std::string deflated;       // what the page holds, before base64
};

// False, with nothing made, when the voxels cannot be compressed.
bool page_voxels(Volume volume, int step, PageVoxels *voxels);

#endif
