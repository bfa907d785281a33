"""What users of functional series expect: a scaled float32 image read as
nibabel's get_fdata() reads it; slice timing kept through the programs
and through load_volume/save_volume (nibabel reading what comes out);
smoothing and label statistics of a 4-D series frame by frame; and every
numbers function taking a volume file's name where it takes a volume."""

import os
import subprocess

import numpy as np
import pytest

import tarvex

nibabel = pytest.importorskip("nibabel")
pd = pytest.importorskip("pandas")

FLT_MAX = float(np.finfo(np.float32).max)


def program(name):
    return os.path.join(os.path.dirname(os.environ["TARVEX_CONVERTER"]), name)


def run(name, *args):
    return subprocess.run([program(name)] + [str(a) for a in args], capture_output=True,
                          text=True, check=False)


def scaled_float32_file(path, data, slope, inter):
    """A NIfTI-1 file of float32 data with scl_slope and scl_inter, its
    bytes put together here so that no writer rescales them."""
    header = nibabel.Nifti1Header()
    header.set_data_shape(data.shape)
    header.set_data_dtype(np.float32)
    header["scl_slope"], header["scl_inter"] = slope, inter
    header["vox_offset"] = 352
    header["sform_code"] = 1
    header.set_sform(np.diag([2.0, 1.5, 1.0, 1.0]))
    with open(path, "wb") as file:
        file.write(header.binaryblock + b"\0" * 4)
        file.write(np.asarray(data, dtype="<f4").tobytes(order="F"))


def test_scaled_float32_is_scaled_in_double_as_nibabel_does(tmp_path):
    rng = np.random.default_rng(3)
    data = rng.normal(100.0, 40.0, size=(5, 7, 9)).astype(np.float32)
    for slope, inter in ((0.37, -12.5), (2.0, 1.0), (-3.0e-5, 7.0)):
        path = tmp_path / "scaled.nii"
        scaled_float32_file(path, data, slope, inter)
        reference = nibabel.load(str(path)).get_fdata()
        ours = tarvex.load_volume(path, dtype=np.float64)
        assert ours.data.dtype == np.float64
        np.testing.assert_array_equal(ours.data.transpose(2, 1, 0), reference)
        # Through a lazy read of one block too.
        proxy = tarvex.open_volume(path, dtype=np.float64)
        np.testing.assert_array_equal(np.asarray(proxy[1:3]), ours.data[1:3])
    # Beyond float32's range: 2 FLT_MAX + 1 is 6.8e38, not inf.
    big = np.full((3, 2, 2), 0.5, dtype=np.float32)
    big[0, 0, 0], big[2, 1, 1] = FLT_MAX, -FLT_MAX
    scaled_float32_file(tmp_path / "big.nii", big, 2.0, 1.0)
    reference = nibabel.load(str(tmp_path / "big.nii")).get_fdata()
    ours = tarvex.load_volume(tmp_path / "big.nii", dtype=np.float64)
    assert ours.data[0, 0, 0] == reference[0, 0, 0] == 2.0 * FLT_MAX + 1.0
    assert ours.data[1, 1, 2] == -2.0 * FLT_MAX + 1.0
    np.testing.assert_array_equal(ours.data.transpose(2, 1, 0), reference)


def slice_timed_series(path, shape=(4, 5, 6, 3)):
    """A 4-D NIfTI series written by nibabel with slice timing: slices
    along k, interleaved, 1 to 4, 50 ms each (the header in milliseconds)."""
    data = (np.arange(np.prod(shape), dtype=np.float32).reshape(shape) % 97) * 0.5
    image = nibabel.Nifti1Image(data, np.diag([2.0, 2.0, 3.0, 1.0]))
    header = image.header
    header.set_xyzt_units("mm", "msec")
    header["pixdim"][4] = 2000.0
    header.set_dim_info(freq=0, phase=1, slice=2)
    header["slice_code"] = 3  # alternating increasing
    header["slice_start"], header["slice_end"] = 1, 4
    header["slice_duration"] = 50.0
    image.to_filename(str(path))
    return data


def assert_slice_timing(path):
    header = nibabel.load(str(path)).header
    assert header.get_dim_info() == (0, 1, 2)
    assert int(header["slice_code"]) == 3
    assert (int(header["slice_start"]), int(header["slice_end"])) == (1, 4)
    # Written in seconds, the unit the file now gives.
    assert header.get_xyzt_units()[1] == "sec"
    assert float(header["slice_duration"]) == pytest.approx(0.05, rel=1e-6)


