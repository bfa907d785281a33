// Transverse slices of a byte volume as the image of one texture node.

#include "inventor_vorn_volume.h"

#include <Inventor/SoDB.h>

#include <algorithm>

namespace {

// Texture sizes are 16-bit signed on the node's side.
constexpr int max_texture_size = 32767;

bool slice_fits_texture(int x_size, int y_size) {
    return x_size <= max_texture_size && y_size <= max_texture_size;
}

// The low 8 bits of the value truncated toward zero; values no integer
// holds give 0.
inline unsigned char low_byte(Real value) {
    if (!(value > -2147483648.0 && value < 2147483648.0)) return 0;
    return (unsigned char)(int64_t)value;
}

} // namespace

const char *const inventorVornVolume::XYZdimOrder[N_DIMENSIONS] = {"xspace", "yspace", "zspace"};

inventorVornVolume::inventorVornVolume(const char *filename)
    : kelVolume(filename, 0.0, 255.0, 3, XYZdimOrder, NC_BYTE, FALSE, TRUE, nullptr) {
    setUpTexture();
}

inventorVornVolume::inventorVornVolume(Volume adopted) : kelVolume(adopted) {
    setUpTexture();
}

void inventorVornVolume::setUpTexture() {
    // Nodes cannot be made before the database exists; a second init is
    // harmless, but callers usually have done it already.
    if (!SoDB::isInitialized()) SoDB::init();
    textureNode = new SoTexture2;
    textureNode->ref();

    textureArray = nullptr;
    int64_t n_bytes = (int64_t)sizes[X_AXIS] * (int64_t)sizes[Y_AXIS];
    if (volume != nullptr && n_bytes > 0 && slice_fits_texture(sizes[X_AXIS], sizes[Y_AXIS]))
        ALLOC(textureArray, n_bytes);

    currentX = sizes[X_AXIS] / 2;
    currentY = sizes[Y_AXIS] / 2;
    currentZ = sizes[Z_AXIS] / 2;
}

inventorVornVolume::~inventorVornVolume() {
    if (textureArray != nullptr) FREE(textureArray);
    textureNode->unref();
}

void inventorVornVolume::setTransverseSliceTexture(int zslice) {
    if (volume == nullptr) return;
    int x_size = sizes[X_AXIS], y_size = sizes[Y_AXIS], z_size = sizes[Z_AXIS];
    if (!slice_fits_texture(x_size, y_size)) {
        print_error("inventorVornVolume: a slice of %d by %d voxels is too large for a texture.\n",
                    x_size, y_size);
        return;
    }
    if (z_size <= 0 || textureArray == nullptr) return;

    currentZ = std::clamp(zslice, 0, z_size - 1);

    // Voxel (x, y) at row x, column y of an image y_size wide and x_size
    // high, whatever the shape: x runs down the rows and y along them.
    for (int x = 0; x < x_size; ++x) {
        unsigned char *row = textureArray + (int64_t)x * y_size;
        for (int y = 0; y < y_size; ++y)
            row[y] = low_byte(get_volume_voxel_value(volume, x, y, currentZ, 0, 0));
    }
    textureNode->image.setValue(SbVec2s((short)y_size, (short)x_size), 1, textureArray,
                                SoSFImage::COPY);
}

void inventorVornVolume::setNextTransverseSliceTexture() {
    setTransverseSliceTexture(currentZ + 1);
}

void inventorVornVolume::setPreviousTransverseSliceTexture() {
    setTransverseSliceTexture(currentZ - 1);
}

void inventorVornVolume::setSagittalSliceTexture(int) {}
void inventorVornVolume::setCoronalSliceTexture(int) {}
void inventorVornVolume::setNextSagittalSliceTexture() {}
void inventorVornVolume::setNextCoronalSliceTexture() {}
void inventorVornVolume::setPreviousSagittalSliceTexture() {}
void inventorVornVolume::setPreviousCoronalSliceTexture() {}
