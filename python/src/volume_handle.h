#ifndef TARVEX_PYTHON_VOLUME_HANDLE_H
#define TARVEX_PYTHON_VOLUME_HANDLE_H

// A library volume owned from Python. NumPy arrays that view its voxels hold
// a reference to the handle, so the volume lives as long as any of them.

#include <string>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>
#include <pybind11/pybind11.h>

#include <dezava_vo.h>

namespace tarvex_python {

class VolumeHandle {
  public:
    // Takes ownership of volume (not null, allocated, not cached).
    VolumeHandle(Volume volume, std::string history);
    ~VolumeHandle();
    VolumeHandle(const VolumeHandle &) = delete;
    VolumeHandle &operator=(const VolumeHandle &) = delete;

    Volume volume() const { return volume_; }
    const std::string &history() const { return history_; }

  private:
    Volume volume_;
    std::string history_;
};

// Sizes, names, geometry (the affine in the array's own axis order), ranges,
// space type, history and storage type of the volume.
pybind11::dict geometry_of(const VolumeHandle &handle);

// The NumPy type of a volume's storage.
pybind11::dtype dtype_of_volume(Volume volume);

// The first voxel of the volume's contiguous block.
void *volume_voxels(Volume volume);

void register_volume_handle(pybind11::module_ &module);
void register_volume_reading(pybind11::module_ &module);
void register_volume_writing(pybind11::module_ &module);
void register_volume_values(pybind11::module_ &module);

} // namespace tarvex_python

#endif
