#ifndef TARVEX_TEST_KEL_VOLUME_PROBE_H
#define TARVEX_TEST_KEL_VOLUME_PROBE_H

// A kelVolume whose fields the tests can read, built from a file or from a
// volume in memory, and the oblique geometry the conversion tests share.

#include <cmath>
#include <vector>

#include <oozavpl.h>

namespace tarvex_test {

class KelVolumeProbe : public kelVolume {
  public:
    using kelVolume::kelVolume;
    explicit KelVolumeProbe(Volume adopted) : kelVolume(adopted) {}

    using kelBaseVolume::dataType;
    using kelBaseVolume::dimNames;
    using kelBaseVolume::filename;
    using kelBaseVolume::nDimensions;
    using kelBaseVolume::signedFlag;
    using kelBaseVolume::sizes;
    using kelBaseVolume::volume;
    using kelBaseVolume::voxelMax;
    using kelBaseVolume::voxelMin;
};

// Sets unequal steps, non-zero starts and direction cosines turned about
// two axes on the spatial dimensions of volume.
inline void set_oblique_geometry(Volume volume) {
    const double steps[3] = {1.5, -2.0, 3.25};
    const double starts[3] = {-40.0, 12.5, 7.0};
    const double a = 0.35, b = -0.6; // turns about x, then about z
    double dirs[3][3];
    for (int c = 0; c < 3; ++c) {
        double e[3] = {0, 0, 0};
        e[c] = 1;
        double y = std::cos(a) * e[1] - std::sin(a) * e[2];
        double z = std::sin(a) * e[1] + std::cos(a) * e[2];
        dirs[c][0] = std::cos(b) * e[0] - std::sin(b) * y;
        dirs[c][1] = std::sin(b) * e[0] + std::cos(b) * y;
        dirs[c][2] = z;
    }
    int n = get_volume_n_dimensions(volume);
    std::vector<Real> separations(n, 1.0), origin(n, 0.0);
    for (int c = 0; c < 3; ++c) {
        int d = volume->spatial_axes[c];
        if (d < 0) continue;
        separations[d] = steps[c];
        origin[d] = starts[c];
        set_volume_direction_cosine(volume, d, dirs[c]);
    }
    set_volume_separations(volume, separations.data());
    set_volume_starts(volume, origin.data());
}

} // namespace tarvex_test

#endif
