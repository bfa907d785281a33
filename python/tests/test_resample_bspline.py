"""Prefiltered B-splines in tarvex.resample and tarvex.sample_volume against
scipy.ndimage on the same data (affine_transform and map_coordinates with
the same order and mode, to 1e-5 of the range), the threads, and what the
B-spline arguments refuse. Then sizes that cannot fit: MemoryError before
any work, under what the machine has or the limit set."""

import os
import runpy

import numpy as np
import pytest

import tarvex
from conftest import oblique_affine
from test_resample import MIDDLE, target_grid, turned

ndimage = pytest.importorskip("scipy.ndimage")

SHAPE = (18, 20, 22)


def rough_field(shape=SHAPE, seed=4):
    """A smooth field with noise on it, so that splines of different kinds
    differ by far more than the tolerance."""
    i, j, k = np.meshgrid(*[np.arange(n, dtype=float) for n in shape], indexing="ij")
    noise = np.random.default_rng(seed).normal(scale=20.0, size=shape)
    return 50 + 30 * np.sin(0.5 * i + 0.2) * np.cos(0.4 * j) + 2.0 * k + noise


def scipy_resampled(values, source_affine, world, grid_affine, shape, order, mode, cval):
    """affine_transform from output array index to source array index."""
    m = np.linalg.inv(source_affine) @ np.linalg.inv(world) @ grid_affine
    return ndimage.affine_transform(values, m[:3, :3], m[:3, 3], output_shape=shape, order=order,
                                    mode=mode, cval=cval)


@pytest.mark.parametrize("order", [0, 1, 2, 3])
@pytest.mark.parametrize("mode", ["constant", "nearest"])
def test_resample_equals_scipy_affine_transform(order, mode):
    values = rough_field()
    source = tarvex.Volume.from_array(values, affine=oblique_affine())
    world = turned(0.3, scale=(1.05, 0.95, 1.0), shift=(0.4, -0.7, 0.3))
    grid, shape = target_grid()
    ours = tarvex.resample(source, world, affine=grid, shape=shape, order=order, fill=-7.0,
                           dtype="double", interpolation="bspline", mode=mode)
    theirs = scipy_resampled(values, oblique_affine(), world, grid, shape, order, mode, -7.0)
    span = values.max() - values.min()
    np.testing.assert_allclose(np.asarray(ours.real_values()), theirs, rtol=0, atol=1e-5 * span)
    if mode == "constant":
        assert 0.2 < (theirs != -7.0).mean() < 1.0  # the grid reaches past the source
    if order == 3:
        # The library's own cubic is another interpolation altogether.
        local = tarvex.resample(source, world, affine=grid, shape=shape, order=3, fill=-7.0,
                                dtype="double")
        assert np.abs(np.asarray(local.real_values()) - theirs).max() > 100 * 1e-5 * span


def test_integer_sources_and_frames_agree_too():
    """A time dimension resampled frame by frame, and stored shorts, against
    scipy on the real values of each frame."""
    values = np.stack([rough_field(seed=s) for s in range(3)])
    affine = np.zeros((4, 5))  # no column of world for time
    affine[:, 1:] = oblique_affine()
    source = tarvex.Volume.from_array(values.astype(np.float32), affine=affine,
                                      dim_names=("time", "zspace", "yspace", "xspace"))
    world = turned(-0.2, shift=(0.4, -0.7, 0.3))
    grid, shape = target_grid((9, 11, 10))
    ours = tarvex.resample(source, world, affine=grid, shape=shape, order=3, dtype="float",
                           interpolation="bspline", fill=1.5)
    real = np.asarray(source.real_values(), dtype=float)
    span = real.max() - real.min()
    for t in range(3):
        theirs = scipy_resampled(real[t], oblique_affine(), world, grid, shape, 3, "constant",
                                 1.5)
        np.testing.assert_allclose(np.asarray(ours.real_values())[t], theirs, rtol=0,
                                   atol=1e-5 * span)

    shorts = tarvex.Volume.from_array(np.round(rough_field()).astype(np.int16),
                                      affine=oblique_affine())
    ours = tarvex.resample(shorts, world, affine=grid, shape=shape, order=2, dtype="double",
                           interpolation="bspline", mode="nearest")
    real = np.asarray(shorts.real_values(), dtype=float)
    theirs = scipy_resampled(real, oblique_affine(), world, grid, shape, 2, "nearest", 0.0)
    np.testing.assert_allclose(np.asarray(ours.real_values()), theirs, rtol=0,
                               atol=1e-5 * (real.max() - real.min()))


def test_the_result_does_not_depend_on_the_threads():
    source = tarvex.Volume.from_array(rough_field((40, 30, 50)), affine=oblique_affine())
    grid, shape = target_grid((33, 35, 31))
    results = [tarvex.resample(source, turned(0.1), affine=grid, shape=shape,
                               order=3, interpolation="bspline", threads=n, dtype="double")
               for n in (1, 2, 3)]
    for other in results[1:]:
        np.testing.assert_array_equal(np.asarray(results[0].real_values()),
                                      np.asarray(other.real_values()))


