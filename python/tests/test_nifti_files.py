"""NIfTI files read and written by the library itself (no nibabel in the
path), with nibabel as the independent reference: images nibabel writes
read with every voxel at nibabel's world point (affine @ index) and its
get_fdata() value; images written here read by nibabel the same way; and
nibabel's own NIfTI test files equal to nibabel's reading of them."""

import gzip
import os

import numpy as np
import pytest

import tarvex

nibabel = pytest.importorskip("nibabel")

NIBABEL_DATA = "/usr/lib/python3/dist-packages/nibabel/tests/data"


def assert_same_as_nibabel(path, volume=None, exact=False):
    """The volume read from path (real values as float64) has nibabel's
    values and world points for every voxel; our arrays list the axes in
    the file's storage order, slowest first, the reverse of nibabel's."""
    ours = volume if volume is not None else tarvex.load_volume(path, dtype=np.float64)
    image = nibabel.load(str(path))
    reference = image.get_fdata()
    ndim = reference.ndim
    data = ours.data.transpose(list(range(ndim))[::-1]) if ours.ndim == ndim else None
    if ndim < 3:
        pytest.fail("only images of three or more dimensions are compared")
    assert data.shape == reference.shape
    if exact:
        np.testing.assert_array_equal(data, reference)
    else:
        np.testing.assert_allclose(data, reference, rtol=1e-6, atol=1e-6 * np.nanmax(
            np.abs(reference[np.isfinite(reference)]), initial=1.0))
    # Every voxel of the first volume: its world point.
    i, j, k = np.meshgrid(*[np.arange(n) for n in reference.shape[:3]], indexing="ij")
    indices = np.stack([i.ravel(), j.ravel(), k.ravel()], axis=1).astype(float)
    expected = (image.affine @ np.c_[indices, np.ones(len(indices))].T).T[:, :3]
    ours_index = np.zeros((len(indices), ours.ndim))
    ours_index[:, ours.ndim - 3:] = indices[:, ::-1]
    np.testing.assert_allclose(ours.voxel_to_world(ours_index), expected, rtol=0, atol=1e-6)
    return ours, image


def patch_header(path, **fields):
    """Sets header fields of a single file written by nibabel, past nibabel's
    own checks (a slope of 0, say)."""
    with open(path, "r+b") as file:
        header = nibabel.Nifti1Header.from_fileobj(file)
        for name, value in fields.items():
            header[name] = value
        file.seek(0)
        file.write(header.binaryblock)


def volume_data(shape, dtype, rng):
    info = np.iinfo(dtype) if np.dtype(dtype).kind in "iu" else None
    if info is None:
        return (rng.standard_normal(shape) * 1000).astype(dtype)
    values = rng.integers(info.min, info.max, size=shape, endpoint=True, dtype=np.int64)
    values.flat[:2] = [info.min, info.max]
    return values.astype(dtype)


def oblique(translation=(12.5, -20.0, 7.25)):
    """Rotated, sheared and flipped: every column mixes the world axes."""
    a, b = 0.4, -0.25
    rotation = np.array([[np.cos(a), -np.sin(a), 0], [np.sin(a), np.cos(a), 0], [0, 0, 1]]) @ \
        np.array([[1, 0, 0], [0, np.cos(b), -np.sin(b)], [0, np.sin(b), np.cos(b)]])
    affine = np.eye(4)
    affine[:3, :3] = rotation @ np.diag([-1.5, 2.0, 3.25])
    affine[:3, 3] = translation
    return affine


@pytest.mark.parametrize("dtype", ["u1", "i1", "u2", "i2", "u4", "i4", "f4", "f8"])
@pytest.mark.parametrize("order", ["<", ">"])
def test_every_datatype_in_either_byte_order(tmp_path, dtype, order):
    rng = np.random.default_rng(abs(hash(dtype + order)) % 1000)
    data = volume_data((5, 4, 3), dtype, rng)
    header = nibabel.Nifti1Header(endianness=order)
    header.set_data_dtype(data.dtype)
    image = nibabel.Nifti1Image(data, oblique(), header=header)
    image.to_filename(tmp_path / "t.nii")
    written = nibabel.load(tmp_path / "t.nii")
    assert written.header.endianness == order
    assert written.get_data_dtype() == np.dtype(dtype).newbyteorder(order)
    ours, _ = assert_same_as_nibabel(tmp_path / "t.nii", exact=True)
    # Stored as they are, in the file's own type.
    stored = tarvex.load_volume(tmp_path / "t.nii", dtype="stored")
    assert stored.dtype == np.dtype(dtype).newbyteorder("=")
    np.testing.assert_array_equal(stored.data, data.transpose(2, 1, 0))


