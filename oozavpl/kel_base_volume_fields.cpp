// The lifetime of the base volume's own fields.

#include "kel_base_volume.h"

kelBaseVolume::kelBaseVolume()
    : volume(nullptr), sizes{}, nDimensions(0), dimNames{}, filename(nullptr), dataType(NC_NAT),
      voxelMin(0.0), voxelMax(0.0), signedFlag(FALSE) {}

kelBaseVolume::~kelBaseVolume() {
    for (STRING &name : dimNames) {
        delete_string(name);
        name = nullptr;
    }
    delete_string(filename);
}

BOOLEAN kelBaseVolume::fileWasRead() const {
    // Derived classes set the volume only once the named file has been read.
    return filename != nullptr && volume != nullptr;
}
