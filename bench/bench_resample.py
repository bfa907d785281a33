#!/usr/bin/env python3
"""tarvex.resample against scipy.ndimage.affine_transform on the same array,
and tarvex.dask.resample_many against a loop, in one run:

- a 256^3 16-bit volume resampled into float through an oblique affine (a
  turn of about 17 degrees about a slanted axis, a little scale, a shift):
  linear against scipy's order 1 (target: at most 0.4 of its time), nearest
  against order 0 (at most 0.4), cubic against order 3 (at most 0.5; scipy's
  time includes its spline prefilter, which its order 3 needs); scipy runs
  on the real values as float64 with the boundary mode that matches
  ("grid-constant"), and the linear and nearest results are checked against
  scipy's before any figure is trusted;
- the whole path from a NumPy array at 32^3 to 256^3 (float32, linear):
  Volume.from_array, resample and its data against affine_transform on the
  same array, its ratio at each size (the fixed cost of a call: under 1 ms,
  measured in bench_surfaces.py);
- resample_many of 16 subjects (128^3 16-bit volumes, linear, onto a
  template) with 2 worker processes against a loop of tarvex.resample and
  saving in this process, with the loop's resample on every core and on one
  (target: 2 workers at least 1.6 times faster than the loop).

Each figure is the best of a few runs; the load (os.getloadavg) is printed
beside it. Run from a Release build:
PYTHONPATH=build/release/python /usr/bin/python3 bench/bench_resample.py
"""

import os
import tempfile

import numpy as np
from scipy import ndimage

import tarvex
import tarvex.dask as tdask
from bench_dask import seconds as best_seconds  # the best of a few runs

SIDE = 256


def oblique_world(middle=128.0):
    """The turn, scale and shift from source world to target world, about the
    middle of the volume (the same as bench_resample.cpp's at 256^3)."""
    a = 0.3
    k = np.ones(3) / np.sqrt(3.0)
    skew = np.array([[0, -k[2], k[1]], [k[2], 0, -k[0]], [-k[1], k[0], 0]])
    turn = np.eye(3) + np.sin(a) * skew + (1 - np.cos(a)) * skew @ skew
    m = np.eye(4)
    m[:3, :3] = turn @ np.diag([1.02, 0.98, 1.01])
    m[:3, 3] = middle - m[:3, :3] @ np.full(3, middle) + 1.5
    return m


def source_volume(side=SIDE, seed=None):
    i, j, k = np.meshgrid(*[np.arange(side, dtype=np.float32)] * 3, indexing="ij")
    values = 8000.0 * np.sin(0.05 * i) * np.cos(0.07 * j) + 40.0 * (k % 50)
    if seed is not None:
        values += np.random.default_rng(seed).normal(0, 50, values.shape).astype(np.float32)
    return tarvex.Volume.from_array(values.astype(np.int16))


def load():
    return "load %.1f %.1f %.1f" % os.getloadavg()


def against_scipy():
    source = source_volume()
    world = oblique_world()
    # The target's array axes (zspace, yspace, xspace) along world z, y, x,
    # as the source's.
    grid = np.eye(4)[[2, 1, 0, 3]].T
    # scipy's mapping: output index to input index, both in array order.
    voxel_map = np.linalg.inv(source.affine) @ np.linalg.inv(world) @ grid
    values = source.real_values().astype(np.float64)
    span = float(values.max() - values.min())
    print("cores %d, %s" % (os.cpu_count(), load()))
    for order, target in ((1, 0.4), (0, 0.4), (3, 0.5)):
        ours = tarvex.resample(source, world, affine=grid, shape=source.shape, order=order,
                               dtype="float")
        theirs = ndimage.affine_transform(values, voxel_map[:3, :3], voxel_map[:3, 3],
                                          order=order, mode="grid-constant", cval=0.0,
                                          output=np.float32)
        if order < 3:
            worst = float(np.max(np.abs(ours.data - theirs))) / span
            assert worst < 1e-4 or order == 0 and np.mean(ours.data != theirs) < 1e-4, worst
        t_ours = best_seconds(lambda: tarvex.resample(source, world, affine=grid,
                                                      shape=source.shape, order=order,
                                                      dtype="float"))
        t_theirs = best_seconds(lambda: ndimage.affine_transform(
            values, voxel_map[:3, :3], voxel_map[:3, 3], order=order, mode="grid-constant",
            cval=0.0, output=np.float32), repeats=2)
        print("order %d: tarvex %.3f s, scipy %.3f s, ratio %.3f (target <= %.1f), %s"
              % (order, t_ours, t_theirs, t_ours / t_theirs, target, load()))


