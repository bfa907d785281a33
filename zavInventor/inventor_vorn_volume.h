#ifndef ZAVINVENTOR_INVENTOR_VORN_VOLUME_H
#define ZAVINVENTOR_INVENTOR_VORN_VOLUME_H

// A volume file shown slice by slice as an Inventor texture: the volume is
// read as unsigned bytes (0 to 255) in x, y, z order, and one texture node,
// made once and reused, receives the grey values of the transverse slice
// asked for.

#include <Inventor/nodes/SoTexture2.h>

#include <oozavpl.h>

class inventorVornVolume : public kelVolume {
  public:
    // The dimension order the volume is read in: sizes[0], sizes[1] and
    // sizes[2] are the x, y and z sizes.
    static const char *const XYZdimOrder[N_DIMENSIONS];

    // Reads the file, makes the texture node (without an image yet) and
    // centres the current position. A file that cannot be read gives an
    // object whose slice calls do nothing.
    explicit inventorVornVolume(const char *filename);

    // Frees the image buffer and drops the object's reference to the node:
    // a scene that holds the node keeps it.
    ~inventorVornVolume() override;

    // Shows slice zslice, clamped to the volume's slices; currentZ becomes
    // the slice shown. The image is sizes[1] wide and sizes[0] high, one
    // byte per pixel, voxel (x, y) at x * sizes[1] + y: x runs down the rows
    // and y along them. A slice wider or taller than a texture allows
    // (32767) is refused with a message and the texture stays as it is.
    void setTransverseSliceTexture(int zslice);
    void setNextTransverseSliceTexture();
    void setPreviousTransverseSliceTexture();

    // Only transverse slices are shown: these change nothing.
    void setSagittalSliceTexture(int xslice);
    void setCoronalSliceTexture(int yslice);
    void setNextSagittalSliceTexture();
    void setNextCoronalSliceTexture();
    void setPreviousSagittalSliceTexture();
    void setPreviousCoronalSliceTexture();

    int getCurrentX() const { return currentX; }
    int getCurrentY() const { return currentY; }
    int getCurrentZ() const { return currentZ; }
    SoTexture2 *getTexture() const { return textureNode; }

  protected:
    // Takes over a volume in x, y, z order already in memory (null: none)
    // instead of reading a file.
    explicit inventorVornVolume(Volume adopted);

    int currentX;
    int currentY;
    int currentZ;
    SoTexture2 *textureNode;
    unsigned char *textureArray; // sizes[0] rows of sizes[1] bytes, or null

  private:
    // The node, the buffer and the centred position, once the volume is in.
    void setUpTexture();
};

#endif