def forms(kind):
    """An image whose world comes from the sform, the qform, both or neither."""
    data = np.arange(4 * 3 * 2, dtype=np.float32).reshape(4, 3, 2)
    header = nibabel.Nifti1Header()
    header.set_data_shape(data.shape)
    header.set_data_dtype(np.float32)
    header.set_zooms((1.5, 2.0, 2.5))
    rotated = np.array([[0, -3, 0, 10], [2, 0, 0, 20], [0, 0, -4, 30], [0, 0, 0, 1.0]])
    if kind in ("qform", "both"):
        header.set_qform(rotated, 1)
    else:
        header.set_qform(None, 0)
    if kind in ("sform", "both"):
        header.set_sform(oblique(), 4)
    else:
        header.set_sform(None, 0)
    if kind == "flipped":
        header.set_sform(np.diag([-1.0, -2.0, 3.0, 1.0]) + np.c_[np.zeros((4, 3)), [5, 6, 7, 0]],
                         2)
    return nibabel.Nifti1Image(data, None, header=header)


@pytest.mark.parametrize("kind", ["sform", "qform", "both", "neither", "flipped"])
def test_every_voxel_at_nibabels_world_point(tmp_path, kind):
    image = forms(kind)
    image.to_filename(tmp_path / "f.nii")
    written = nibabel.load(tmp_path / "f.nii").header
    assert (written["sform_code"] > 0) == (kind in ("sform", "both", "flipped"))
    assert (written["qform_code"] > 0) == (kind in ("qform", "both"))
    assert_same_as_nibabel(tmp_path / "f.nii", exact=True)


@pytest.mark.parametrize("slope,inter", [(0.0, 0.0), (1.0, 0.0), (2.5, -3.0), (-0.125, 1000.0)])
def test_scaling_slope_zero_one_and_others(tmp_path, slope, inter):
    data = volume_data((6, 5, 4), "i2", np.random.default_rng(5))
    image = nibabel.Nifti1Image(data, oblique())
    image.header.set_slope_inter(slope or 1.0, inter)
    image.to_filename(tmp_path / "s.nii")
    patch_header(tmp_path / "s.nii", scl_slope=slope, scl_inter=inter)
    assert nibabel.load(tmp_path / "s.nii").dataobj.slope == (slope or 1.0)
    ours, reference = assert_same_as_nibabel(tmp_path / "s.nii", exact=slope in (0.0, 1.0))
    stored = tarvex.load_volume(tmp_path / "s.nii", dtype="stored")
    np.testing.assert_array_equal(stored.data, data.transpose(2, 1, 0))


def test_not_a_number_and_infinities_are_kept(tmp_path):
    data = np.arange(24, dtype=np.float32).reshape(4, 3, 2)
    data[0, 0, 0], data[1, 2, 1], data[3, 0, 1] = np.nan, np.inf, -np.inf
    nibabel.Nifti1Image(data, np.eye(4)).to_filename(tmp_path / "n.nii.gz")
    ours = tarvex.load_volume(tmp_path / "n.nii.gz", dtype=np.float64)
    np.testing.assert_array_equal(ours.data, nibabel.load(tmp_path / "n.nii.gz").get_fdata()
                                  .transpose(2, 1, 0))
    assert ours.real_range == (1.0, 23.0)


@pytest.mark.parametrize("units,factor", [("sec", 1.0), ("msec", 1e-3), ("usec", 1e-6)])
def test_four_dimensions_with_a_time_step_and_offset(tmp_path, units, factor):
    data = volume_data((3, 4, 2, 5), "f4", np.random.default_rng(7))
    image = nibabel.Nifti1Image(data, oblique())
    image.header.set_xyzt_units("mm", units)
    image.header["pixdim"][4] = 2500.0
    image.header["toffset"] = 750.0
    image.to_filename(tmp_path / "t.nii.gz")
    ours, _ = assert_same_as_nibabel(tmp_path / "t.nii.gz")
    assert ours.dim_names == ("time", "zspace", "yspace", "xspace")
    np.testing.assert_allclose(ours.time, (750.0 * factor, 2500.0 * factor), rtol=1e-12)


@pytest.mark.parametrize("kind", ["nifti2", "pair", "compressed_pair", "gz", "nifti2_gz"])
def test_every_way_of_storing(tmp_path, kind):
    data = volume_data((7, 6, 5), "i2", np.random.default_rng(11))
    image_class = nibabel.Nifti2Image if kind.startswith("nifti2") else (
        nibabel.Nifti1Pair if "pair" in kind else nibabel.Nifti1Image)
    image = image_class(data, oblique())
    image.header.set_slope_inter(0.5, 10.0)
    name = {"nifti2": "v.nii", "pair": "v.hdr", "compressed_pair": "v.hdr.gz",
            "gz": "v.nii.gz", "nifti2_gz": "v.nii.gz"}[kind]
    image.to_filename(tmp_path / name)
    assert_same_as_nibabel(tmp_path / name)
    if "pair" in kind:
        # The image file of a pair names it too.
        other = name.replace(".hdr", ".img")
        assert os.path.exists(tmp_path / other)
        np.testing.assert_array_equal(tarvex.load_volume(tmp_path / other, dtype=np.float64).data,
                                      tarvex.load_volume(tmp_path / name, dtype=np.float64).data)


