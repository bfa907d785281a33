#ifndef OOZAVPL_KEL_BASE_VOLUME_H
#define OOZAVPL_KEL_BASE_VOLUME_H

// The base of the object-oriented volume wrapper: a volume record with its
// sizes, names and storage description, and conversions between voxel and
// world coordinates. Derived classes fill the fields; the base only frees
// the names it holds.

#include <netcdf.h>

#include <dezava_vo.h>

class kelBaseVolume {
  public:
    // Writes the volume to filename; flag is the derived class's own
    // option. Classes that cannot write say so and return ERROR.
    virtual Status output(const char *filename, int flag) = 0;
    virtual ~kelBaseVolume();

    kelBaseVolume(const kelBaseVolume &) = delete;
    kelBaseVolume &operator=(const kelBaseVolume &) = delete;

    // The world x, y, z of a voxel position (one entry per volume
    // dimension) as a new array of three, which the caller frees with
    // delete[]. Without a volume: message and null.
    Real *convertVoxelToWorld(const Real voxel[]);

    // The voxel position of a world point as a new array of max(3, n)
    // entries for an n-dimensional volume, those beyond n zero; the caller
    // frees it with delete[]. Without a volume: message and null.
    Real *convertWorldToVoxel(Real xWorld, Real yWorld, Real zWorld);

    // What the object holds. The volume is borrowed: the object keeps
    // owning it, and it lives as long as the object (null when there is
    // none). Without a volume the sizes are 0 and the dimension count is the
    // one asked for, if any.
    BOOLEAN fileWasRead() const; // TRUE once the volume came from the file
    Volume getVolume() const { return volume; }
    int getNDimensions() const { return nDimensions; }
    // The size of dimension d in the volume's order; 0 for d outside it.
    int getSize(int d) const { return d >= 0 && d < MAX_DIMENSIONS ? sizes[d] : 0; }
    // All MAX_DIMENSIONS sizes, 0 beyond the dimension count; borrowed.
    const int *getSizes() const { return sizes; }
    // The file named at construction (borrowed), or null.
    const char *getFilename() const { return filename; }

  protected:
    // Empty: no volume, no sizes, no names.
    kelBaseVolume();

    Volume volume;
    int sizes[MAX_DIMENSIONS]; // in the volume's dimension order, 0 beyond nDimensions
    int nDimensions;
    STRING dimNames[MAX_DIMENSIONS]; // owned copies, null beyond nDimensions
    STRING filename;                 // owned copy
    nc_type dataType;
    Real voxelMin;
    Real voxelMax;
    BOOLEAN signedFlag;
};

#endif
