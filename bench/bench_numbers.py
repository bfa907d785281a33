#!/usr/bin/env python3
"""From volumes to numbers against scipy and NumPy, in one run, each figure
a ratio of times measured here (the best of a few runs), from the user's
side: the whole call from a NumPy array or a file.

- tarvex.smooth of a 256^3 float volume, FWHM 6 mm at 1 mm, against
  scipy.ndimage.gaussian_filter with the same sigma, truncation (4) and
  mode ("nearest") (target: at most 0.3), and both at 32^3 and 64^3;
- tarvex.label_stats of 256^3 with 100 labels and its 7 statistics
  (count, mean, std, min, max, median, centroid) against scipy.ndimage's
  calls for the same (sum of ones, mean, standard_deviation, minimum,
  maximum, median, center_of_mass) (target: at most 0.1), and at 32^3,
  64^3;
- the vorncalc program on a three-volume expression over 256^3 files,
  against NumPy evaluating it on arrays already loaded (target: at most
  1.0), beside the floor of reading the three files and writing one;
- two threads against one, for smoothing and label statistics (target: at
  least 1.7 times faster);
- tarvex.dask.label_stats_many of 3 small files (32^3) without a cluster,
  against a loop of load_volume and label_stats (target: no slower, at most
  1.0: small work runs in this process);
- with --study FOLDER: tarvex.dask.group_map of 2 x 32 subjects of 256^3
  (bench_dask.py's study, made in FOLDER once) on 2 workers of 1.5 GiB,
  against a NumPy loop of sums in this process (target: at least 1.6
  times faster, each worker within its limit).

Run from a Release build, on a quiet machine:
PYTHONPATH=build/release/python /usr/bin/python3 bench/bench_numbers.py [--study FOLDER]
(TARVEX_VORNCALC names the program; default build/release/bin/vorncalc).
"""

import argparse
import os
import subprocess
import tempfile
import time

import numpy as np
from scipy import ndimage

import tarvex
from bench_dask import load, make_study, seconds, study_cluster, worker_report

SIGMA_PER_FWHM = 1.0 / (2.0 * np.sqrt(2.0 * np.log(2.0)))


def header():
    print("cores %d (this process may use %d), load %.1f"
          % (os.cpu_count(), len(os.sched_getaffinity(0)), load()))


def volume_of(side, seed=0):
    rng = np.random.default_rng(seed)
    values = rng.normal(500, 100, (side,) * 3).astype(np.float32)
    return values, tarvex.Volume.from_array(values)


def bench_smoothing():
    for side, repeats in ((32, 20), (64, 10), (256, 3)):
        values, volume = volume_of(side)
        ours = seconds(lambda: tarvex.smooth(volume, 6.0), repeats)
        theirs = seconds(lambda: ndimage.gaussian_filter(values, 6.0 * SIGMA_PER_FWHM,
                                                         mode="nearest", truncate=4.0), repeats)
        target = " (target <= 0.3)" if side == 256 else ""
        print("smooth %d^3, FWHM 6 mm: tarvex %.4f s, scipy %.4f s, ratio %.3f%s"
              % (side, ours, theirs, ours / theirs, target))
        if side == 256:
            one = seconds(lambda: tarvex.smooth(volume, 6.0, threads=1), repeats)
            two = seconds(lambda: tarvex.smooth(volume, 6.0, threads=2), repeats)
            print("smooth 256^3: 1 thread %.3f s, 2 threads %.3f s, speed-up %.2f "
                  "(target >= 1.7)" % (one, two, one / two))


