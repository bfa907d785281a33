"""Volumes through the volume output and input: values, geometry in the
array's own axis order, coordinate conversions, interpolation and bad
input."""

import gc
import threading

import numpy as np
import pytest

import tarvex
from tarvex import info as info_program
from conftest import oblique_affine


@pytest.mark.parametrize("version", [1, 2])
@pytest.mark.parametrize("dtype, tolerance", [("byte", 60.0 / 255), ("short", 1e-3),
                                              ("float", 1e-5), (np.uint16, 1e-3)])
def test_round_trip_keeps_values_and_geometry(tmp_path, small_array, version, dtype, tolerance):
    path = tmp_path / "v.vrn"
    affine = oblique_affine()
    tarvex.save_volume(path, small_array, affine=affine, dtype=dtype, version=version,
                       history="made by the test")
    volume = tarvex.load_volume(path)
    assert volume.dtype == np.float32 and volume.shape == small_array.shape
    assert volume.dim_names == ("zspace", "yspace", "xspace")
    np.testing.assert_allclose(volume.data, small_array, atol=tolerance)
    np.testing.assert_allclose(volume.affine, affine, atol=1e-9)
    np.testing.assert_allclose(volume.real_range, (small_array.min(), small_array.max()),
                               atol=1e-6)
    assert "made by the test" in volume.history
    info = tarvex.volume_info(path)
    assert info["version"] == version
    assert info["shape"] == small_array.shape
    np.testing.assert_allclose(info["affine"], affine, atol=1e-9)


def test_stored_and_double_types(tmp_path, small_array):
    path = tmp_path / "v.vrn"
    tarvex.save_volume(path, small_array, dtype="short")
    stored = tarvex.load_volume(path, dtype="stored")
    assert stored.dtype == np.int16
    # Stored values map linearly onto the real range.
    low, high = stored.voxel_range
    scale = (stored.real_range[1] - stored.real_range[0]) / (high - low)
    real = (stored.data.astype(float) - low) * scale + stored.real_range[0]
    np.testing.assert_allclose(real, small_array, atol=1e-3)
    np.testing.assert_allclose(stored.real_values(), small_array, atol=1e-3)
    double = tarvex.load_volume(path, dtype=np.float64)
    assert double.dtype == np.float64
    np.testing.assert_allclose(double.data, small_array, atol=1e-3)
    # A volume of stored values is saved by its real values.
    tarvex.save_volume(tmp_path / "again.vrn", stored, dtype="float")
    np.testing.assert_allclose(tarvex.load_volume(tmp_path / "again.vrn").data, small_array,
                               atol=1e-3)


def test_dim_order_keeps_the_affine_in_array_order(tmp_path, small_array):
    path = tmp_path / "v.vrn"
    tarvex.save_volume(path, small_array, affine=oblique_affine(), dtype="float")
    file_order = tarvex.load_volume(path)
    xyz = tarvex.load_volume(path, dim_order=("xspace", "yspace", "zspace"))
    assert xyz.shape == (6, 5, 4)
    np.testing.assert_array_equal(xyz.data, file_order.data.transpose(2, 1, 0))
    # The same voxel, indexed in each array's own order, is at one world point.
    for k, j, i in [(0, 0, 0), (3, 4, 5), (1, 2, 3)]:
        a = file_order.affine @ [k, j, i, 1]
        b = xyz.affine @ [i, j, k, 1]
        np.testing.assert_allclose(a, b, atol=1e-9)
    with pytest.raises(ValueError, match="dim_order"):
        tarvex.load_volume(path, dim_order=("xspace", "yspace", "time"))


def test_world_voxel_conversions_and_evaluation(tmp_path):
    # Real values that are a linear function of world position.
    affine = oblique_affine()
    shape = (6, 7, 8)
    indices = np.indices(shape).reshape(3, -1).T.astype(float)
    world = (affine @ np.c_[indices, np.ones(len(indices))].T)[:3].T
    values = (world @ [0.5, -1.0, 2.0] + 3.0).reshape(shape)
    path = tmp_path / "linear.vrn"
    tarvex.save_volume(path, values, affine=affine, dtype="double")
    volume = tarvex.load_volume(path, dtype=np.float64)

    voxels = np.array([[1.25, 2.4, 3.75], [4.0, 5.0, 6.0], [2.6, 3.3, 1.4]])
    points = volume.voxel_to_world(voxels)
    np.testing.assert_allclose(points, (affine @ np.c_[voxels, np.ones(3)].T)[:3].T,
                               atol=1e-9)
    np.testing.assert_allclose(volume.world_to_voxel(points), voxels, atol=1e-9)

    expected = points @ [0.5, -1.0, 2.0] + 3.0
    np.testing.assert_allclose(volume.evaluate(points, order=1), expected, atol=1e-6)
    np.testing.assert_allclose(volume.evaluate(points, order=3), expected, atol=1e-6)
    nearest = volume.evaluate(points, order=0)
    rounded = np.floor(voxels + 0.5).astype(int)
    np.testing.assert_allclose(nearest, values[tuple(rounded.T)], atol=1e-6)
    far = volume.voxel_to_world([[-50.0, 0.0, 0.0]])
    assert volume.evaluate(far, order=1, outside_value=-7.0)[0] == -7.0
    with pytest.raises(ValueError, match="order"):
        volume.evaluate(points, order=2)
    with pytest.raises(ValueError, match="shape"):
        volume.world_to_voxel(np.zeros((2, 2)))


