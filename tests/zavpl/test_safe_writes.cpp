// Object files (ASCII and binary) and transform files written onto a disk
// too small for them: ERROR, an older file of the name byte for byte, no
// temporary file left, and a process that still exits normally.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <zavpl.h>

#include "object_builders.h"
#include "small_disk_writers.h"

using namespace tarvex_test;

namespace {

// A mesh of n separate triangles: some 100 bytes a triangle either way.
object_struct *triangles(int n) {
    std::vector<std::vector<Point>> faces;
    for (int i = 0; i < n; ++i)
        faces.push_back(
            {make_point(i, 0.5f, 1.25f), make_point(i + 0.5f, 1, 2), make_point(i, 2, 3.75f)});
    return make_polygons_object(faces);
}

Status write_mesh(const std::string &path, File_formats format, int n_triangles) {
    object_struct *mesh = triangles(n_triangles);
    Status status = output_graphics_file(path.c_str(), format, 1, &mesh);
    delete_object(mesh);
    return status;
}

using SafeWritesOnASmallDisk = SmallDiskTest;

TEST_F(SafeWritesOnASmallDisk, ObjectFilesInBothEncodings) {
    for (File_formats format : {ASCII_FORMAT, BINARY_FORMAT}) {
        SCOPED_TRACE(format == ASCII_FORMAT ? "ASCII" : "binary");
        std::string path = out("surface.obj");
        ASSERT_EQ(write_mesh(path, format, 1), OK);
        // Some 300 KiB onto 16 KiB of room.
        expect_old_file_kept("surface.obj", 16384, [&] { return write_mesh(path, format, 3000); });
    }
}

TEST_F(SafeWritesOnASmallDisk, TransformFile) {
    std::string path = out("registration.xfm");
    Transform transform;
    make_identity_transform(&transform);
    ASSERT_EQ(write_transform_file(path.c_str(), "old", &transform), OK);
    Transform_elem(transform, 0, 3) = 12.5;
    // A transform file is small: no room at all.
    expect_old_file_kept("registration.xfm", 0,
                         [&] { return write_transform_file(path.c_str(), "new", &transform); });
}

} // namespace

TEST(SafeWritesProcesses, WritersOnASmallDiskFailCleanlyAndTheProcessExitsNormally) {
    expect_small_disk_child_passes("SafeWritesOnASmallDisk.*");
}
