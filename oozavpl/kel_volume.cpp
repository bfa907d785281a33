// Our volume layer: a file read into a volume at construction.

#include "kel_volume.h"

#include <algorithm>
#include <iterator>

// The base constructor has already emptied every field. The requested settings are recorded before
// any read, so a failed read leaves them in place with a null volume and zero sizes.
kelVolume::kelVolume(const char *filename, Real voxelMin, Real voxelMax, int nDimensions,
                     const char *const dimNames[], nc_type dataType, BOOLEAN signedFlag,
                     BOOLEAN createVolumeFlag, const vorn_input_options *options) {
    this->filename = create_string(filename);
    // What was asked for stays on record when the file cannot be read.
    this->nDimensions = nDimensions;
    // Names are copied only up to MAX_DIMENSIONS, so a larger nDimensions cannot overrun the
    // array. A null dimNames leaves every name null.
    if (dimNames != nullptr)
        for (int i = 0; i < std::min(nDimensions, (int)MAX_DIMENSIONS); ++i)
            this->dimNames[i] = create_string(dimNames[i]);
    this->dataType = dataType;
    this->signedFlag = signedFlag;
    this->voxelMin = voxelMin;
    this->voxelMax = voxelMax;

    Volume read = nullptr;
    if (filename == nullptr) {
        print_error("kelVolume: no file name.\n");
        return;
    }
    if (input_volume(filename, nDimensions, dimNames, dataType, signedFlag, voxelMin, voxelMax,
                     createVolumeFlag, &read, options) != OK)
        return;
    // The volume is stored only after a successful read, so fileWasRead turns true only here.
    volume = read;
    describeVolume();
}

// No file name is recorded, so fileWasRead stays false even with a volume.
kelVolume::kelVolume(Volume adopted) {
    volume = adopted;
    if (volume != nullptr) describeVolume();
}

kelVolume::~kelVolume() {
    // This destructor runs before the base one, which frees the names afterwards.
    if (volume != nullptr) delete_volume(volume);
    volume = nullptr;
}

Status kelVolume::output(const char *filename, int flag) {
    if (volume == nullptr) {
        print_error("kelVolume::output: no volume to write.\n");
        return ERROR;
    }
    if (filename == nullptr) {
        print_error("kelVolume::output: no file name.\n");
        return ERROR;
    }
    vorn_output_options options;
    set_default_vorn_output_options(&options);
    if (set_vorn_output_file_version(&options, flag) != OK) return ERROR;
    // NC_NAT: the volume's own storage type, sign and voxel range.
    return output_volume(filename, NC_NAT, FALSE, 0.0, 0.0, volume, nullptr, &options);
}

void kelVolume::describeVolume() {
    nDimensions = get_volume_n_dimensions(volume);
    // Zeroed first, so entries past the volume's dimensions read 0 whatever get_volume_sizes
    // writes.
    std::fill(std::begin(sizes), std::end(sizes), 0);
    get_volume_sizes(volume, sizes);
    for (int i = 0; i < MAX_DIMENSIONS; ++i) {
        // Requested names are replaced by the volume's own, and names beyond its dimensions are
        // freed to null.
        delete_string(dimNames[i]);
        dimNames[i] = i < nDimensions ? create_string(volume->dimension_names[i]) : nullptr;
    }
    // Storage type, sign and voxel range come from the volume, overriding what was requested.
    dataType = get_volume_nc_data_type(volume, &signedFlag);
    get_volume_voxel_range(volume, &voxelMin, &voxelMax);
}