def test_voxels_are_shared_and_outlive_the_volume(tmp_path, small_array):
    path = tmp_path / "v.vrn"
    tarvex.save_volume(path, small_array, dtype="float")
    volume = tarvex.load_volume(path)
    data = volume.data
    assert not data.flags.owndata
    del volume
    gc.collect()
    # Under the address sanitizer a freed block would be reported here.
    np.testing.assert_allclose(data, small_array, atol=1e-5)


def test_lazy_proxy_reads_blocks_and_pickles(tmp_path, small_array):
    import pickle
    path = tmp_path / "v.vrn"
    tarvex.save_volume(path, small_array, dtype="short", version=2, compress=4)
    whole = tarvex.load_volume(path).data
    proxy = tarvex.open_volume(path)
    assert (proxy.shape, proxy.ndim, proxy.dtype) == (whole.shape, 3, np.float32)
    with pytest.raises(AttributeError):
        proxy.shape = (1, 1, 1)
    keys = [np.s_[1], np.s_[1:3, :, 4], np.s_[..., 2], np.s_[:, ::2, ::-3],
            np.s_[-1, -2, -3], np.s_[2:2], np.s_[3:0:-2, 1]]
    for key in keys:
        np.testing.assert_array_equal(proxy[key], whole[key])
    np.testing.assert_array_equal(np.asarray(proxy), whole)
    again = pickle.loads(pickle.dumps(proxy))
    np.testing.assert_array_equal(again[2, 1:4], whole[2, 1:4])
    with pytest.raises(IndexError):
        proxy[4]
    with pytest.raises(IndexError):
        proxy[0, 0, 0, 0]
    info = proxy.info
    assert info["version"] == 2 and len(info["chunks"]) == 3


def test_proxy_works_as_a_dask_array(tmp_path, small_array):
    dask_array = pytest.importorskip("dask.array")
    path = tmp_path / "v.vrn"
    tarvex.save_volume(path, small_array, dtype="float")
    lazy = dask_array.from_array(tarvex.open_volume(path), chunks=(2, 3, 6))
    np.testing.assert_allclose(lazy.sum(axis=0).compute(scheduler="synchronous"),
                               small_array.sum(axis=0), rtol=1e-5)


def test_info_program(tmp_path, small_array, capsys):
    tarvex.save_volume(tmp_path / "one.vrn", small_array, version=1, dtype="byte")
    status = info_program.main([str(tmp_path / "one.vrn"), str(tmp_path / "missing.vrn")])
    out, err = capsys.readouterr()
    assert status == 1
    assert "format: VORN version 1 (netCDF)\nversion: 1\n" in out and "chunks: none" in out
    assert "image type: unsigned byte" in out
    assert "dimensions: zspace=4 yspace=5 xspace=6" in out
    assert "missing.vrn" in err
    # A NIfTI file says so, with its own version, never a VORN one.
    for version in (1, 2):
        path = tmp_path / ("v%d.nii.gz" % version)
        tarvex.save_volume(path, small_array, dtype="short", version=version)
        assert info_program.main([str(path)]) == 0
        out = capsys.readouterr().out
        assert "\nformat: NIfTI-%d\n" % version in out
        assert "VORN" not in out and "version:" not in out