def test_slice_timing_kept_through_programs_and_python(tmp_path):
    slice_timed_series(tmp_path / "bold.nii")
    for between in ("mid.vrn", "mid.nii.gz"):
        first = run("vornconvert", tmp_path / "bold.nii", tmp_path / between)
        assert first.returncode == 0, first.stderr
        back = tmp_path / ("back_" + between.replace(".", "_") + ".nii")
        second = run("vornconvert", tmp_path / between, back)
        assert second.returncode == 0, second.stderr
        assert_slice_timing(back)
    smoothed = run("vornsmooth", tmp_path / "bold.nii", tmp_path / "smooth.nii", "-fwhm", "4")
    assert smoothed.returncode == 0, smoothed.stderr
    assert_slice_timing(tmp_path / "smooth.nii")
    tarvex.save_volume(tmp_path / "saved.nii.gz", tarvex.load_volume(tmp_path / "bold.nii"))
    assert_slice_timing(tmp_path / "saved.nii.gz")
    tarvex.save_volume(tmp_path / "smoothed.nii", tarvex.smooth(tmp_path / "bold.nii", 4))
    assert_slice_timing(tmp_path / "smoothed.nii")


def test_vornsmooth_of_a_series_smooths_each_frame_in_space(tmp_path):
    data = slice_timed_series(tmp_path / "bold.nii")
    result = run("vornsmooth", tmp_path / "bold.nii", tmp_path / "smooth.nii", "-fwhm", "5")
    assert result.returncode == 0, result.stderr
    image = nibabel.load(str(tmp_path / "smooth.nii"))
    assert image.shape == data.shape
    assert image.header.get_zooms()[3] == pytest.approx(2.0)  # the time step, in seconds
    smoothed = image.get_fdata()
    for t in range(data.shape[3]):
        frame = tarvex.Volume.from_array(data[..., t].transpose(2, 1, 0).copy(),
                                         affine=tarvex.load_volume(tmp_path / "bold.nii")
                                         .affine[:, 1:])
        expected = tarvex.smooth(frame, 5).data.transpose(2, 1, 0)
        np.testing.assert_array_equal(smoothed[..., t], expected)
    # The frames differ, so a frame smoothed into another's place shows.
    assert not np.array_equal(smoothed[..., 0], smoothed[..., 1])


def series_and_atlas(tmp_path):
    rng = np.random.default_rng(11)
    series = rng.normal(size=(4, 5, 6, 7)) + np.arange(4)[:, None, None, None] * 10.0
    volume = tarvex.Volume.from_array(series)
    atlas = np.zeros((5, 6, 7), dtype=np.int16)
    atlas[:2, :, :3] = 4
    atlas[2:, 1:, 3:] = 9
    atlas[4, 0, 0] = 2
    return volume, atlas


def test_label_stats_of_a_series_per_frame_and_time_series(tmp_path):
    volume, atlas = series_and_atlas(tmp_path)
    mask = np.ones_like(atlas)
    mask[0, 0, 0] = 0
    table = tarvex.label_stats(volume, atlas, mask=mask)
    assert list(table.index.names) == ["frame", "label"]
    assert list(table.index) == [(f, label) for f in range(4) for label in (2, 4, 9)]
    inside = (mask != 0)
    for f in range(4):
        for label in (2, 4, 9):
            values = volume.data[f][(atlas == label) & inside]
            row = table.loc[(f, label)]
            assert row["voxels"] == values.size
            assert row["mean"] == pytest.approx(values.mean(), rel=1e-12)
            assert row["max"] == values.max()
    series = tarvex.label_time_series(volume, atlas, mask=mask, names={4: "left", 9: "right"})
    assert list(series.index) == [0, 1, 2, 3]
    assert list(series.columns) == [2, "left", "right"]
    np.testing.assert_allclose(series["right"], table["mean"].unstack()[9], rtol=0)
    # Without labels: one mean per frame.
    whole = tarvex.label_time_series(volume)
    np.testing.assert_allclose(whole["mean"], volume.data.reshape(4, -1).mean(axis=1),
                               rtol=1e-12)


