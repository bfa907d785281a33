#ifndef TARVEX_TEST_VORN_VOLUME_SUPPORT_H
#define TARVEX_TEST_VORN_VOLUME_SUPPORT_H

// What the slice texture tests share: an object whose fields they can read,
// built from a file or from a volume in memory; byte volumes in x, y, z
// order; and the texture's image as the Inventor reader sees it after the
// node has been written.

#include <gtest/gtest.h>

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoSearchAction.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoSeparator.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <zavInventor.h>

namespace tarvex_test {

class SliceProbe : public inventorVornVolume {
  public:
    using inventorVornVolume::inventorVornVolume;
    explicit SliceProbe(Volume adopted) : inventorVornVolume(adopted) {}

    using inventorVornVolume::textureArray;
    using kelBaseVolume::sizes;
    using kelBaseVolume::volume;
};

// An x by y by z volume (dimensions "xspace", "yspace", "zspace") of
// nc_type type whose voxel (x, y, z) is value(x, y, z).
inline Volume xyz_volume(nc_type type, int nx, int ny, int nz,
                         const std::function<Real(int, int, int)> &value) {
    static const char *const names[3] = {"xspace", "yspace", "zspace"};
    Volume v = create_volume(3, names, type, FALSE, 0, 0);
    int sizes[3] = {nx, ny, nz};
    set_volume_sizes(v, sizes);
    if (nx > 0 && ny > 0 && nz > 0 && alloc_volume_data(v) != OK)
        ADD_FAILURE() << "no storage for the test volume";
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z)
                set_volume_voxel_value(v, x, y, z, 0, 0, value(x, y, z));
    return v;
}

// A voxel value of every (x, y, z) different from its neighbours'.
inline int pattern(int x, int y, int z) {
    return (x * 7 + y * 31 + z * 101 + 3) % 256;
}

struct TextureImage {
    int width = -1;
    int height = -1;
    int components = -1;
    std::vector<unsigned char> pixels;
};

// Writes the node with the write action into memory, reads the text back
// with the Inventor reader and returns the image of the texture found.
inline TextureImage image_read_back(SoNode *node) {
    TextureImage image;
    SoOutput *output = nullptr;
    SoWriteAction writer;
    output = writer.getOutput();
    output->setBuffer(malloc(1024), 1024, realloc);
    writer.apply(node);
    void *buffer = nullptr;
    size_t size = 0;
    output->getBuffer(buffer, size);
    std::string text(static_cast<const char *>(buffer), size);
    free(buffer);
    output->resetBuffer();

    SoInput input;
    input.setBuffer(text.data(), text.size());
    SoSeparator *root = SoDB::readAll(&input);
    if (root == nullptr) {
        ADD_FAILURE() << "the written texture does not read back:\n" << text;
        return image;
    }
    root->ref();
    SoSearchAction search;
    search.setType(SoTexture2::getClassTypeId());
    search.apply(root);
    if (search.getPath() == nullptr) {
        ADD_FAILURE() << "no texture in the text read back";
    } else {
        auto *texture = static_cast<SoTexture2 *>(search.getPath()->getTail());
        SbVec2s size2;
        int nc = 0;
        const unsigned char *bytes = texture->image.getValue(size2, nc);
        image.width = size2[0];
        image.height = size2[1];
        image.components = nc;
        if (bytes != nullptr)
            image.pixels.assign(bytes, bytes + (size_t)image.width * image.height * nc);
    }
    root->unref();
    return image;
}

// The bytes a slice z of voxel(x, y) should give, whatever its shape: row
// x, column y of an image ny wide and nx high.
inline std::vector<unsigned char> expected_slice(int nx, int ny,
                                                 const std::function<int(int, int)> &voxel) {
    std::vector<unsigned char> bytes((size_t)nx * ny);
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            bytes[(size_t)x * ny + y] = (unsigned char)voxel(x, y);
    return bytes;
}

} // namespace tarvex_test

#endif