@pytest.mark.parametrize("arguments, message", [
    (dict(array=np.zeros((2, 2), complex)), "real or integer"),
    (dict(array=np.zeros((0, 2, 2), np.uint8)), "the array is empty"),
    (dict(array=np.zeros((2, 0, 2))), "the array is empty"),
    (dict(array=np.zeros((1,) * 6)), "1 to 5 dimensions"),
    (dict(array=np.zeros((2, 2, 2)), affine=np.eye(3)), "4 by 4"),
    (dict(array=np.zeros((2, 2, 2)), affine=np.diag([1.0, 0.0, 1.0, 1.0])), "singular"),
    (dict(array=np.zeros((2, 2, 2)), dim_names=("zspace", "yspace")), "dimension names"),
    (dict(array=np.zeros((2, 2, 2)), dim_names=("xspace", "xspace", "zspace")), "differ"),
    (dict(array=np.array([[1.0, 2.0], [3.0, np.nan]])), r"NaN or infinity; the first is at \(1, 1\)"),
    (dict(array=np.array([1.0, -np.inf]), dtype="byte"), r"the first is at \(1,\)"),
    (dict(array=np.zeros((2, 2, 2)), dim_names=("z", "y", "x")), "unknown dimension names .*xspace"),
    (dict(array=np.zeros((2, 2, 2)), dim_names=("time", "yspace", "xspace")), "lacks zspace"),
    (dict(array=np.zeros((2, 2, 2, 2)), dim_names=("echo", "zspace", "yspace", "xspace")),
     "'echo'.*other_dims"),
    (dict(array=np.zeros((2, 2, 2, 2)), time=(0.0, 1.0),
          dim_names=("vector_dimension", "zspace", "yspace", "xspace")), "no dimension .*time"),
    (dict(array=np.zeros((3, 2, 2, 2)), time=np.array([0.0, 1.0])), "one position per sample"),
    (dict(array=np.zeros((2, 2)), dtype="quad"), "storage type"),
    (dict(array=np.zeros((2, 2)), real_range=(1.0, 0.0)), "real_range"),
    (dict(array=np.zeros((2, 2)), real_range=(1.0, 1.0)), "minimum below maximum"),
    (dict(array=np.zeros((2, 2)), version=1, compress=3), "version 2"),
])
def test_bad_save_arguments_write_nothing(tmp_path, arguments, message):
    path = tmp_path / "bad.vrn"
    with pytest.raises(ValueError, match=message):
        tarvex.save_volume(path, **arguments)
    assert not path.exists()


def test_two_threads_do_not_mix_files(tmp_path):
    errors = []

    def work(value):
        try:
            array = np.full((3, 4, 5), float(value))
            array[0, 0, 0] = 0.0
            for round_number in range(4):
                path = tmp_path / ("t%d_%d.vrn" % (value, round_number))
                tarvex.save_volume(path, array, dtype="short")
                back = tarvex.load_volume(path).data
                assert np.allclose(back, array, atol=1e-2), value
                assert np.allclose(tarvex.open_volume(path)[1], value, atol=1e-2)
        except Exception as error:  # reported by the main thread
            errors.append(error)

    threads = [threading.Thread(target=work, args=(value,)) for value in (7, 100)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []


@pytest.mark.parametrize("dtype", [">f4", ">f8", ">i2", ">u2", ">i4", "<i2", ">i1"])
def test_arrays_of_either_byte_order_keep_their_values(tmp_path, dtype):
    values = (np.arange(24) - 5).astype(dtype).reshape(2, 3, 4)
    if np.dtype(dtype).kind == "u":
        values = values + 5
    storage = "double" if np.dtype(dtype).kind == "f" else None
    tarvex.save_volume(tmp_path / "v.vrn", values, dtype=storage)
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "v.vrn", dtype="stored").data,
                                  values)
    np.testing.assert_array_equal(tarvex.Volume.from_array(values).data, values)
    # Points of the other byte order land where native ones do.
    volume = tarvex.Volume.from_array(values.astype(np.float64), affine=oblique_affine())
    points = np.array([[1.0, 2.0, 3.0], [-4.0, 0.5, 2.0]])
    np.testing.assert_array_equal(volume.world_to_voxel(points.astype(">f8")),
                                  volume.world_to_voxel(points))
    np.testing.assert_array_equal(volume.evaluate(points.astype(">f4")),
                                  volume.evaluate(points.astype(np.float32)))


def unaligned(values):
    """A copy of values that starts one byte into its buffer, as an array
    in a buffer of its own may (a Dask result, bytes read at an offset)."""
    buffer = bytearray(values.nbytes + 1)
    copy = np.frombuffer(buffer, values.dtype, values.size, offset=1).reshape(values.shape)
    copy[...] = values
    return copy