def test_vornstats_of_a_series(tmp_path):
    volume, atlas = series_and_atlas(tmp_path)
    tarvex.save_volume(tmp_path / "bold.nii", volume)
    tarvex.save_volume(tmp_path / "atlas.nii", tarvex.Volume.from_array(atlas))
    result = run("vornstats", tmp_path / "bold.nii", "-labels", tmp_path / "atlas.nii",
                 "-format", "csv")
    assert result.returncode == 0, result.stderr
    lines = result.stdout.splitlines()
    assert lines[0].startswith("volume,frame,label,voxels,")
    frames = [int(line.split(",")[1]) for line in lines[1:]]
    assert frames == [f for f in range(4) for _ in range(3)]
    reference = tarvex.label_stats(tmp_path / "bold.nii", tmp_path / "atlas.nii")
    for line in lines[1:]:
        cells = line.split(",")
        assert float(cells[6]) == reference.loc[(int(cells[1]), int(cells[2])), "mean"]
    series = run("vornstats", tmp_path / "bold.nii", "-labels", tmp_path / "atlas.nii",
                 "-timeseries", "-format", "csv")
    assert series.returncode == 0, series.stderr
    rows = [line.split(",") for line in series.stdout.splitlines()]
    assert rows[0] == ["volume", "frame", "2", "4", "9"]
    assert [int(r[1]) for r in rows[1:]] == [0, 1, 2, 3]
    for r in rows[1:]:
        for label, cell in zip((2, 4, 9), r[2:]):
            assert float(cell) == reference.loc[(int(r[1]), label), "mean"]


def test_numbers_functions_take_file_names(tmp_path, small_array):
    affine = np.diag([2.0, 1.5, 1.0, 1.0])
    volume = tarvex.Volume.from_array(small_array, affine=affine)
    tarvex.save_volume(tmp_path / "v.nii.gz", volume, dtype="float")
    labels = (np.arange(small_array.size).reshape(small_array.shape) % 3).astype(np.int16)
    tarvex.save_volume(tmp_path / "l.vrn", tarvex.Volume.from_array(labels, affine=affine))
    path = str(tmp_path / "v.nii.gz")
    for given in (path, tmp_path / "v.nii.gz"):
        np.testing.assert_array_equal(tarvex.smooth(given, 3).data, tarvex.smooth(volume, 3).data)
        np.testing.assert_array_equal(tarvex.threshold(given, 0, 5).data,
                                      tarvex.threshold(volume, 0, 5).data)
        np.testing.assert_array_equal(tarvex.calc("a * 2 + b", a=given, b=small_array).data,
                                      tarvex.calc("a * 2 + b", a=volume, b=small_array).data)
        pd.testing.assert_frame_equal(tarvex.label_stats(given, tmp_path / "l.vrn"),
                                      tarvex.label_stats(volume, labels))
    # A file that is not there is the file error, with its name.
    with pytest.raises(FileNotFoundError) as missing:
        tarvex.smooth(tmp_path / "absent.nii", 3)
    assert missing.value.filename == str(tmp_path / "absent.nii")
    for call in (lambda: tarvex.label_stats(volume, tmp_path / "absent.vrn"),
                 lambda: tarvex.calc("a", a=tmp_path / "absent.vrn"),
                 lambda: tarvex.threshold(str(tmp_path / "absent.vrn"), 0, 1)):
        with pytest.raises(FileNotFoundError):
            call()
    (tmp_path / "junk.nii").write_bytes(b"not a volume at all" * 30)
    with pytest.raises(ValueError):
        tarvex.smooth(tmp_path / "junk.nii", 3)


def test_series_arguments_refused(tmp_path):
    volume, atlas = series_and_atlas(tmp_path)
    # A 4-D label volume, a 5-D array, a time series of one name given twice.
    with pytest.raises(ValueError, match="three spatial dimensions"):
        tarvex.label_stats(volume, volume)
    with pytest.raises(ValueError, match="three dimensions"):
        tarvex.smooth(np.zeros((2, 2, 3, 3, 3)), 2)
    with pytest.raises(ValueError, match="one volume"):
        tarvex.label_time_series([volume, volume], atlas)


def test_label_stats_many_runs_small_work_here_and_large_work_in_processes(tmp_path, monkeypatch):
    from tarvex import _group_maps
    from tarvex import dask as tdask

    rng = np.random.default_rng(5)
    paths = []
    for n in range(3):
        path = str(tmp_path / ("s%d.vrn" % n))
        tarvex.save_volume(path, rng.normal(size=(5, 6, 7)), dtype="float")
        paths.append(path)
    atlas = np.ones((5, 6, 7), np.int16)
    atlas[2:] = 3
    tarvex.save_volume(tmp_path / "atlas.vrn", atlas)

    def no_processes(*arguments, **keywords):
        raise AssertionError("small work went to other processes")

    with monkeypatch.context() as patched:
        patched.setattr(_group_maps, "run_each", no_processes)
        here = tdask.label_stats_many(paths, tmp_path / "atlas.vrn", progress=False)
    monkeypatch.setattr(_group_maps, "SMALL_WORK_BYTES", 0)
    there = tdask.label_stats_many(paths, tmp_path / "atlas.vrn", progress=False)
    pd.testing.assert_frame_equal(here, there)
    assert list(here.index.get_level_values("subject").unique()) == paths
