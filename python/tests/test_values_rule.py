"""One rule for Volume.data whichever call made the volume: the real values
(nibabel's get_fdata()), integers staying integers where they are their own
values, unless the stored integers were asked for; Volume.holds says which.
nibabel is the independent reference for the real values of scaled
integers, scipy for resampled labels."""

import numpy as np
import pytest

import tarvex

nibabel = pytest.importorskip("nibabel")

# Stored integers and the scaling of a NIfTI file, the kind a scanner writes:
# the stored values do not span their type.
RAW = (np.arange(4 * 5 * 6, dtype=np.int16).reshape(6, 5, 4) * 37) % 4000 - 300
SLOPE, INTER = 0.25, -12.5


def scaled_nifti(path):
    image = nibabel.Nifti1Image(RAW, np.diag([2.0, 2.5, 3.0, 1.0]))
    image.header.set_slope_inter(SLOPE, INTER)
    nibabel.save(image, path)
    return nibabel.load(path)


def test_every_way_of_making_a_volume_gives_the_real_values(tmp_path):
    image = scaled_nifti(tmp_path / "scaled.nii")
    # nibabel's own real values, in our (z, y, x) axis order.
    expected = image.get_fdata().transpose(2, 1, 0)
    from_image = tarvex.from_nibabel(image)
    tarvex.save_volume(tmp_path / "scaled.vrn", tarvex.from_nibabel(image, dtype="stored"))
    made = {
        "from_nibabel": from_image,
        "from_nibabel float64": tarvex.from_nibabel(image, dtype=np.float64),
        "load_volume": tarvex.load_volume(tmp_path / "scaled.vrn"),
        "load_volume float64": tarvex.load_volume(tmp_path / "scaled.vrn", dtype=np.float64),
        "from_array": tarvex.Volume.from_array(expected),
        "resample of a file": tarvex.resample(tmp_path / "scaled.vrn", order=0),
        "resample of a stored volume, asking float": tarvex.resample(
            tarvex.load_volume(tmp_path / "scaled.vrn", dtype="stored"), dtype="float"),
        "resample": tarvex.resample(from_image, order=1),
    }
    for name, volume in made.items():
        assert volume.holds == "real", name
        assert volume.dtype.kind == "f", name
        np.testing.assert_allclose(volume.data, expected, rtol=1e-6, err_msg=name)
        assert volume.real_values() is volume.data, name
    assert made["from_nibabel"].dtype == np.float32
    np.testing.assert_array_equal(made["from_nibabel float64"].data, expected)
    np.testing.assert_array_equal(made["load_volume float64"].data, expected)
    # The real values go back to nibabel as they are.
    np.testing.assert_array_equal(made["from_nibabel float64"].to_nibabel().get_fdata(),
                                  image.get_fdata())


def test_stored_integers_only_when_asked_and_they_say_so(tmp_path):
    image = scaled_nifti(tmp_path / "scaled.nii")
    expected = image.get_fdata().transpose(2, 1, 0)
    stored = tarvex.from_nibabel(image, dtype="stored")
    assert stored.holds == "stored" and stored.dtype == np.int16
    np.testing.assert_array_equal(stored.data, RAW.transpose(2, 1, 0))
    np.testing.assert_array_equal(stored.real_values(), expected)
    tarvex.save_volume(tmp_path / "scaled.vrn", stored)
    loaded = tarvex.load_volume(tmp_path / "scaled.vrn", dtype="stored")
    assert loaded.holds == "stored"
    np.testing.assert_array_equal(loaded.real_values(), expected)
    # A stored volume resampled keeps what it holds, unless a type is asked.
    again = tarvex.resample(loaded, order=0)
    assert again.holds == "stored" and again.dtype == loaded.dtype
    np.testing.assert_array_equal(again.real_values(), expected)
    from_array = tarvex.Volume.from_array(loaded)
    assert from_array.holds == "stored"
    np.testing.assert_array_equal(from_array.data, loaded.data)
    # Another integer type is stored integers of that type.
    as_bytes = tarvex.load_volume(tmp_path / "scaled.vrn", dtype=np.uint8)
    assert as_bytes.holds == "stored" and as_bytes.dtype == np.uint8
    step = (as_bytes.real_range[1] - as_bytes.real_range[0]) / 255
    np.testing.assert_allclose(as_bytes.real_values(), expected, atol=step / 2 + 1e-9)
    # Integers that are their own values hold real values, stored or not.
    tarvex.save_volume(tmp_path / "labels.vrn", RAW)
    labels = tarvex.load_volume(tmp_path / "labels.vrn", dtype="stored")
    assert labels.holds == "real" and labels.dtype == np.int16
    np.testing.assert_array_equal(labels.data, RAW)
    unscaled = tarvex.from_nibabel(nibabel.Nifti1Image(RAW, np.eye(4)))
    assert unscaled.holds == "real" and unscaled.dtype == np.int16
    scanned = tarvex.scan_objects(tarvex.Marker([1, 1, 1]), labels)
    assert scanned.holds == "real" and scanned.dtype == np.uint8


