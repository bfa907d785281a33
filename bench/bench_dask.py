#!/usr/bin/env python3
"""tarvex.dask against plain loops in one process, in one run.

Without arguments, small figures:

- convert_many of 64 object files of a 20,480-triangle sphere with 2 worker
  processes against 1 worker process (target: 2 workers at least 1.7 times
  faster);
- the mean of 16 volumes of 128^3 16-bit values with 2 workers against a
  loop of load_volume in this process (no target: the cluster's own start
  and hand-over cost more than this work);
- open_volume(...).sum().compute() of a 256^3 volume against
  load_volume(...).sum() (target: within 1.5 times).

With --study FOLDER, a study's size: 64 subjects of 256^3 16-bit version 2
files (2 GiB, made in FOLDER once and reused) on LocalCluster(n_workers=2,
threads_per_worker=1, memory_limit="1.5GiB"), against loops in this process:

- the mean and standard deviation over subjects of stack_volumes (target:
  at least 1.6 times faster than a loop accumulating one load_volume at a
  time);
- the mean inside a mask of every subject with map_volumes (target: at least
  1.7 times faster than a loop);
- resample_many and a surface sampling of every subject, where this build
  has them;
with each worker's peak memory (target: within its 1.5 GiB limit) and what
it spilled to disk (target: nothing). --cold also measures each figure with
the study's files dropped from the page cache first (posix_fadvise, no root
needed), beside reading the files' bytes from the disk.

Run from a Release build: PYTHONPATH=build/python python3 bench/bench_dask.py
(TARVEX_CONVERTER need not be set: the conversions run in the workers).
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np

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


def load():
    """The machine's load average over the last minute."""
    return os.getloadavg()[0]


def bench_mean(folder):
    rng = np.random.default_rng(1)
    paths = []
    for i in range(16):
        path = os.path.join(folder, "small%02d.vrn" % i)
        tarvex.save_volume(path, rng.normal(100, 20, (128, 128, 128)), dtype="short")
        paths.append(path)

    def loop():
        total = np.zeros((128, 128, 128), np.float64)
        for path in paths:
            total += tarvex.load_volume(path).data
        return total / len(paths)

    before = load()
    plain = seconds(loop)
    with cluster(2) as c, distributed.Client(c) as client:
        client.run(lambda: __import__("tarvex.dask"))
        stacked = seconds(lambda: client.compute(
            tdask.stack_volumes(paths).mean(axis=0)).result())
    print("mean of 16 volumes of 128^3: loop of load_volume %.3f s, 2 workers %.3f s, "
          "speed-up %.2f (no target); load %.1f -> %.1f"
          % (plain, stacked, plain / stacked, before, load()))


def bench_sum(folder):
    path = os.path.join(folder, "big.vrn")
    values = np.random.default_rng(2).normal(100, 20, (256, 256, 256))
    tarvex.save_volume(path, values, dtype="short")
    whole = seconds(lambda: tarvex.load_volume(path).data.sum())
    lazy = seconds(lambda: tdask.open_volume(path).sum().compute(scheduler="threads"))
    print("sum of a 256^3 volume: load_volume %.3f s, open_volume on dask %.3f s, "
          "ratio %.2f (target <= 1.5)" % (whole, lazy, lazy / whole))


# ---- A study's size ----------------------------------------------------------

SUBJECTS = 64
SIDE = 256
WORKER_LIMIT = 1.5 * 2 ** 30
GIB = 2.0 ** 30


def study_cluster():
    return distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                    memory_limit=int(WORKER_LIMIT), dashboard_address=":0",
                                    silence_logs=40)


def ball(radius):
    """Distance from the volume's centre, in voxels, of every voxel."""
    z, y, x = np.ogrid[:SIDE, :SIDE, :SIDE]
    centre = (SIDE - 1) / 2
    return np.sqrt((z - centre) ** 2 + (y - centre) ** 2 + (x - centre) ** 2) < radius


