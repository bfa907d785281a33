// Our volume layer: a file read into a volume at construction.

#include "kel_volume.h"

#include <algorithm>
#include <iterator>

kelVolume::kelVolume(const char *filename, Real voxelMin, Real voxelMax, int nDimensions,
                     const char *const dimNames[], nc_type dataType, BOOLEAN signedFlag,
                     BOOLEAN createVolumeFlag, const vorn_input_options *options) {
    this->filename = create_string(filename);
    // What was asked for stays on record when the file cannot be read.
    this->nDimensions = nDimensions;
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
    volume = read;
    describeVolume();
}

kelVolume::kelVolume(Volume adopted) {
    volume = adopted;
    if (volume != nullptr) describeVolume();
}

kelVolume::~kelVolume() {
    if (volume != nullptr) delete_volume(volume);
    volume = nullptr;
}

Status kelVolume::output(const char *, int) {
    print_error("kelVolume::output: writing volumes is not provided.\n");
    return ERROR;
}

void kelVolume::describeVolume() {
    nDimensions = get_volume_n_dimensions(volume);
    std::fill(std::begin(sizes), std::end(sizes), 0);
    get_volume_sizes(volume, sizes);
    for (int i = 0; i < MAX_DIMENSIONS; ++i) {
        delete_string(dimNames[i]);
        dimNames[i] = i < nDimensions ? create_string(volume->dimension_names[i]) : nullptr;
    }
    dataType = get_volume_nc_data_type(volume, &signedFlag);
    get_volume_voxel_range(volume, &voxelMin, &voxelMax);
}
