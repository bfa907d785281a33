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


def test_scaled_integers_keep_their_scaling_both_ways(tmp_path):
    values = np.linspace(-3000.5, 1234.25, 60).reshape(3, 4, 5)
    tarvex.save_volume(tmp_path / "v.vrn", values, dtype="short")
    stored = tarvex.load_volume(tmp_path / "v.vrn", dtype="stored")
    real = tarvex.load_volume(tmp_path / "v.vrn", dtype=np.float64).data
    image = stored.to_nibabel()
    assert image.get_data_dtype() == np.int16
    # In memory as nibabel reads a file: the scaling applies.
    np.testing.assert_allclose(image.get_fdata(), real.transpose(2, 1, 0), rtol=1e-6, atol=1e-3)
    nibabel.save(image, tmp_path / "v.nii")
    back = nibabel.load(tmp_path / "v.nii")
    assert back.get_data_dtype() == np.int16
    np.testing.assert_array_equal(np.asarray(back.dataobj.get_unscaled()),
                                  stored.data.transpose(2, 1, 0))
    # Only the header's single precision separates the two.
    np.testing.assert_allclose(back.get_fdata(), real.transpose(2, 1, 0), rtol=1e-6, atol=1e-3)
    again = tarvex.from_nibabel(back, dtype="stored")
    assert again.dtype == np.int16 and again.holds == "stored"
    np.testing.assert_array_equal(again.data, stored.data)
    np.testing.assert_allclose(again.real_values(), real, rtol=1e-6, atol=1e-3)


def test_from_nibabel_keeps_stored_integers_and_their_exact_scaling(tmp_path):
    raw = np.arange(-30, 30, dtype=np.int16).reshape(3, 4, 5)
    image = nibabel.Nifti1Image(raw, np.diag([2.0, 2.0, 2.0, 1.0]))
    image.header.set_slope_inter(0.5, 10.0)
    nibabel.save(image, tmp_path / "scaled.nii")
    loaded = nibabel.load(tmp_path / "scaled.nii")
    volume = tarvex.from_nibabel(loaded, dtype="stored")
    assert volume.dtype == np.int16
    np.testing.assert_array_equal(volume.real_values(), loaded.get_fdata().transpose(2, 1, 0))
    tarvex.save_volume(tmp_path / "scaled.vrn", volume)
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "scaled.vrn", np.float64).data,
                                  loaded.get_fdata().transpose(2, 1, 0))


def test_big_endian_images_keep_their_values(tmp_path):
    values = np.arange(60, dtype=">f4").reshape(5, 4, 3) - 7.5
    header = nibabel.Nifti1Header(endianness=">")
    nibabel.save(nibabel.Nifti1Image(values, np.eye(4), header), tmp_path / "big.nii")
    loaded = nibabel.load(tmp_path / "big.nii")
    assert np.asanyarray(loaded.dataobj).dtype.byteorder == ">"
    volume = tarvex.from_nibabel(loaded)
    np.testing.assert_array_equal(volume.data, values.transpose(2, 1, 0))
    labels = (np.arange(60) % 7).astype(">i2").reshape(5, 4, 3)
    volume = tarvex.from_nibabel(nibabel.Nifti1Image(labels, np.eye(4)))
    tarvex.save_volume(tmp_path / "labels.vrn", volume)
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "labels.vrn").data,
                                  labels.transpose(2, 1, 0))


@pytest.mark.parametrize("units, seconds", [("sec", 1.0), ("msec", 1e-3), ("unknown", 1.0)])
def test_the_time_axis_maps_to_pixdim_toffset_and_seconds(tmp_path, units, seconds):
    series = np.random.default_rng(7).normal(size=(4, 3, 2, 6)).astype(np.float32)
    image = nibabel.Nifti1Image(series, np.diag([2.0, 3.0, 4.0, 1.0]))
    image.header.set_zooms((2.0, 3.0, 4.0, 2000.0))
    image.header.set_xyzt_units("mm", units)
    image.header["toffset"] = 500.0
    volume = tarvex.from_nibabel(image)
    assert volume.dim_names == ("time", "zspace", "yspace", "xspace")
    assert volume.time == pytest.approx((500.0 * seconds, 2000.0 * seconds))
    tarvex.save_volume(tmp_path / "bold.vrn", volume, dtype="float")
    loaded = tarvex.load_volume(tmp_path / "bold.vrn")
    assert loaded.time == pytest.approx((500.0 * seconds, 2000.0 * seconds))
    out = loaded.to_nibabel()
    assert out.header.get_xyzt_units() == ("mm", "sec")
    assert out.header.get_zooms()[3] == pytest.approx(2000.0 * seconds)
    assert float(out.header["toffset"]) == pytest.approx(500.0 * seconds)
    np.testing.assert_array_equal(np.asanyarray(out.dataobj), series)


def test_an_irregular_time_axis_goes_as_its_start_and_mean_step():
    series = np.zeros((4, 2, 2, 2), np.float32)
    volume = tarvex.Volume.from_array(series, time=np.array([1.0, 2.0, 4.0, 7.0]))
    with pytest.warns(UserWarning, match="regular time axis"):
        image = volume.to_nibabel()
    assert image.header.get_zooms()[3] == pytest.approx(2.0)
    assert float(image.header["toffset"]) == 1.0


def test_nan_statistics_maps_round_trip(tmp_path):
    statistics = np.random.default_rng(3).normal(size=(6, 5, 4)).astype(np.float32)
    statistics[statistics < -0.5] = np.nan
    volume = tarvex.from_nibabel(nibabel.Nifti1Image(statistics, np.eye(4)))
    tarvex.save_volume(tmp_path / "t.vrn", volume, dtype="float")
    nibabel.save(tarvex.load_volume(tmp_path / "t.vrn").to_nibabel(), tmp_path / "t.nii")
    np.testing.assert_array_equal(np.asanyarray(nibabel.load(tmp_path / "t.nii").dataobj),
                                  statistics)


def test_refused_images_and_volumes():
    with pytest.raises(ValueError, match="at most 5"):
        tarvex.from_nibabel(nibabel.Nifti1Image(np.zeros((1,) * 6, np.float32), np.eye(4)))
    flat = tarvex.Volume.from_array(np.zeros((3, 4)))
    with pytest.raises(ValueError, match="xspace, yspace and zspace"):
        flat.to_nibabel()