def labels_of(side):
    """100 labels in blocks, as an atlas's regions lie."""
    block = max(1, side // 5)
    z, y, x = np.indices((side,) * 3) // block
    return ((z * 25 + y * 5 + x) % 100 + 1).astype(np.int16)


def scipy_label_stats(values, labels, index):
    ones = np.ones_like(values)
    return (ndimage.sum(ones, labels, index), ndimage.mean(values, labels, index),
            ndimage.standard_deviation(values, labels, index),
            ndimage.minimum(values, labels, index), ndimage.maximum(values, labels, index),
            ndimage.median(values, labels, index),
            ndimage.center_of_mass(ones, labels, index))


def bench_label_stats():
    for side, repeats in ((32, 10), (64, 5), (256, 2)):
        values, volume = volume_of(side, 1)
        labels = labels_of(side)
        index = np.arange(1, 101)
        label_volume = tarvex.Volume.from_array(labels)
        ours = seconds(lambda: tarvex.label_stats(volume, label_volume), repeats)
        theirs = seconds(lambda: scipy_label_stats(values, labels, index), repeats)
        mine = tarvex.label_stats(volume, label_volume)
        reference = scipy_label_stats(values.astype(np.float64), labels, index)
        worst = max(np.max(np.abs(mine[c].to_numpy() - r) / np.abs(r))
                    for c, r in zip(("mean", "std", "median"),
                                    (reference[1], reference[2], reference[5])))
        target = " (target <= 0.1)" if side == 256 else ""
        print("label statistics %d^3, 100 labels: tarvex %.4f s, scipy %.4f s, ratio %.3f%s; "
              "worst relative difference %.1e" % (side, ours, theirs, ours / theirs, target, worst))
        if side == 256:
            one = seconds(lambda: tarvex.label_stats(volume, label_volume, threads=1), repeats)
            two = seconds(lambda: tarvex.label_stats(volume, label_volume, threads=2), repeats)
            print("label statistics 256^3: 1 thread %.3f s, 2 threads %.3f s, speed-up %.2f "
                  "(target >= 1.7)" % (one, two, one / two))


def bench_label_stats_many(folder):
    from tarvex import dask as tdask
    labels = labels_of(32)
    tarvex.save_volume(os.path.join(folder, "atlas.vrn"), labels.astype(np.int16))
    paths = []
    for subject in range(3):
        path = os.path.join(folder, "s%d.vrn" % subject)
        tarvex.save_volume(path, volume_of(32, subject)[0], dtype="float")
        paths.append(path)
    atlas = os.path.join(folder, "atlas.vrn")

    def loop():
        label_volume = tarvex.load_volume(atlas, dtype="stored")
        return [tarvex.label_stats(tarvex.load_volume(p, dtype=np.float64), label_volume)
                for p in paths]

    ours = seconds(lambda: tdask.label_stats_many(paths, atlas, progress=False), 5)
    theirs = seconds(loop, 5)
    print("label_stats_many 3 x 32^3, no cluster: %.4f s, a loop %.4f s, ratio %.2f "
          "(target <= 1.0)" % (ours, theirs, ours / theirs))


def bench_vorncalc(folder):
    program = os.environ.get("TARVEX_VORNCALC", os.path.join("build", "release", "bin",
                                                            "vorncalc"))
    rng = np.random.default_rng(2)
    arrays = {}
    for name in "abc":
        arrays[name] = rng.normal(100, 30, (256,) * 3).astype(np.float32)
        tarvex.save_volume(os.path.join(folder, name + ".vrn"), arrays[name], dtype="float",
                           version=2)
    out = os.path.join(folder, "out.vrn")
    expression = "a > 100 ? b * c : -c"
    command = [program, "-expr", expression] + ["%s=%s" % (n, os.path.join(folder, n + ".vrn"))
                                                for n in "abc"] + [out, "-overwrite"]
    ours = seconds(lambda: subprocess.run(command, check=True), 3)
    a, b, c = arrays["a"], arrays["b"], arrays["c"]
    theirs = seconds(lambda: np.where(a > 100, b * c, -c), 3)
    written = tarvex.load_volume(out).data
    assert np.allclose(written, np.where(a > 100, b * c, -c), rtol=1e-6)

    def io_floor():
        volumes = [tarvex.load_volume(os.path.join(folder, n + ".vrn")) for n in "abc"]
        tarvex.save_volume(os.path.join(folder, "copy.vrn"), volumes[0], dtype="float",
                           version=2)
    floor = seconds(io_floor, 3)
    volumes = [tarvex.Volume.from_array(x) for x in (a, b, c)]
    evaluation = seconds(lambda: tarvex.calc(expression, a=volumes[0], b=volumes[1],
                                             c=volumes[2]), 3)
    print("vorncalc \"%s\" on 256^3: %.3f s, NumPy on loaded arrays %.3f s, ratio %.2f "
          "(target <= 1.0); of which reading three files and writing one %.3f s (%.2f of "
          "NumPy), the expression in memory (tarvex.calc) %.3f s (%.2f of NumPy)"
          % (expression, ours, theirs, ours / theirs, floor, floor / theirs, evaluation,
             evaluation / theirs))
    for side in (32, 64):
        small = [tarvex.Volume.from_array(x[:side, :side, :side].copy()) for x in (a, b, c)]
        arrays_small = [x[:side, :side, :side] for x in (a, b, c)]
        ours = seconds(lambda: tarvex.calc(expression, a=small[0], b=small[1], c=small[2]), 20)
        theirs = seconds(lambda: np.where(arrays_small[0] > 100, arrays_small[1] *
                                          arrays_small[2], -arrays_small[2]), 20)
        print("calc %d^3 from arrays in memory: tarvex %.5f s, NumPy %.5f s, ratio %.2f"
              % (side, ours, theirs, ours / theirs))


def numpy_group_map(group_a, group_b):
    """A loop of float64 sums, one subject at a time, and Welch's t."""
    moments = []
    for group in (group_a, group_b):
        total = squares = None
        for path in group:
            values = tarvex.load_volume(path, dtype=np.float64).data
            total = values if total is None else total + values
            squares = values * values if squares is None else squares + values * values
        n = len(group)
        mean = total / n
        moments.append((mean, (squares - n * mean * mean) / (n - 1), n))
    (ma, va, na), (mb, vb, nb) = moments
    return (ma - mb) / np.sqrt(va / na + vb / nb)


def bench_group_map(folder):
    import distributed
    import tarvex.dask as tdask
    paths, _ = make_study(folder)
    group_a, group_b = paths[:32], paths[32:]
    loop = seconds(lambda: numpy_group_map(group_a, group_b), 1)
    with study_cluster() as cluster, distributed.Client(cluster) as client:
        began = time.perf_counter()
        t, _ = tdask.group_map(group_a, group_b, client=client)
        spread = time.perf_counter() - began
        print("group_map 2 x 32 subjects of 256^3 on 2 workers: %.1f s, NumPy loop of sums "
              "%.1f s, speed-up %.2f (target >= 1.6); %s"
              % (spread, loop, loop / spread, worker_report(client)))
    reference = numpy_group_map(group_a[:2], group_b[:2])
    small, _ = tdask.group_map(group_a[:2], group_b[:2])
    print("  (check: 2 x 2 subjects agree with the loop to %.1e of the largest |t|)"
          % (np.nanmax(np.abs(small.data - reference)) / np.nanmax(np.abs(reference))))


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--study", help="folder of the study's files (made once)")
    parser.add_argument("--only", choices=("smooth", "stats", "many", "calc", "group"))
    arguments = parser.parse_args()
    header()
    if arguments.only in (None, "smooth"):
        bench_smoothing()
    if arguments.only in (None, "stats"):
        bench_label_stats()
    if arguments.only in (None, "many"):
        with tempfile.TemporaryDirectory() as folder:
            bench_label_stats_many(folder)
    if arguments.only in (None, "calc"):
        with tempfile.TemporaryDirectory() as folder:
            bench_vorncalc(folder)
    if arguments.study and arguments.only in (None, "group"):
        bench_group_map(arguments.study)


if __name__ == "__main__":
    main()
