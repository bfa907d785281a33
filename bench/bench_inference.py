#!/usr/bin/env python3
"""Inference against the reference libraries, in one run, each figure a
ratio of times measured here (the best of a few runs), from the user's
side: the whole call from NumPy arrays.

- tarvex.permutation_test, 5,000 sign-flip permutations (two-sided, the
  largest |t|), 24 subjects, 50,000 voxels, against MNE's
  permutation_t_test on the same data (target: at most 0.1);
- the same on a two-worker local Dask cluster (one thread each) against
  one process with one thread (target: at least 1.6 times faster);
- tarvex.cluster_table of a 256^3 map (smoothed noise, 26-connected
  clusters of both signs) against scipy.ndimage.label with NumPy for the
  same table: sizes, peaks, centres of mass in mm (target: at most 0.2);
- the family-wise error rate under the null: 400 null studies of 12
  subjects and 2,000 voxels, 500 draws each (target: 5% within its
  binomial error).

Run from a Release build, on a quiet machine:
PYTHONPATH=build/release/python /usr/bin/python3 bench/bench_inference.py
"""

import os
import sys

import numpy as np
from scipy import ndimage

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bench_timing import best_of  # noqa: E402

import tarvex  # noqa: E402


def permutation_figures(repeats):
    from mne.stats import permutation_t_test

    rng = np.random.default_rng(1)
    n, voxels, draws = 24, 50_000, 5000
    shape = (50, 40, 25)
    assert np.prod(shape) == voxels
    data = rng.normal(size=(n,) + shape)
    data[:, :5] += 0.5
    maps = list(data)
    flat = data.reshape(n, -1)
    mask = np.ones(shape, dtype=bool)
    ours = best_of(repeats, lambda: tarvex.permutation_test(maps, n_permutations=draws,
                                                            two_sided=True, mask=mask))
    mne = best_of(repeats, lambda: permutation_t_test(flat, n_permutations=draws, tail=0,
                                                      n_jobs=1, verbose=False))
    print("permutations, 24 x 50,000, 5,000 sign flips: tarvex %.2f s, MNE %.2f s: "
          "ratio %.3f (target <= 0.1)" % (ours, mne, ours / mne))

    import dask
    import distributed
    one = best_of(repeats, lambda: tarvex.permutation_test(
        maps, n_permutations=draws, two_sided=True, mask=mask, threads=1))
    with dask.config.set({"distributed.scheduler.worker-saturation": 1.0}):
        with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                      dashboard_address=":0") as cluster, \
                distributed.Client(cluster) as client:
            tarvex.permutation_test(maps[:4], n_permutations=10, client=client)  # warm up
            two = best_of(repeats, lambda: tarvex.permutation_test(
                maps, n_permutations=draws, two_sided=True, mask=mask, client=client,
                threads=1))
    print("two workers %.2f s, one process (one thread) %.2f s: %.2f times faster "
          "(target >= 1.6)" % (two, one, one / two))


def scipy_table(values, affine, threshold):
    """The same table as cluster_table's, with scipy and NumPy."""
    structure = np.ones((3, 3, 3))
    rows = []
    for sign in (1, -1):
        found, n = ndimage.label(sign * values > threshold, structure=structure)
        index = np.arange(1, n + 1)
        sizes = ndimage.sum_labels(np.ones_like(values), found, index)
        peaks = ndimage.maximum_position(sign * values, found, index)
        weights = ndimage.sum_labels(values, found, index)
        grids = np.indices(values.shape, sparse=True)
        centres = [ndimage.sum_labels(values * g, found, index) / weights for g in grids]
        peak_world = affine[:3, :3] @ np.array(peaks, dtype=float).T + affine[:3, 3:4]
        centre_world = affine[:3, :3] @ np.array(centres) + affine[:3, 3:4]
        rows.append((sizes, peak_world, centre_world))
    return rows


def cluster_figures(repeats):
    rng = np.random.default_rng(2)
    noise = rng.normal(size=(256, 256, 256)).astype(np.float32)
    values = ndimage.uniform_filter(noise, 4).astype(np.float64)
    values /= values.std()
    affine = np.diag([1.0, 1.0, 1.0, 1.0])
    volume = tarvex.Volume.from_array(values, affine=affine)
    ours = best_of(repeats, lambda: tarvex.cluster_table(volume, 2.5, two_sided=True))
    scipy = best_of(repeats, lambda: scipy_table(values, affine, 2.5))
    n = len(tarvex.cluster_table(volume, 2.5, two_sided=True))
    print("cluster table of 256^3 (%d clusters): tarvex %.2f s, scipy + NumPy %.2f s: "
          "ratio %.3f (target <= 0.2)" % (n, ours, scipy, ours / scipy))


def null_rate():
    rng = np.random.default_rng(3)
    studies, hits = 400, 0
    for _ in range(studies):
        maps = list(rng.normal(size=(12, 10, 10, 20)))
        result = tarvex.permutation_test(maps, n_permutations=500, seed=int(rng.integers(1 << 30)))
        hits += np.nanmin(result["p_fwe"].data) <= 0.05
    rate = hits / studies
    error = np.sqrt(0.05 * 0.95 / studies)
    print("family-wise error under the null: %.3f over %d studies (target 0.05 +- %.3f, "
          "two standard errors)" % (rate, studies, 2 * error))


def main():
    print("cores: %d" % len(os.sched_getaffinity(0)))
    permutation_figures(3)
    cluster_figures(3)
    null_rate()


if __name__ == "__main__":
    main()
