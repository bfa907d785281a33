#!/usr/bin/env python3
"""tarvex.dask against plain loops in one process, in one run:

- convert_many of 64 object files of a 20,480-triangle sphere with 2 worker
  processes against 1 worker process (target: 2 workers at least 1.7 times
  faster);
- the mean of 16 volumes of 128^3 16-bit values with 2 workers against a
  loop of load_volume in this process (target: at least 1.5 times faster);
- open_volume(...).sum().compute() of a 256^3 volume against
  load_volume(...).sum() (target: within 1.5 times).

Run from a Release build: PYTHONPATH=build/python python3 bench/bench_dask.py
(TARVEX_CONVERTER need not be set: the conversions run in the workers).
"""

import os
import sys
import tempfile
import time

import numpy as np

import dask
import distributed

import tarvex
import tarvex.dask as tdask


def icosphere(subdivisions):
    """A unit sphere of 20 * 4**subdivisions triangles."""
    t = (1.0 + 5 ** 0.5) / 2
    points = [(-1, t, 0), (1, t, 0), (-1, -t, 0), (1, -t, 0), (0, -1, t), (0, 1, t),
              (0, -1, -t), (0, 1, -t), (t, 0, -1), (t, 0, 1), (-t, 0, -1), (-t, 0, 1)]
    points = [np.array(p, float) / np.linalg.norm(p) for p in points]
    faces = [(0, 11, 5), (0, 5, 1), (0, 1, 7), (0, 7, 10), (0, 10, 11), (1, 5, 9), (5, 11, 4),
             (11, 10, 2), (10, 7, 6), (7, 1, 8), (3, 9, 4), (3, 4, 2), (3, 2, 6), (3, 6, 8),
             (3, 8, 9), (4, 9, 5), (2, 4, 11), (6, 2, 10), (8, 6, 7), (9, 8, 1)]
    for _ in range(subdivisions):
        middle = {}

        def mid(a, b):
            key = (min(a, b), max(a, b))
            if key not in middle:
                p = points[a] + points[b]
                points.append(p / np.linalg.norm(p))
                middle[key] = len(points) - 1
            return middle[key]

        faces = [f for a, b, c in faces for f in (
            (a, mid(a, b), mid(c, a)), (b, mid(b, c), mid(a, b)), (c, mid(c, a), mid(b, c)),
            (mid(a, b), mid(b, c), mid(c, a)))]
    return np.array(points, np.float32) * 100.0, np.array(faces, np.int32)


def seconds(work, repeats=3):
    best = float("inf")
    for _ in range(repeats):
        began = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - began)
    return best


def cluster(workers):
    return distributed.LocalCluster(n_workers=workers, processes=True, threads_per_worker=1,
                                    dashboard_address=":0", silence_logs=40)


def bench_convert_many(folder):
    points, triangles = icosphere(5)
    assert len(triangles) == 20480
    sphere = tarvex.Polygons(points, triangles=triangles)
    inputs = []
    for i in range(64):
        path = os.path.join(folder, "sphere%02d.obj" % i)
        tarvex.write_objects(path, [sphere], binary=False)
        inputs.append(path)
    times = {}
    for workers in (1, 2):
        out = os.path.join(folder, "out%d" % workers)
        os.mkdir(out)
        with cluster(workers) as c, distributed.Client(c) as client:
            # The workers import the package before the clock starts.
            client.run(lambda: __import__("tarvex.dask"))
            times[workers] = seconds(lambda: tdask.convert_many(
                inputs, out, client=client, progress=False), repeats=2)
    print("convert_many, 64 files of 20,480 triangles: 1 worker %.2f s, 2 workers %.2f s, "
          "speed-up %.2f (target >= 1.7)" % (times[1], times[2], times[1] / times[2]))


def bench_mean(folder):
    rng = np.random.default_rng(1)
    paths = []
    for i in range(16):
        path = os.path.join(folder, "subject%02d.vrn" % i)
        tarvex.save_volume(path, rng.normal(100, 20, (128, 128, 128)), dtype="short")
        paths.append(path)

    def loop():
        total = np.zeros((128, 128, 128), np.float64)
        for path in paths:
            total += tarvex.load_volume(path).data
        return total / len(paths)

    plain = seconds(loop)
    with cluster(2) as c, distributed.Client(c) as client:
        client.run(lambda: __import__("tarvex.dask"))
        stacked = seconds(lambda: client.compute(
            tdask.stack_volumes(paths).mean(axis=0)).result())
    print("mean of 16 volumes of 128^3: loop of load_volume %.3f s, 2 workers %.3f s, "
          "speed-up %.2f (target >= 1.5)" % (plain, stacked, plain / stacked))


def bench_sum(folder):
    path = os.path.join(folder, "big.vrn")
    values = np.random.default_rng(2).normal(100, 20, (256, 256, 256))
    tarvex.save_volume(path, values, dtype="short")
    whole = seconds(lambda: tarvex.load_volume(path).data.sum())
    lazy = seconds(lambda: tdask.open_volume(path).sum().compute(scheduler="threads"))
    print("sum of a 256^3 volume: load_volume %.3f s, open_volume on dask %.3f s, "
          "ratio %.2f (target <= 1.5)" % (whole, lazy, lazy / whole))


def main():
    print("cores: %d" % os.cpu_count())
    with tempfile.TemporaryDirectory() as folder:
        bench_sum(folder)
        bench_mean(folder)
        bench_convert_many(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