def make_study(folder):
    """The subjects' files and a mask in folder, made once: a file already
    there with the right shape and version is kept."""
    os.makedirs(folder, exist_ok=True)
    paths = [os.path.join(folder, "subject%02d.vrn" % i) for i in range(SUBJECTS)]
    mask_path = os.path.join(folder, "mask.vrn")

    def ready(path):
        if not os.path.exists(path):
            return False
        try:
            info = tarvex.volume_info(path)
        except (OSError, ValueError):
            return False
        return tuple(info["shape"]) == (SIDE,) * 3 and info["version"] == 2

    missing = [p for p in paths + [mask_path] if not ready(p)]
    if missing:
        print("making %d files of the study in %s" % (len(missing), folder))
    anatomy = None
    for i, path in enumerate(paths):
        if path not in missing:
            continue
        if anatomy is None:
            anatomy = np.where(ball(90), 800.0, 200.0) + np.where(ball(40), 300.0, 0.0)
        values = anatomy + np.random.default_rng(i).normal(10.0 * i, 60.0, anatomy.shape)
        # Written beside and renamed, so an interrupted run leaves no file
        # that looks finished.
        part = os.path.join(folder, "part.vrn")
        tarvex.save_volume(part, values, dtype="short", version=2)
        os.replace(part, path)
    if mask_path in missing:
        part = os.path.join(folder, "part.vrn")
        tarvex.save_volume(part, ball(90).astype(np.uint8), dtype="byte", version=2)
        os.replace(part, mask_path)
    return paths, mask_path


def drop_from_cache(paths):
    """Asks the kernel to drop the files' pages from the page cache (no
    root needed for one's own files)."""
    for path in paths:
        descriptor = os.open(path, os.O_RDONLY)
        try:
            os.posix_fadvise(descriptor, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(descriptor)


def cached_share(paths):
    """The share of the files' bytes in the page cache (fincore), or None."""
    fincore = shutil.which("fincore")
    if fincore is None:
        return None
    result = subprocess.run([fincore, "--bytes", "--noheadings", "--raw", "--output",
                             "RES,SIZE"] + list(paths), capture_output=True, text=True)
    pairs = [line.split() for line in result.stdout.splitlines() if line.strip()]
    size = sum(int(s) for _, s in pairs)
    return sum(int(r) for r, _ in pairs) / size if size else None


def read_bytes(paths):
    buffer = bytearray(8 << 20)
    for path in paths:
        with open(path, "rb", buffering=0) as f:
            while f.readinto(buffer):
                pass


def worker_report(client):
    """Each worker's peak memory (the high-water mark of its own process's
    resident size: ru_maxrss would count the client's size at the spawn)
    and the bytes it spilled to disk."""
    def peak():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) * 1024
        return 0

    def spilled(dask_worker):
        data = dask_worker.data
        metrics = data.get_metrics() if hasattr(data, "get_metrics") else {}
        return metrics.get("disk_write_bytes_total", 0)

    peaks = sorted(client.run(peak).values())
    spills = sum(client.run(spilled).values())
    return ("worker peak memory %s GiB of %.1f (target: within it), spilled %d bytes "
            "(target: nothing)" % (", ".join("%.2f" % (p / GIB) for p in peaks),
                                   WORKER_LIMIT / GIB, spills))


class Timed:
    """Wall and CPU seconds of this process, and the load, around a piece
    of work."""

    def __init__(self, work):
        self.load_before = load()
        began, cpu = time.perf_counter(), time.process_time()
        self.result = work()
        self.wall = time.perf_counter() - began
        self.cpu = time.process_time() - cpu
        self.load_after = load()


def workers_cpu(client):
    def cpu():
        times = os.times()
        return times.user + times.system
    return sum(client.run(cpu).values())


def on_cluster(client, work):
    """Runs work on the cluster, timed, with the CPU seconds the workers
    spent on it."""
    before = workers_cpu(client)
    timed = Timed(work)
    timed.cpu = workers_cpu(client) - before
    return timed


