"""Volumes to and from nibabel's NIfTI-1 images: the same voxel at the same
world point on both sides."""

import numpy as np
import pytest

import tarvex
from conftest import oblique_affine

nibabel = pytest.importorskip("nibabel")


def world(affine, index):
    return (affine @ np.r_[index, 1.0])[:3]


def test_to_nibabel_puts_world_axes_first(tmp_path, small_array):
    tarvex.save_volume(tmp_path / "v.vrn", small_array, affine=oblique_affine(), dtype="float")
    volume = tarvex.load_volume(tmp_path / "v.vrn")
    image = volume.to_nibabel()
    assert image.shape == (6, 5, 4)
    assert np.shares_memory(np.asanyarray(image.dataobj), volume.data)
    for k, j, i in [(0, 0, 0), (3, 4, 5), (2, 1, 3)]:
        assert image.dataobj[i, j, k] == volume.data[k, j, i]
        np.testing.assert_allclose(world(image.affine, [i, j, k]),
                                   world(volume.affine, [k, j, i]), atol=1e-9)
    nibabel.save(image, tmp_path / "v.nii")
    back = nibabel.load(tmp_path / "v.nii")
    np.testing.assert_allclose(back.get_fdata(), volume.data.transpose(2, 1, 0), atol=1e-6)


def test_from_nibabel_names_axes_by_the_world(tmp_path):
    # Array axes running along world y, z and x (in that order).
    affine = np.array([[0, 0, -2.0, 30], [1.5, 0, 0, -20], [0, 3.0, 0, 10], [0, 0, 0, 1]])
    data = np.random.default_rng(2).uniform(-5, 5, size=(7, 4, 5)).astype(np.float32)
    volume = tarvex.from_nibabel(nibabel.Nifti1Image(data, affine))
    assert volume.dim_names == ("zspace", "yspace", "xspace")
    assert volume.shape == (4, 7, 5)
    for a, b, c in [(0, 0, 0), (6, 3, 4), (2, 1, 3)]:
        ours = (b, a, c)
        assert volume.data[ours] == data[a, b, c]
        np.testing.assert_allclose(volume.voxel_to_world([ours])[0], world(affine, [a, b, c]),
                                   atol=1e-9)
    tarvex.save_volume(tmp_path / "from.vrn", volume, dtype="float")
    again = tarvex.load_volume(tmp_path / "from.vrn")
    np.testing.assert_allclose(again.affine, volume.affine, atol=1e-9)
    np.testing.assert_allclose(again.data, volume.data, atol=1e-5)
    with pytest.raises(ValueError, match="three spatial"):
        tarvex.from_nibabel(nibabel.Nifti1Image(np.zeros((3, 3), np.float32), np.eye(4)))
