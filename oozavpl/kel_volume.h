#ifndef OOZAVPL_KEL_VOLUME_H
#define OOZAVPL_KEL_VOLUME_H

// A base volume read from a volume file when constructed and deleted with
// the object.

#include "kel_base_volume.h"

class kelVolume : public kelBaseVolume {
  public:
    // Reads the named file as a volume of nDimensions dimensions named
    // dimNames, stored as dataType with signedFlag over voxelMin..voxelMax
    // (input_volume, which creates the volume when createVolumeFlag is set;
    // options may be null). A file that cannot be read leaves the object
    // without a volume and with all sizes 0; the input has said why.
    kelVolume(const char *filename, Real voxelMin, Real voxelMax, int nDimensions,
              const char *const dimNames[], nc_type dataType, BOOLEAN signedFlag,
              BOOLEAN createVolumeFlag, const vorn_input_options *options);
    ~kelVolume() override;

    // Writes the volume, in its own storage type, dimension order and
    // geometry, to a new volume file: flag is the file version, 1 or 2, or 0
    // for the library's rule (set_vorn_output_file_version). Without a
    // volume, a file name or a valid version: message and ERROR, no file.
    Status output(const char *filename, int flag) override;

  protected:
    // Takes over a volume already in memory (null: none) instead of reading
    // a file; for derived classes that build their volume themselves.
    explicit kelVolume(Volume adopted);

  private:
    // Describes the object by the volume it now owns.
    void describeVolume();
};

#endif
