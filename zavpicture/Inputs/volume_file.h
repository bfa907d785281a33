#ifndef ZAVPICTURE_INPUTS_VOLUME_FILE_H
#define ZAVPICTURE_INPUTS_VOLUME_FILE_H

// A volume file read for a picture: its three spatial dimensions (further
// dimensions of the file are its further volumes, of which the first is
// read, or vector components, which are averaged), in the file's own
// storage type and value mapping. Opened first for its geometry, its voxels
// are then read only where the slices need them.

#include <string>
#include <vector>

#include <dezava_vo.h>

#include "Inputs/volume_source.h"
#include "Picture/large_buffer.h"
#include "Slices/plane.h"
#include "volume_picture.h"

class PictureVolumeFile : public PictureVoxelReader {
  public:
    PictureVolumeFile() = default;
    ~PictureVolumeFile() override;
    PictureVolumeFile(const PictureVolumeFile &) = delete;
    PictureVolumeFile &operator=(const PictureVolumeFile &) = delete;

    // Opens the volume in path (what describes it in messages: "volume" or
    // "label volume"), also when gzip compressed it: its geometry, its
    // voxels not yet read. False with *why on one line when the file
    // cannot be read, has fewer than three spatial dimensions or slices
    // larger than a picture reads.
    bool open(const std::string &path, const char *what, std::string *why);

    // open, then every voxel. A volume too big for the cache threshold
    // stays in its file and is read block by block as it is looked at.
    bool read(const std::string &path, const char *what, std::string *why);

    // Reads the voxels of the opened volume. A volume held in memory whose
    // file has just its three spatial dimensions reads only the voxels in
    // the boxes, as long as they are fewer than half of it; the rest stay
    // unread and must not be looked at. Empty boxes read every voxel.
    // False with *why on one line when a read fails.
    bool read_voxels(const std::vector<VoxelBox> &boxes, std::string *why) override;

    // Or instead: reads only the voxels in the boxes, one block each, all
    // held in *memory, leaving the volume's own voxels unread (it serves
    // for its geometry and value mapping). False with *why empty, having
    // read nothing, when the file's layout or the boxes' size do not allow
    // it (read_voxels then); false with *why on one line when a read fails.
    bool read_blocks(const std::vector<VoxelBox> &boxes, std::vector<VoxelBlock> *blocks,
                     LargeBuffer *memory, std::string *why) override;

    Volume volume = nullptr;
    std::string path; // as given, for messages
    bool nifti = false; // a NIfTI file: its voxels are told as i, j, k
    const char *what = "volume";
    VolumeSource source;
    // Between open and reading: the input whose voxels are still to be
    // read.
    volume_input_struct input{};
    bool input_open = false;
};

#endif
