#ifndef TARVEX_TEST_SCAN_FIXTURES_H
#define TARVEX_TEST_SCAN_FIXTURES_H

// A volume and a byte label volume for the scan-conversion tests: dimensions
// in the order "zspace", "yspace", "xspace", steps of 2, 0.5 and -1 world
// units along x, y and z and non-zero starts, so that voxel (x, y, z) sits
// at world (-10 + 2x, 3 + 0.5y, 5 - z), exactly in floating point. The label
// volume is filled first, and what a scan labels is read back as the set of
// voxels holding the label, every other voxel checked to have kept the fill.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <zavpl.h>

#include "test_helpers.h"

namespace tarvex_test {

using Voxel = std::array<int, 3>; // x, y, z indices
using VoxelSet = std::set<Voxel>;

constexpr int SCAN_SIZE_X = 10, SCAN_SIZE_Y = 16, SCAN_SIZE_Z = 8;
constexpr int SCAN_FILL = 7;

// World position of voxel coordinates (x, y, z), fractional or not.
inline void scan_world(Real x, Real y, Real z, Real world[3]) {
    world[0] = -10.0 + 2.0 * x;
    world[1] = 3.0 + 0.5 * y;
    world[2] = 5.0 - z;
}

// The same as a Point, for coordinates whose world values are floats.
inline Point scan_point(Real x, Real y, Real z) {
    Real w[3];
    scan_world(x, y, z, w);
    Point p;
    fill_Point(p, w[0], w[1], w[2]);
    return p;
}

// Voxel coordinates of a world point, worked out from the geometry above.
inline void scan_voxel_of(const Point &p, Real voxel[3]) {
    voxel[0] = ((Real)p.coords[0] + 10.0) / 2.0;
    voxel[1] = ((Real)p.coords[1] - 3.0) / 0.5;
    voxel[2] = 5.0 - (Real)p.coords[2];
}

// Builds the volume described above, writes it with the volume output and
// returns it as the volume input reads it back, as a program scanning into
// a volume of a file would have it.
inline Volume make_scan_volume() {
    const char *names[] = {"zspace", "yspace", "xspace"};
    Volume made = create_volume(3, names, NC_SHORT, TRUE, -1000.0, 1000.0);
    int sizes[] = {SCAN_SIZE_Z, SCAN_SIZE_Y, SCAN_SIZE_X};
    set_volume_sizes(made, sizes);
    Real separations[] = {-1.0, 0.5, 2.0};
    Real starts[] = {5.0, 3.0, -10.0};
    set_volume_separations(made, separations);
    set_volume_starts(made, starts);
    alloc_volume_data(made);
    for (int z = 0; z < SCAN_SIZE_Z; ++z)
        for (int y = 0; y < SCAN_SIZE_Y; ++y)
            for (int x = 0; x < SCAN_SIZE_X; ++x)
                set_volume_voxel_value(made, z, y, x, 0, 0, (Real)(x + y - z));

    TempDir dir;
    const std::string path = dir.file("scan.vr");
    Volume volume = nullptr;
    EXPECT_EQ(output_volume(path.c_str(), NC_SHORT, TRUE, -1000.0, 1000.0, made, nullptr, nullptr),
              OK);
    EXPECT_EQ(input_volume(path.c_str(), 3, names, NC_SHORT, TRUE, -1000.0, 1000.0, TRUE, &volume,
                           nullptr),
              OK);
    delete_volume(made);
    return volume;
}

// The volume, a byte label volume of its definition filled with SCAN_FILL,
// and the labelled set after a scan.
class ScanVolumes {
  public:
    ScanVolumes() {
        volume_ = make_scan_volume();
        labels_ = copy_volume_definition(volume_, NC_BYTE, FALSE, 0.0, 255.0);
        fill(SCAN_FILL);
    }
    ~ScanVolumes() {
        delete_volume(labels_);
        delete_volume(volume_);
    }
    ScanVolumes(const ScanVolumes &) = delete;
    ScanVolumes &operator=(const ScanVolumes &) = delete;

    Volume volume() const { return volume_; }
    Volume labels() const { return labels_; }

    void fill(int value) {
        for (int z = 0; z < SCAN_SIZE_Z; ++z)
            for (int y = 0; y < SCAN_SIZE_Y; ++y)
                for (int x = 0; x < SCAN_SIZE_X; ++x)
                    set_volume_voxel_value(labels_, z, y, x, 0, 0, (Real)value);
    }

    // The voxels holding label; every other voxel must still hold the fill.
    VoxelSet labelled(int label) const {
        VoxelSet set;
        int changed = 0;
        for (int z = 0; z < SCAN_SIZE_Z; ++z)
            for (int y = 0; y < SCAN_SIZE_Y; ++y)
                for (int x = 0; x < SCAN_SIZE_X; ++x) {
                    Real value = get_volume_voxel_value(labels_, z, y, x, 0, 0);
                    if (value == (Real)label)
                        set.insert({x, y, z});
                    else if (value != (Real)SCAN_FILL)
                        ++changed;
                }
        EXPECT_EQ(changed, 0) << "voxels hold neither the label nor the fill";
        return set;
    }

    // Every voxel whose centre satisfies the predicate.
    template <typename F> static VoxelSet voxels_where(F predicate) {
        VoxelSet set;
        for (int z = 0; z < SCAN_SIZE_Z; ++z)
            for (int y = 0; y < SCAN_SIZE_Y; ++y)
                for (int x = 0; x < SCAN_SIZE_X; ++x)
                    if (predicate(x, y, z)) set.insert({x, y, z});
        return set;
    }

  private:
    Volume volume_ = nullptr;
    Volume labels_ = nullptr;
};

// A record of items over its own point list (lines_struct or
// polygons_struct), one item per list of points.
template <typename Record> struct ItemRecord {
    std::vector<Point> points;
    std::vector<int> end_indices, indices;
    Record record{};

    explicit ItemRecord(const std::vector<std::vector<Point>> &items) {
        for (const auto &item : items) {
            for (const Point &p : item) {
                indices.push_back((int)points.size());
                points.push_back(p);
            }
            end_indices.push_back((int)indices.size());
        }
        record.colour_flag = ONE_COLOUR;
        record.n_points = (int)points.size();
        record.points = points.data();
        record.n_items = (int)end_indices.size();
        record.end_indices = end_indices.data();
        record.indices = indices.data();
    }
};
using Polylines = ItemRecord<lines_struct>;
using PolygonSet = ItemRecord<polygons_struct>;

inline std::string describe(const VoxelSet &set) {
    std::string text;
    for (const Voxel &v : set)
        text += "(" + std::to_string(v[0]) + "," + std::to_string(v[1]) + "," +
                std::to_string(v[2]) + ") ";
    return text;
}

#define EXPECT_VOXELS(got, expected)                                                               \
    EXPECT_EQ(got, expected) << "got " << describe(got) << "\nexpected " << describe(expected)

} // namespace tarvex_test

#endif