def figure(what, target, paths, loop, spread, client, cold, repeats=2):
    """Prints loop against spread (on client's cluster), warm (best of
    repeats) and, with cold, with the files dropped from the page cache
    before each; gives the last results of both. Beside the speed-up: the
    CPU time each took and the share of a core each process got (the loop
    may use more than one: load_volume reads on two threads), which show
    whether the work or the cores bound the figure."""
    for state in ("warm", "cold") if cold else ("warm",):
        runs = {"loop": [], "dask": []}
        for _ in range(1 if state == "cold" else repeats):
            for name, work in (("loop", lambda: Timed(loop)),
                               ("dask", lambda: on_cluster(client, spread))):
                if state == "cold":
                    drop_from_cache(paths)
                else:
                    read_bytes(paths)
                share = cached_share(paths)
                timed = work()
                timed.cached = share
                runs[name].append(timed)
        plain = min(runs["loop"], key=lambda t: t.wall)
        spread_best = min(runs["dask"], key=lambda t: t.wall)
        print("%s, %s: loop %.2f s, 2 workers %.2f s, speed-up %.2f (target >= %.1f); "
              "load %.1f -> %.1f; in the page cache before: %s" % (
                  what, state, plain.wall, spread_best.wall, plain.wall / spread_best.wall,
                  target, plain.load_before, spread_best.load_after,
                  "unknown" if plain.cached is None else "%.0f%%" % (100 * plain.cached)))
        print("  CPU: loop %.1f s (%.0f%% of a core), workers %.1f s (%.0f%% of a core each)" % (
            plain.cpu, 100 * plain.cpu / plain.wall, spread_best.cpu,
            50 * spread_best.cpu / spread_best.wall))
    return plain.result, spread_best.result


def mean_std_loop(paths):
    """Mean and standard deviation over subjects, one load_volume at a time."""
    total = squares = None
    for path in paths:
        x = tarvex.load_volume(path).data
        if total is None:
            total, squares = np.zeros(x.shape), np.zeros(x.shape)
        total += x
        x = x.astype(np.float64)
        x *= x
        squares += x
    mean = total / len(paths)
    return mean, np.sqrt(np.maximum(squares / len(paths) - mean * mean, 0))


def masked_mean(volume, mask):
    return float(volume.data[mask].mean())


def sample_surface(volume, points, triangles):
    return tarvex.sample_volume(volume, tarvex.Polygons(points, triangles=triangles),
                                kind="vertex")