@pytest.mark.parametrize("fill", [-999, 250, 0])
def test_resampled_labels_keep_their_values_and_the_fill(fill):
    ndimage = pytest.importorskip("scipy.ndimage")
    labels = (np.arange(6 * 7 * 8).reshape(6, 7, 8) * 7 % 5 * 50).astype(np.int16)
    source = tarvex.Volume.from_array(labels)
    shift = np.eye(4)
    shift[:3, 3] = [1.0, -2.0, 3.0]  # world x, y, z: array axes 2, 1, 0
    result = tarvex.resample(source, shift, order=0, fill=fill)
    assert result.dtype == np.int16 and result.holds == "real"
    theirs = ndimage.shift(labels, (3, -2, 1), order=0, mode="constant", cval=fill)
    np.testing.assert_array_equal(result.data, theirs)
    # A fill that is no integer of the type: real values, exactly.
    result = tarvex.resample(source, shift, order=0, fill=fill + 0.5)
    assert result.holds == "real" and result.dtype.kind == "f"
    theirs = ndimage.shift(labels.astype(float), (3, -2, 1), order=0, mode="constant",
                           cval=fill + 0.5)
    np.testing.assert_array_equal(result.data, theirs)


def test_to_nibabel_gives_real_values_that_survive_saving(tmp_path):
    values = np.linspace(-27000.0, 31000.0, 120).reshape(4, 5, 6)
    tarvex.save_volume(tmp_path / "v.vrn", values, dtype="short")
    stored = tarvex.load_volume(tmp_path / "v.vrn", dtype="stored")
    image = stored.to_nibabel()
    real = stored.real_values().transpose(2, 1, 0)
    np.testing.assert_allclose(image.get_fdata(), real, rtol=1e-6)
    nibabel.save(image, tmp_path / "v.nii")
    back = nibabel.load(tmp_path / "v.nii")
    assert back.get_data_dtype() == np.int16
    np.testing.assert_array_equal(np.asarray(back.dataobj.get_unscaled()),
                                  stored.data.transpose(2, 1, 0))
    slope, inter = back.dataobj.slope, back.dataobj.inter
    ours = tarvex._volume_values.scaling(stored.voxel_range, stored.real_range)
    assert (slope, inter) == pytest.approx(ours, rel=1e-6, abs=1e-3)
    np.testing.assert_allclose(back.get_fdata(), real, rtol=1e-6)
    # A scanner's scaled integers: nibabel keeps the real values.
    image = tarvex.from_nibabel(scaled_nifti(tmp_path / "s.nii"), dtype="stored").to_nibabel()
    np.testing.assert_array_equal(image.get_fdata(), RAW * SLOPE + INTER)
    nibabel.save(image, tmp_path / "s2.nii")
    real = RAW * SLOPE + INTER
    np.testing.assert_allclose(nibabel.load(tmp_path / "s2.nii").get_fdata(), real,
                               atol=(real.max() - real.min()) / 65535)


def placed_image(affine, data):
    """An image whose qform differs from its sform, both with codes."""
    image = nibabel.Nifti1Image(data, affine)
    qform = affine.copy()
    qform[:3, 3] += [1.0, 2.0, 3.0]
    image.header.set_qform(qform, code=1)
    image.header.set_sform(affine, code=1)
    return image


