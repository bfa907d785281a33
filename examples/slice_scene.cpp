// Shows one slice of a volume file as a texture on a quad in an Inventor
// scene, written to slice_scene.iv for ivsnap to draw.
#include <cstdio>

#include <Inventor/SoDB.h>
#include <Inventor/SoOutput.h>
#include <Inventor/actions/SoWriteAction.h>
#include <Inventor/nodes/SoBaseColor.h>
#include <Inventor/nodes/SoCoordinate3.h>
#include <Inventor/nodes/SoFaceSet.h>
#include <Inventor/nodes/SoLightModel.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoTextureCoordinate2.h>

#include <zavInventor.h>

// An 8 by 6 by 4 byte volume whose voxel (x, y, z) holds 40 + 30 x + z.
static Status make_file(const char *path) {
    Volume volume = create_volume(3, nullptr, NC_BYTE, FALSE, 0.0, 255.0); // z, y, x
    int sizes[] = {4, 6, 8};
    set_volume_sizes(volume, sizes);
    if (alloc_volume_data(volume) != OK) return ERROR;
    for (int z = 0; z < 4; ++z)
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x)
                set_volume_voxel_value(volume, z, y, x, 0, 0, 40 + 30 * x + z);
    Status status = output_volume(path, NC_NAT, FALSE, 0.0, 0.0, volume, nullptr, nullptr);
    delete_volume(volume);
    return status;
}

int main() {
    SoDB::init();
    if (make_file("slices.vrn") != OK) return 1;

    SoSeparator *root = new SoSeparator;
    root->ref();
    {
        // Reads the file as bytes in x, y, z order; the texture node is the
        // object's, and the scene holds it by its reference count.
        inventorVornVolume slices("slices.vrn");
        slices.setTransverseSliceTexture(2);
        SoTexture2 *texture = slices.getTexture();
        // Edge texels are not blended with the opposite edge's.
        texture->wrapS = SoTexture2::CLAMP;
        texture->wrapT = SoTexture2::CLAMP;
        root->addChild(texture);
    } // the scene keeps the texture after the object is gone

    // Texture colours as they are: no lighting, white base colour.
    SoLightModel *light_model = new SoLightModel;
    light_model->model = SoLightModel::BASE_COLOR;
    root->insertChild(light_model, 0);
    SoBaseColor *white = new SoBaseColor;
    white->rgb.setValue(1.0f, 1.0f, 1.0f);
    root->insertChild(white, 1);

    // A quad 8 wide (x) and 6 high (z) in the plane y = 0, the texture's
    // t (its rows, voxel x) along x and s (its columns, voxel y) along z.
    SoTextureCoordinate2 *texture_coordinates = new SoTextureCoordinate2;
    texture_coordinates->point.set1Value(0, 0.0f, 0.0f);
    texture_coordinates->point.set1Value(1, 0.0f, 1.0f);
    texture_coordinates->point.set1Value(2, 1.0f, 1.0f);
    texture_coordinates->point.set1Value(3, 1.0f, 0.0f);
    root->addChild(texture_coordinates);
    SoCoordinate3 *corners = new SoCoordinate3;
    corners->point.set1Value(0, 0.0f, 0.0f, 0.0f);
    corners->point.set1Value(1, 8.0f, 0.0f, 0.0f);
    corners->point.set1Value(2, 8.0f, 0.0f, 6.0f);
    corners->point.set1Value(3, 0.0f, 0.0f, 6.0f);
    root->addChild(corners);
    root->addChild(new SoFaceSet);

    // The slice shown: 8 rows of 6 one-byte texels, voxel (x, y) at row x
    // (bottom row first) and column y, so the first texel of the top row is
    // voxel (7, 0, 2).
    SoTexture2 *texture = static_cast<SoTexture2 *>(root->getChild(2));
    SbVec2s size;
    int n_components = 0;
    const unsigned char *texels = texture->image.getValue(size, n_components);
    int last = texels != nullptr ? texels[7 * 6] : -1;
    printf("texture %d by %d, %d component, top left texel %d\n", size[0], size[1],
           n_components, last);

    SoOutput output;
    bool written = output.openFile("slice_scene.iv");
    if (written) {
        SoWriteAction write(&output);
        write.apply(root);
        output.closeFile();
    }
    root->unref();
    return written && size[0] == 6 && size[1] == 8 && n_components == 1 && last == 252 ? 0 : 1;
}