def from_numpy():
    """The whole path from a NumPy array, as a loop over small volumes calls
    it: from_array, resample and .data against scipy on the same array."""
    grid = np.eye(4)[[2, 1, 0, 3]].T
    for side in (32, 64, 128, 256):
        values = source_volume(side).real_values().astype(np.float32)
        world = oblique_world(side / 2.0)
        source = tarvex.Volume.from_array(values)
        voxel_map = np.linalg.inv(source.affine) @ np.linalg.inv(world) @ grid

        def ours():
            return tarvex.resample(tarvex.Volume.from_array(values), world, affine=grid,
                                   shape=values.shape).data

        def theirs():
            return ndimage.affine_transform(values, voxel_map[:3, :3], voxel_map[:3, 3],
                                            order=1, mode="grid-constant", cval=0.0)

        span = float(values.max() - values.min())
        assert float(np.max(np.abs(ours() - theirs()))) < 1e-4 * span
        repeats = max(2, int(3e6 / values.size))
        t_ours = best_seconds(ours, repeats=repeats)
        t_theirs = best_seconds(theirs, repeats=repeats)
        print("from a NumPy array, %d^3 linear: tarvex %.3f ms, scipy %.3f ms, ratio %.3f, %s"
              % (side, 1000 * t_ours, 1000 * t_theirs, t_ours / t_theirs, load()))


def resample_many_against_loop():
    from dask.distributed import Client, LocalCluster

    n, side = 16, 128
    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for s in range(n):
            path = os.path.join(folder, "s%02d.vrn" % s)
            tarvex.save_volume(path, source_volume(side, seed=s), dtype="short")
            paths.append(path)
        template = os.path.join(folder, "template.vrn")
        affine = np.diag([0.9, 0.9, 0.9, 1.0])
        tarvex.save_volume(template, np.zeros((140, 140, 140)), affine=affine, dtype="byte")
        world = oblique_world() @ np.diag([1, 1, 1, 1.0])
        transforms = [world] * n
        out = os.path.join(folder, "out")
        os.mkdir(out)

        def loop(threads):
            for path in paths:
                volume = tarvex.resample(path, world, like=template, threads=threads)
                tarvex.save_volume(os.path.join(out, os.path.basename(path)), volume,
                                   dtype=volume.dtype, real_range=volume.real_range)

        t_loop = best_seconds(lambda: loop(None), repeats=2)
        t_loop_one = best_seconds(lambda: loop(1), repeats=2)
        with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                          dashboard_address=":0") as cluster, Client(cluster) as client:
            table = tdask.resample_many(paths, transforms, template, out, client=client,
                                        progress=False)
            assert not table.failed, table.failed
            t_many = best_seconds(lambda: tdask.resample_many(
                paths, transforms, template, out, client=client, progress=False), repeats=2)
        print("resample_many, %d subjects: 2 workers %.2f s; loop %.2f s (every core), "
              "%.2f s (one thread); speed-up %.2f and %.2f (target >= 1.6), %s"
              % (n, t_many, t_loop, t_loop_one, t_loop / t_many, t_loop_one / t_many, load()))


if __name__ == "__main__":
    from_numpy()
    against_scipy()
    resample_many_against_loop()
