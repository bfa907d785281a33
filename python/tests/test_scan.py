"""Scan conversion of objects onto a volume's grid, in the array's own axis
order."""

import numpy as np
import pytest

import tarvex


@pytest.fixture
def like(tmp_path):
    # x from 0 to 13, y from 0 to 11, z from 0 to 9, 1 mm voxels.
    tarvex.save_volume(tmp_path / "grid.vrn", np.zeros((10, 12, 14)), dtype="byte")
    return tarvex.load_volume(tmp_path / "grid.vrn")


def test_marker_and_lines_land_on_their_voxels(like):
    labels = tarvex.scan_objects([tarvex.Marker([3, 4, 5])], like, label=7)
    assert labels.dtype == np.uint8 and labels.shape == like.shape
    np.testing.assert_array_equal(labels.affine, like.affine)
    np.testing.assert_array_equal(np.argwhere(labels), [[5, 4, 3]])
    assert labels[5, 4, 3] == 7
    # Models are scanned through; a text inside one is passed over.
    model = tarvex.Model("unused", [tarvex.Lines([[0, 0, 0], [5, 0, 0]]),
                                    tarvex.Text([0, 0, 0], "note")])
    labels = tarvex.scan_objects(model, like)
    np.testing.assert_array_equal(np.argwhere(labels), [[0, 0, i] for i in range(6)])


def test_surfaces_mark_the_voxels_near_them(like):
    triangle = tarvex.Polygons([[1, 1, 2], [12, 1, 2], [1, 10, 2]], triangles=[[0, 1, 2]])
    labels = tarvex.scan_objects(triangle, like, label=300, max_distance=0.5)
    assert labels.dtype == np.int32
    marked = np.argwhere(labels)
    assert set(marked[:, 0]) == {2} and set(np.unique(labels)) == {0, 300}
    assert labels[2, 3, 3] == 300 and labels[2, 1, 11] == 300
    assert labels[2, 9, 11] == 0 and labels[3, 3, 3] == 0


def test_bad_scans(like):
    with pytest.raises(ValueError, match="label"):
        tarvex.scan_objects([tarvex.Marker([0, 0, 0])], like, label=2**40)
    with pytest.raises(ValueError, match="not a tarvex graphics object"):
        tarvex.scan_objects(["marker"], like)
    flat = tarvex.Volume.from_array(np.zeros((3, 4)))
    with pytest.raises(ValueError, match="xspace, yspace and zspace"):
        tarvex.scan_objects([tarvex.Marker([0, 0, 0])], flat)


def test_surfaces_default_to_half_the_smallest_step(tmp_path):
    # Slices 2 mm apart along z, 1 mm voxels within them: the default is
    # 0.5 mm, so the plane z = 2.4 marks slice 1 (z = 2) and z = 2.7 none.
    affine = np.array([[0, 0, 1.0, 0], [0, 1.0, 0, 0], [2.0, 0, 0, 0], [0, 0, 0, 1.0]])
    tarvex.save_volume(tmp_path / "grid.vrn", np.zeros((6, 8, 10), np.uint8), affine=affine)
    like = tarvex.load_volume(tmp_path / "grid.vrn")

    def plane(z):
        return tarvex.Polygons([[1, 1, z], [7, 1, z], [1, 6, z]], triangles=[[0, 1, 2]])

    near = tarvex.scan_objects(plane(2.4), like)
    assert set(np.argwhere(near)[:, 0]) == {1}
    np.testing.assert_array_equal(near.data,
                                  tarvex.scan_objects(plane(2.4), like, max_distance=0.5).data)
    assert not np.any(tarvex.scan_objects(plane(2.4), like, max_distance=0).data)
    assert not np.any(tarvex.scan_objects(plane(2.7), like).data)
    assert np.any(tarvex.scan_objects(plane(2.7), like, max_distance=1.0).data)
    with pytest.raises(ValueError, match="max_distance"):
        tarvex.scan_objects(plane(2.4), like, max_distance=-1)