def test_a_plain_header_finds_its_compressed_image(tmp_path):
    data = volume_data((7, 6, 5), "i2", np.random.default_rng(12))
    nibabel.Nifti1Pair(data, oblique()).to_filename(tmp_path / "v.hdr")
    plain = tarvex.load_volume(tmp_path / "v.hdr", dtype=np.float64).data
    with open(tmp_path / "v.img", "rb") as raw, gzip.open(tmp_path / "v.img.gz", "wb") as packed:
        packed.write(raw.read())
    os.remove(tmp_path / "v.img")
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "v.hdr", dtype=np.float64).data,
                                  plain)


@pytest.mark.parametrize("name", ["anatomical.nii", "functional.nii", "example4d.nii.gz",
                                  "example_nifti2.nii.gz"])
def test_nibabels_own_test_files(name):
    path = os.path.join(NIBABEL_DATA, name)
    if not os.path.exists(path):
        pytest.skip("nibabel's test data are not installed")
    ours, image = assert_same_as_nibabel(path)
    if image.ndim == 4:
        step = float(image.header.get_zooms()[3])
        assert ours.time[1] == pytest.approx(step)


@pytest.mark.parametrize("name", ["w.nii", "w.nii.gz"])
@pytest.mark.parametrize("dtype", ["short", "float", "byte"])
def test_written_here_read_by_nibabel(tmp_path, name, dtype):
    values = np.linspace(-30.5, 90.25, 7 * 6 * 5).reshape(5, 6, 7)
    affine = np.eye(4)
    # Our affine lists the array's axes, z first.
    affine[:3, :3] = oblique()[:3, :3][:, ::-1]
    affine[:3, 3] = [1.0, 2.0, 3.0]
    tarvex.save_volume(tmp_path / name, values, affine=affine, dtype=dtype,
                       history="a history\nits last line\n")
    image = nibabel.load(tmp_path / name)
    assert image.header["sform_code"] == 2 and image.header["qform_code"] == 0
    assert image.header["descrip"].tobytes().rstrip(b"\0") == b"its last line"
    assert image.shape == (7, 6, 5)
    step = (90.25 + 30.5) / (255 if dtype == "byte" else 65535)
    tolerance = 1e-5 if dtype == "float" else step
    np.testing.assert_allclose(image.get_fdata(), values.transpose(2, 1, 0), atol=tolerance)
    for index in [(0, 0, 0), (6, 5, 4), (3, 1, 2)]:
        np.testing.assert_allclose(image.affine @ np.r_[index, 1.0],
                                   affine @ np.r_[index[::-1], 1.0], atol=1e-6)
    # The qform, set from the same affine, is the same rotation.
    np.testing.assert_allclose(image.header.get_qform(), image.affine, atol=1e-5)
    # And read back here, as nibabel reads it.
    assert_same_as_nibabel(tmp_path / name)


def test_nibabels_file_written_again_and_read_by_nibabel(tmp_path):
    data = volume_data((9, 8, 7, 3), "i2", np.random.default_rng(3))
    image = nibabel.Nifti1Image(data, oblique())
    image.header.set_xyzt_units("mm", "sec")
    image.header["pixdim"][4] = 1.75
    image.header.set_slope_inter(0.25, -8.0)
    image.to_filename(tmp_path / "in.nii.gz")
    volume = tarvex.load_volume(tmp_path / "in.nii.gz", dtype="stored")
    tarvex.save_volume(tmp_path / "out.nii", volume)
    again = nibabel.load(tmp_path / "out.nii")
    first = nibabel.load(tmp_path / "in.nii.gz")
    np.testing.assert_array_equal(np.asarray(again.dataobj.get_unscaled()), data)
    np.testing.assert_allclose(again.get_fdata(), first.get_fdata(), rtol=1e-6)
    np.testing.assert_allclose(again.affine, first.affine, atol=1e-6)
    assert again.header.get_zooms()[3] == pytest.approx(1.75)


def test_vorn_to_nifti_to_vorn_keeps_type_values_geometry_and_time(tmp_path):
    values = np.arange(4 * 3 * 5 * 6, dtype=np.int16).reshape(4, 3, 5, 6) * 7 - 300
    affine = np.zeros((4, 5))
    affine[:3, 1:4] = oblique()[:3, :3][:, ::-1]
    affine[:3, 4] = [1.0, -2.0, 3.0]
    affine[3, 4] = 1.0
    tarvex.save_volume(tmp_path / "a.vrn", values, affine=affine,
                       dim_names=("time", "zspace", "yspace", "xspace"), time=(0.5, 2.25))
    first = tarvex.load_volume(tmp_path / "a.vrn", dtype="stored")
    tarvex.save_volume(tmp_path / "b.nii.gz", first)
    middle = tarvex.load_volume(tmp_path / "b.nii.gz", dtype="stored")
    tarvex.save_volume(tmp_path / "c.vrn", middle)
    last = tarvex.load_volume(tmp_path / "c.vrn", dtype="stored")
    for volume in (middle, last):
        assert volume.dtype == np.int16
        assert volume.dim_names == first.dim_names
        np.testing.assert_array_equal(volume.data, first.data)
        np.testing.assert_allclose(volume.affine, first.affine, atol=1e-9)
        assert volume.time == pytest.approx(first.time)