@pytest.mark.parametrize("dtype", [np.float64, np.float32, np.int16, np.int32])
def test_arrays_that_start_between_their_type_s_boundaries_keep_their_values(tmp_path, dtype):
    values = (np.arange(60) * 1.5 - 7).astype(dtype).reshape(3, 4, 5)
    odd = unaligned(values)
    assert not odd.flags.aligned
    np.testing.assert_array_equal(tarvex.Volume.from_array(odd).data, values)
    tarvex.save_volume(tmp_path / "v.vrn", odd, dtype="double")
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "v.vrn", dtype=np.float64).data,
                                  values)
    volume = tarvex.Volume.from_array(values.astype(np.float64), affine=oblique_affine())
    points = np.array([[1.0, 2.0, 3.0], [-4.0, 0.5, 2.0]])
    np.testing.assert_array_equal(volume.world_to_voxel(unaligned(points)),
                                  volume.world_to_voxel(points))


LABELS = np.array([0, 1, 2, 4] * 15, np.uint8).reshape(3, 4, 5)


@pytest.mark.parametrize("labels, options, stored_dtype", [
    (LABELS, dict(dtype="byte"), np.uint8),
    (LABELS, dict(dtype="byte", real_range=(0, 255)), np.uint8),
    (LABELS, dict(dtype="short", real_range=(0, 10)), np.int16),
    (LABELS, {}, np.uint8),
    (LABELS.astype(np.int64) * 1000 - 2000, {}, np.int32),
    (LABELS.astype(np.int16) - 3, dict(dtype="short"), np.int16),
    (np.full((2, 3, 4), 7, np.int16), {}, np.int16),
    (np.full((2, 3, 4), 255, np.uint8), {}, np.uint8),
    (np.array([[[True, False], [False, True]]]), {}, np.uint8),
])
def test_integers_are_stored_as_they_are(tmp_path, labels, options, stored_dtype):
    path = tmp_path / "labels.vrn"
    tarvex.save_volume(path, labels, **options)
    stored = tarvex.load_volume(path, dtype="stored")
    assert stored.dtype == stored_dtype
    np.testing.assert_array_equal(stored.data, labels)
    assert stored.voxel_range == stored.real_range
    real = tarvex.load_volume(path, dtype=np.float64)
    np.testing.assert_array_equal(real.data, labels)
    np.testing.assert_array_equal(np.unique(tarvex.load_volume(path).data), np.unique(labels))
    # A volume of them saves as it is again.
    tarvex.save_volume(tmp_path / "again.vrn", stored, dtype=stored_dtype)
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "again.vrn").data, labels)


@pytest.mark.parametrize("dtype, value, expected", [
    (np.uint8, 0, (0, 1)),
    (np.uint8, 255, (254, 255)),
    (np.int8, -128, (-128, -127)),
    (np.int8, 0, (0, 1)),
    (np.int16, -1, (-1, 0)),
    (np.int16, 7, (6, 7)),
    (np.uint16, 1, (0, 1)),
    (np.int32, 0, (0, 1)),
    (np.bool_, False, (0, 1)),
    (np.bool_, True, (0, 1)),
])
def test_a_constant_integer_array_has_a_range_its_own_type_holds(tmp_path, dtype, value,
                                                                  expected):
    # A range of one value maps no voxel onto it: it is widened by one
    # towards zero, so that the array's own type holds it and the file
    # keeps the voxels as they are.
    h5py = pytest.importorskip("h5py")
    array = np.full((2, 2, 2), value, dtype)
    volume = tarvex.Volume.from_array(array)
    assert volume.voxel_range == expected and volume.real_range == expected
    path = tmp_path / "constant.vrn"
    tarvex.save_volume(path, volume, version=2)
    with h5py.File(path, "r") as f:
        image = f["vorn-2.0/image/0/image"]
        assert tuple(image.attrs["valid_range"]) == expected
        np.testing.assert_array_equal(image[...], array)
    stored = tarvex.load_volume(path, dtype="stored")
    np.testing.assert_array_equal(stored.data, array)
    assert stored.voxel_range == expected


def test_integers_a_type_cannot_hold_are_scaled_and_a_real_range_bounds_them(tmp_path):
    wide = np.array([0, 1, 2, 40000] * 6, np.int32).reshape(2, 3, 4)
    tarvex.save_volume(tmp_path / "wide.vrn", wide, dtype="short")
    np.testing.assert_allclose(tarvex.load_volume(tmp_path / "wide.vrn", dtype=np.float64).data,
                               wide, atol=40000 / 65535)
    # A real range holds the real values, as it does for reals: beyond it
    # they are clipped, never relabelled.
    tarvex.save_volume(tmp_path / "clipped.vrn", LABELS * 5, dtype="short", real_range=(0, 10))
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "clipped.vrn").data,
                                  np.minimum(LABELS * 5, 10))
    tarvex.save_volume(tmp_path / "real.vrn", LABELS, dtype="byte", real_range=(0.5, 4.5))
    np.testing.assert_allclose(tarvex.load_volume(tmp_path / "real.vrn").data,
                               np.clip(LABELS, 0.5, 4.5), atol=4 / 255)