@pytest.mark.parametrize("axes", [(0, 1, 2), (1, 2, 0)])
def test_both_matrices_and_codes_go_through(tmp_path, axes):
    affine = np.eye(4)
    affine[:3, :3] = np.diag([2.0, -1.5, 3.0])[:, axes]
    affine[:3, 3] = [-10.0, 20.0, 5.0]
    data = np.random.default_rng(1).normal(size=(4, 5, 6)).astype(np.float32)
    image = placed_image(affine, data)
    volume = tarvex.from_nibabel(image)
    for out in (volume.to_nibabel(), None):
        if out is None:
            nibabel.save(volume.to_nibabel(), tmp_path / "placed.nii")
            out = nibabel.load(tmp_path / "placed.nii")
        sform, sform_code = out.header.get_sform(coded=True)
        qform, qform_code = out.header.get_qform(coded=True)
        assert (int(sform_code), int(qform_code)) == (1, 1)
        np.testing.assert_allclose(sform, image.header.get_sform(), atol=1e-6)
        np.testing.assert_allclose(qform, image.header.get_qform(), atol=1e-6)
        np.testing.assert_array_equal(out.get_fdata(), data)
    # A volume made otherwise takes nibabel's own codes.
    plain = tarvex.Volume.from_array(volume.data, affine=volume.affine).to_nibabel()
    assert int(plain.header["sform_code"]) == 2


def test_resample_takes_a_nibabel_image_as_its_grid():
    affine = np.array([[0.0, 0.0, -2.0, 30.0], [1.5, 0.0, 0.0, -20.0],
                       [0.0, 3.0, 0.0, 10.0], [0.0, 0.0, 0.0, 1.0]])
    target = nibabel.Nifti1Image(np.zeros((7, 4, 5), np.uint8), affine)
    field = np.random.default_rng(5).normal(size=(12, 14, 16))
    source = tarvex.Volume.from_array(field, affine=np.diag([1.0, 1.0, 1.0, 1.0])
                                      + np.c_[np.zeros((4, 3)), [-5.0, -10.0, 0.0, 0.0]])
    ours = tarvex.resample(source, like=target)
    same = tarvex.resample(source, like=tarvex.from_nibabel(target))
    np.testing.assert_array_equal(ours.data, same.data)
    np.testing.assert_allclose(ours.affine, same.affine, atol=1e-12)
    # At the image's own voxels, whatever the order of its axes.
    index = np.array([[0, 0, 0], [6, 3, 4], [2, 1, 3]])
    world = (affine @ np.c_[index, np.ones(3)].T)[:3].T
    np.testing.assert_allclose(ours.world_to_voxel(world).round(9) % 1, 0)
    np.testing.assert_allclose(source.evaluate(world),
                               ours.data[tuple(ours.world_to_voxel(world).round().astype(int).T)])
    # The one-line conversion of a nibabel affine whose axes run x, y, z.
    plain = nibabel.Nifti1Image(np.zeros((5, 6, 7), np.uint8), np.diag([1.5, 2.0, 1.0, 1.0]))
    by_numbers = tarvex.resample(source, affine=plain.affine[:, [2, 1, 0, 3]],
                                 shape=plain.shape[2::-1])
    np.testing.assert_array_equal(by_numbers.data, tarvex.resample(source, like=plain).data)


def test_refused_dtypes_and_affines():
    image = nibabel.Nifti1Image(np.zeros((2, 3, 4), np.float32), np.eye(4))
    for dtype in (np.int16, "short", "real"):
        with pytest.raises(ValueError, match="dtype"):
            tarvex.from_nibabel(image, dtype=dtype)
    with pytest.raises(ValueError, match="dtype"):
        tarvex.load_volume("anything.vrn", dtype="real")
    header = image.header.copy()
    header.set_sform(np.diag([1.0, 1.0, 0.0, 1.0]), code=1)
    flat = nibabel.Nifti1Image(np.zeros((2, 3, 4), np.float32), None, header)
    with pytest.raises(ValueError, match="singular"):
        tarvex.from_nibabel(flat)
    with pytest.raises(ValueError, match="singular"):
        tarvex.resample(tarvex.Volume.from_array(np.zeros((2, 2, 2))), like=flat)
