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
    assert "version: 1" in out and "chunks: none" in out
    assert "image type: unsigned byte" in out
    assert "dimensions: zspace=4 yspace=5 xspace=6" in out
    assert "missing.vrn" in err


@pytest.mark.parametrize("arguments, message", [
    (dict(array=np.zeros((2, 2), complex)), "real or integer"),
    (dict(array=np.zeros((1,) * 6)), "1 to 5 dimensions"),
    (dict(array=np.zeros((2, 2, 2)), affine=np.eye(3)), "4 by 4"),
    (dict(array=np.zeros((2, 2, 2)), affine=np.diag([1.0, 0.0, 1.0, 1.0])), "singular"),
    (dict(array=np.zeros((2, 2, 2)), dim_names=("zspace", "yspace")), "dimension names"),
    (dict(array=np.zeros((2, 2, 2)), dim_names=("xspace", "xspace", "zspace")), "differ"),
    (dict(array=np.array([[1.0, np.nan]])), "not finite"),
    (dict(array=np.zeros((2, 2)), dtype="quad"), "storage type"),
    (dict(array=np.zeros((2, 2)), real_range=(1.0, 0.0)), "real_range"),
    (dict(array=np.zeros((2, 2)), version=1, compress=3), "version 2"),
])
def test_bad_save_arguments_write_nothing(tmp_path, arguments, message):
    path = tmp_path / "bad.vrn"
    with pytest.raises(ValueError, match=message):
        tarvex.save_volume(path, **arguments)
    assert not path.exists()


def test_bad_files_raise_os_errors(tmp_path, small_array):
    with pytest.raises(OSError, match="missing.vrn"):
        tarvex.load_volume(tmp_path / "missing.vrn")
    damaged = tmp_path / "damaged.vrn"
    damaged.write_bytes(b"\x89HDF\r\n\x1a\n" + bytes(200))
    text = tmp_path / "text.vrn"
    text.write_text("P 0.3 0.3 0.4 10 1 3\n")
    good = tmp_path / "good.vrn"
    tarvex.save_volume(good, small_array)
    truncated = tmp_path / "truncated.vrn"
    truncated.write_bytes(good.read_bytes()[:3000])
    for path in (damaged, text, truncated):
        for read in (tarvex.load_volume, tarvex.volume_info, tarvex.open_volume):
            with pytest.raises(OSError):
                read(path)
    # A save that cannot create its file leaves nothing and says why.
    with pytest.raises(OSError, match="cannot write"):
        tarvex.save_volume(tmp_path / "no" / "such" / "dir.vrn", small_array)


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