def bench_study(folder, cold):
    paths, mask_path = make_study(folder)
    disk = None
    if cold:
        drop_from_cache(paths)
        disk = Timed(lambda: read_bytes(paths))
        print("reading the study's %.1f GiB from the disk: %.2f s (%.0f MiB/s)" % (
            sum(os.path.getsize(p) for p in paths) / GIB, disk.wall,
            sum(os.path.getsize(p) for p in paths) / disk.wall / 2 ** 20))
    read_bytes(paths)
    warm = Timed(lambda: read_bytes(paths))
    print("reading them from the page cache: %.2f s" % warm.wall)

    with study_cluster() as c, distributed.Client(c) as client:
        client.run(lambda: __import__("tarvex.dask"))
        stack = tdask.stack_volumes(paths, client=client)
        print("stack chunks %s (%d tasks)" % (stack.chunksize, stack.npartitions))

        def spread():
            stack = tdask.stack_volumes(paths, client=client)
            return client.compute(list(tdask.mean_std(stack)), sync=True)

        (mean, std), (dask_mean, dask_std) = figure(
            "mean and std of %d x %d^3 (mean_std)" % (SUBJECTS, SIDE), 1.6, paths,
            lambda: mean_std_loop(paths), spread, client, cold)
        assert np.allclose(dask_mean, mean, rtol=1e-9)
        assert np.allclose(dask_std, std, rtol=1e-6, atol=1e-6)
        print("  " + worker_report(client))

    with study_cluster() as c, distributed.Client(c) as client:
        client.run(lambda: __import__("tarvex.dask"))

        def spread():
            stack = tdask.stack_volumes(paths, client=client)
            return client.compute([stack.mean(axis=0), stack.std(axis=0)], sync=True)

        # Dask's own reductions, as a user would first write them: warm only.
        _, (dask_mean, dask_std) = figure(
            "mean and std of %d x %d^3 (Dask's stack.mean(0), stack.std(0))" % (SUBJECTS, SIDE),
            1.6, paths, lambda: mean_std_loop(paths), spread, client, False, repeats=1)
        assert np.allclose(dask_mean, mean, rtol=1e-5)
        assert np.allclose(dask_std, std, rtol=1e-3, atol=1e-2)
        print("  " + worker_report(client))

    mask = tarvex.load_volume(mask_path).data > 0.5
    with study_cluster() as c, distributed.Client(c) as client:
        client.run(lambda: __import__("tarvex.dask"))
        plain, table = figure(
            "mask means of %d subjects" % SUBJECTS, 1.7, paths,
            lambda: [masked_mean(tarvex.load_volume(p), mask) for p in paths],
            lambda: tdask.map_volumes(masked_mean, paths, client=client, progress=False,
                                      mask=mask), client, cold)
        assert not table.failed, table.failed[:1]
        assert np.allclose([r["result"] for r in table], plain, rtol=1e-6)
        print("  " + worker_report(client))

    if hasattr(tdask, "resample_many") and hasattr(tarvex, "resample"):
        like = os.path.join(folder, "like.vrn")
        affine = np.diag([2.0, 2.0, 2.0, 1.0])
        tarvex.save_volume(like, np.zeros((SIDE // 2,) * 3), affine=affine, version=2)
        outs = [os.path.join(folder, name) for name in ("resampled_loop", "resampled_dask")]
        for out in outs:
            os.makedirs(out, exist_ok=True)

        def loop():
            for path in paths:
                v = tarvex.resample(path, None, like=like, threads=1)
                tarvex.save_volume(os.path.join(outs[0], os.path.basename(path)), v.data,
                                   affine=v.affine, dtype="short", version=2)

        with study_cluster() as c, distributed.Client(c) as client:
            client.run(lambda: __import__("tarvex.dask"))
            _, table = figure(
                "resample_many of %d subjects onto 128^3" % SUBJECTS, 1.7, paths, loop,
                lambda: tdask.resample_many(paths, None, like, outs[1], client=client,
                                            progress=False), client, cold)
            assert not table.failed, table.failed[:1]
            print("  " + worker_report(client))
    else:
        print("resample_many: not in this build (another issue's work); not measured")

    if hasattr(tarvex, "sample_volume"):
        points, triangles = icosphere(5)
        points = points * 0.8 + (SIDE - 1) / 2
        with study_cluster() as c, distributed.Client(c) as client:
            client.run(lambda: __import__("tarvex.dask"))
            plain, table = figure(
                "surface sampling (%d vertices) of %d subjects" % (len(points), SUBJECTS),
                1.7, paths,
                lambda: [sample_surface(tarvex.load_volume(p), points, triangles)
                         for p in paths],
                lambda: tdask.map_volumes(sample_surface, paths, client=client,
                                          progress=False, points=points,
                                          triangles=triangles), client, cold)
            assert not table.failed, table.failed[:1]
            assert all(np.allclose(r["result"], p) for r, p in zip(table, plain))
            print("  " + worker_report(client))
    else:
        print("sample_volume: not in this build (another issue's work); not measured")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[1])
    parser.add_argument("--study", metavar="FOLDER",
                        help="measure at a study's size, with its files in FOLDER")
    parser.add_argument("--cold", action="store_true",
                        help="with --study, also with the files out of the page cache")
    arguments = parser.parse_args()
    print("cores: %d, load %.1f" % (os.cpu_count(), load()))
    with tempfile.TemporaryDirectory() as folder:
        if arguments.study:
            bench_study(arguments.study, arguments.cold)
            bench_mean(folder)
        else:
            bench_sum(folder)
            bench_mean(folder)
            bench_convert_many(folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