@pytest.mark.parametrize("version", [1, 2])
@pytest.mark.parametrize("dtype", ["float", "double"])
def test_real_storage_keeps_nan_and_infinities(tmp_path, version, dtype):
    statistics = np.linspace(-3, 5, 60).reshape(3, 4, 5).astype(np.float32)
    statistics[0, :2] = np.nan
    statistics[1, 1, 1], statistics[2, 3, 4] = np.inf, -np.inf
    path = tmp_path / "t.vrn"
    tarvex.save_volume(path, statistics, dtype=dtype, version=version)
    volume = tarvex.load_volume(path)
    np.testing.assert_array_equal(volume.data, statistics)
    finite = statistics[np.isfinite(statistics)]
    assert volume.real_range == pytest.approx((finite.min(), finite.max()), rel=1e-7)
    assert tarvex.volume_info(path)["valid_range"] == volume.real_range
    np.testing.assert_array_equal(tarvex.open_volume(path)[:, 1:], statistics[:, 1:])
    xyz = tarvex.load_volume(path, dim_order=("xspace", "yspace", "zspace"))
    np.testing.assert_array_equal(xyz.data, statistics.transpose(2, 1, 0))
    only_nan = np.full((2, 2, 2), np.nan)
    tarvex.save_volume(tmp_path / "nan.vrn", only_nan, dtype=dtype, version=version)
    assert np.all(np.isnan(tarvex.load_volume(tmp_path / "nan.vrn").data))


@pytest.mark.parametrize("dtype", ["byte", "short", "int", "double"])
@pytest.mark.parametrize("value", [0.0, 5.0, -3.5, 1e10])
def test_a_volume_of_one_value_keeps_it(tmp_path, dtype, value):
    # A range of one value maps no voxel onto it: it is widened, not lost.
    path = tmp_path / "c.vrn"
    tarvex.save_volume(path, np.full((2, 3, 4), value), dtype=dtype)
    np.testing.assert_allclose(tarvex.load_volume(path, dtype=np.float64).data, value,
                               rtol=1e-12, atol=0)


def test_the_time_axis_is_carried(tmp_path):
    series = np.random.default_rng(4).normal(size=(5, 2, 3, 4)).astype(np.float32)
    path = tmp_path / "bold.vrn"
    tarvex.save_volume(path, series, dtype="float", time=(2.5, 0.8))
    volume = tarvex.load_volume(path)
    assert volume.dim_names[0] == "time"
    assert volume.time == (2.5, 0.8)
    np.testing.assert_allclose(volume.time_points, 2.5 + 0.8 * np.arange(5))
    assert (volume.starts[0], volume.steps[0]) == (2.5, 0.8)
    # The volume saves with what it read, and from_array takes the axis too.
    tarvex.save_volume(tmp_path / "again.vrn", volume, dtype="float")
    assert tarvex.load_volume(tmp_path / "again.vrn").time == (2.5, 0.8)
    assert tarvex.Volume.from_array(series, time=(1.0, 2.0)).time == (1.0, 2.0)
    assert tarvex.Volume.from_array(series).time == (0.0, 1.0)
    # Irregular samples are kept as the file has them.
    when = np.array([0.0, 1.0, 3.0, 7.0, 7.5])
    tarvex.save_volume(tmp_path / "irregular.vrn", series, dtype="float", time=when)
    irregular = tarvex.load_volume(tmp_path / "irregular.vrn")
    np.testing.assert_array_equal(irregular.time_points, when)
    tarvex.save_volume(tmp_path / "irregular2.vrn", irregular, dtype="float")
    np.testing.assert_array_equal(tarvex.load_volume(tmp_path / "irregular2.vrn").time_points,
                                  when)
    assert tarvex.load_volume(tmp_path / "again.vrn").time_widths is None


def test_dimensions_of_ones_own_are_asked_for_by_name(tmp_path):
    echoes = np.arange(2 * 3 * 4 * 5, dtype=np.float32).reshape(2, 3, 4, 5)
    names = ("echo", "zspace", "yspace", "xspace")
    tarvex.save_volume(tmp_path / "e.vrn", echoes, dim_names=names, other_dims=("echo",),
                       dtype="float")
    volume = tarvex.load_volume(tmp_path / "e.vrn")
    assert volume.dim_names == names
    np.testing.assert_array_equal(volume.data, echoes)
    assert volume.spatial_axes == (3, 2, 1)