@pytest.mark.parametrize("name,order", [("bspline", 3), ("bspline2", 2)])
def test_sample_volume_equals_map_coordinates(name, order):
    values = rough_field()
    volume = tarvex.Volume.from_array(values, affine=oblique_affine())
    rng = np.random.default_rng(7)
    # Points over the whole volume and up to half a voxel beyond it, where
    # samples are moved onto the grid.
    index = rng.uniform(-0.45, np.array(SHAPE) - 0.55, size=(400, 3))
    points = volume.voxel_to_world(index).astype(np.float32)
    mesh = tarvex.Polygons(points, triangles=np.array([[0, 1, 2]]))
    ours = tarvex.sample_volume(volume, mesh, interpolation=name)
    at = np.clip(volume.world_to_voxel(points.astype(np.float64)), 0, np.array(SHAPE) - 1)
    theirs = ndimage.map_coordinates(values, at.T, order=order, mode="mirror")
    np.testing.assert_allclose(ours, theirs, rtol=0, atol=1e-5 * (values.max() - values.min()))


def test_bspline_arguments_are_checked():
    source = tarvex.Volume.from_array(rough_field((5, 6, 7)))
    mesh = tarvex.Polygons(np.zeros((3, 3)), triangles=np.array([[0, 1, 2]]))
    with pytest.raises(ValueError, match="interpolation must be 'local' or 'bspline'"):
        tarvex.resample(source, interpolation="cubic")
    with pytest.raises(ValueError, match="mode must be 'constant' or 'nearest'"):
        tarvex.resample(source, interpolation="bspline", mode="wrap")
    with pytest.raises(ValueError, match="mode goes with interpolation='bspline'"):
        tarvex.resample(source, mode="nearest")
    with pytest.raises(ValueError, match="'bspline2'"):
        tarvex.sample_volume(source, mesh, interpolation="bspline4")
    # Left alone, resample keeps the library's own interpolation.
    local = tarvex.resample(source, order=3, dtype="double")
    explicit = tarvex.resample(source, order=3, dtype="double", interpolation="local")
    np.testing.assert_array_equal(np.asarray(local.real_values()),
                                  np.asarray(explicit.real_values()))


def test_sizes_that_cannot_fit_raise_memory_error_at_once(monkeypatch, tmp_path):
    monkeypatch.delenv("TARVEX_SIZE_LIMIT", raising=False)
    source = tarvex.Volume.from_array(np.zeros((4, 5, 6), np.int16))
    with pytest.raises(MemoryError, match=r"the resampled volume \(100000 x 100000 x 100000 "
                                          r"voxels of 2 bytes\) would take 1\.8 PiB of memory"):
        tarvex.resample(source, affine=np.eye(4), shape=(100000, 100000, 100000))

    monkeypatch.setenv("TARVEX_SIZE_LIMIT", "10K")
    said = "above the limit of 10.0 KiB set by TARVEX_SIZE_LIMIT=10K"
    with pytest.raises(MemoryError, match=said):
        tarvex.resample(source, affine=np.eye(4), shape=(20, 20, 20))
    with pytest.raises(MemoryError, match="a volume of 20 x 20 x 20 voxels of 2 bytes"):
        tarvex.Volume.from_array(np.zeros((20, 20, 20), np.int16))
    big = tarvex.Volume.from_array(np.zeros((10, 20, 20), np.uint8))
    with pytest.raises(MemoryError, match="a volume of 10 x 20 x 20 voxels of 4 bytes"):
        tarvex.scan_objects([], big, label=1000)
    # The result (shorts) fits; the coefficients (doubles) do not.
    small = tarvex.Volume.from_array(np.zeros((10, 12, 14), np.int16))
    with pytest.raises(MemoryError, match="the B-spline coefficients of the volume"):
        tarvex.resample(small, order=3, interpolation="bspline")

    monkeypatch.setenv("TARVEX_SIZE_LIMIT", "none")
    assert tarvex.resample(small, order=3, interpolation="bspline").shape == (10, 12, 14)
    monkeypatch.setenv("TARVEX_SIZE_LIMIT", "lots")
    with pytest.raises(ValueError, match='TARVEX_SIZE_LIMIT="lots" is not a size'):
        tarvex.Volume.from_array(np.zeros((2, 2, 2), np.int16))


def test_the_page_quotes_its_example_whole_and_it_runs(monkeypatch, capsys):
    here = os.path.dirname(os.path.abspath(__file__))
    example = os.path.join(here, "..", "examples", "bspline_and_limits.py")
    with open(os.path.join(here, "..", "..", "docs", "interpolation_and_sizes.md"),
              encoding="utf-8") as file:
        page = file.read()
    with open(example, encoding="utf-8") as file:
        assert "```python\n" + file.read() + "```\n" in page
    monkeypatch.delenv("TARVEX_SIZE_LIMIT", raising=False)
    runpy.run_path(example, run_name="__main__")
    said = capsys.readouterr().out.splitlines()
    assert float(said[0].split(": ")[1].split()[0]) < 1e-5
    assert float(said[1].split(": ")[1]) > 1e-3
    assert "would take 7.1 PiB of memory" in said[2]
    assert "above the limit of 1.0 MiB set by TARVEX_SIZE_LIMIT=1M" in said[3]
