#!/usr/bin/env python3
"""Registration against elastix (Debian's), in one run, on the same pairs:

- a 1 mm head image (the project's sample head carried by the resampler
  onto a 180x220x180 grid of 1 mm, with noise) onto a copy turned 15
  degrees about a slanted axis and moved 10 mm (with its own noise):
  affine with normalised mutual information against elastix's affine with
  advanced Mattes mutual information and four levels (target: at most 0.3
  of its time, no larger error), and rigid with normalised correlation
  against elastix's rigid (Euler) with normalised correlation (target: at
  most 0.3 of its time); both timed as programs, from start to transform
  file (vornregister, elastix), and each error the mean distance over the
  head's voxels from the known transform;
- vornregister on two threads against one (target: at least 1.7 times
  faster);
- register_many of 16 subjects (the 2 mm head, each moved its own way) with
  2 worker processes against a loop of tarvex.register and
  write_transform in this process (target: at least 1.6 times faster);
- a small pair (32^3 voxels of 4 mm), from the user's side: a whole
  tarvex.register call from arrays, vornregister, and elastix.

Each figure is the best of a few runs (elastix's of two); the load
(os.getloadavg) and the core count are printed beside it. Run from a
Release build, such as the one scripts/demo.sh makes in build/ (name parts
to run only those: elastix, threads, small, many):
PYTHONPATH=build/python /usr/bin/python3 bench/bench_register.py build
"""

import os
import resource
import subprocess
import sys
import tempfile
import time

import numpy as np

import tarvex
import tarvex.dask as tdask
from bench_dask import seconds as best_seconds

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python",
                                "tests"))
from elastix_runs import PROGRAM as ELASTIX, run_elastix, write_nifti  # noqa: E402


def load():
    return "load %.1f %.1f %.1f, %d cores" % (os.getloadavg() + (os.cpu_count(),))


def turn(axis, degrees):
    axis = np.asarray(axis, float) / np.linalg.norm(axis)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    a = np.radians(degrees)
    m = np.eye(4)
    m[:3, :3] = np.eye(3) + np.sin(a) * k + (1 - np.cos(a)) * k @ k
    return m


def grid(side, step):
    """A grid of side (x, y, z) voxels of step mm centred on the origin,
    array axes zspace, yspace, xspace."""
    affine = np.eye(4)
    affine[:3, :3] = np.eye(3)[[2, 1, 0]].T * step
    affine[:3, 3] = [-(n - 1) * step / 2 for n in side]
    return affine, tuple(side[::-1])


def noisy(volume, sd, seed):
    values = volume.real_values().astype(np.float32)
    values += np.random.default_rng(seed).normal(0, sd, values.shape).astype(np.float32)
    return tarvex.Volume.from_array(values, affine=volume.affine)


def head_pair(head, side, step, truth, seed):
    """The head on a grid and a copy that truth carries onto it, both with
    noise of 2% of the brain."""
    affine, shape = grid(side, step)
    target = tarvex.resample(head, None, affine=affine, shape=shape, order=3, dtype="float")
    source = tarvex.resample(target, np.linalg.inv(truth), like=target, order=3)
    return noisy(source, 12.0, seed + 1), noisy(target, 12.0, seed)


def mean_error(target, found, truth):
    """Mean distance over the target's head voxels between the source points
    found and truth carry onto them."""
    index = np.argwhere(target.real_values() > 300)[::5]
    world = target.affine @ np.c_[index, np.ones(len(index))].T
    a = np.linalg.inv(found) @ world
    b = np.linalg.inv(truth) @ world
    return float(np.mean(np.linalg.norm((a - b)[:3], axis=0)))


def write_pair(folder, source, target):
    """Each volume as a volume file ours reads and as NIfTI for elastix."""
    names = {}
    for name, volume in (("source", source), ("target", target)):
        path = os.path.join(folder, name + ".vrn")
        tarvex.save_volume(path, volume.real_values(), affine=volume.affine, dtype="float")
        write_nifti(volume, os.path.join(folder, name + ".nii"))
        names[name] = path
    return names


def run_program(program, args):
    began = time.perf_counter()
    subprocess.run([program] + args, check=True, stdout=subprocess.DEVNULL)
    return time.perf_counter() - began


def cpu_seconds(work):
    """The processor seconds (user and system) of the child processes work
    runs: on a busy machine a fairer measure of the work than the clock."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    work()
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def one_mm_pair(folder, head):
    """The 1 mm pair, its files and the truth."""
    truth = turn([1, 1, 0.5], 15.0)
    truth[:3, 3] = [6.0, -7.0, 4.5]  # 10.3 mm
    source, target = head_pair(head, (180, 220, 180), 1.0, truth, seed=1)
    return source, target, write_pair(folder, source, target), truth


def against_elastix(build, folder, head):
    program = os.path.join(build, "bin", "vornregister")
    source, target, files, truth = one_mm_pair(folder, head)
    out = os.path.join(folder, "found.xfm")
    print("1 mm head, %s voxels, %s" % ("x".join(map(str, target.shape[::-1])), load()))
    for model, cost, kind in (("affine", "nmi", "affine"), ("rigid", "nc", "rigid")):
        args = [files["source"], files["target"], out, "-model", model, "-cost", cost,
                "-overwrite"]
        ours = best_seconds(lambda: run_program(program, args), repeats=2)
        ours_cpu = cpu_seconds(lambda: run_program(program, args))
        ours_error = mean_error(target, tarvex.read_transform(out).matrix, truth)
        theirs, theirs_cpu, their_error = float("inf"), float("inf"), float("nan")
        for attempt in range(2):
            box = {}

            def elastix():
                box["found"], box["seconds"] = run_elastix(
                    os.path.join(folder, "target.nii"), os.path.join(folder, "source.nii"),
                    os.path.join(folder, "elastix-%s" % kind), kind)
            theirs_cpu = min(theirs_cpu, cpu_seconds(elastix))
            theirs = min(theirs, box["seconds"])
            their_error = mean_error(target, np.linalg.inv(box["found"]), truth)
        print("%s %s: vornregister %.2f s (%.2f s of processor), error %.3f mm; elastix %.2f s "
              "(%.2f s of processor), error %.3f mm; ratio %.3f, of processor time %.3f "
              "(target <= 0.3), %s"
              % (model, cost, ours, ours_cpu, ours_error, theirs, theirs_cpu, their_error,
                 ours / theirs, ours_cpu / theirs_cpu, load()))


def threads(build, folder, head):
    program = os.path.join(build, "bin", "vornregister")
    source, target, files, _ = one_mm_pair(folder, head)
    out = os.path.join(folder, "found.xfm")
    args = [files["source"], files["target"], out, "-overwrite"]
    one = best_seconds(lambda: run_program(program, args + ["-threads", "1"]), repeats=3)
    two = best_seconds(lambda: run_program(program, args + ["-threads", "2"]), repeats=3)
    print("affine nmi, vornregister from the files: one thread %.2f s, two %.2f s, speed-up "
          "%.2f (target >= 1.7), %s" % (one, two, one / two, load()))
    one = best_seconds(lambda: tarvex.register(source, target, threads=1), repeats=3)
    two = best_seconds(lambda: tarvex.register(source, target, threads=2), repeats=3)
    print("affine nmi, tarvex.register of volumes in memory: one thread %.2f s, two %.2f s, "
          "speed-up %.2f (target >= 1.7), %s" % (one, two, one / two, load()))


def small_pair(build, folder, head):
    program = os.path.join(build, "bin", "vornregister")
    truth = turn([0, 0, 1], 10.0)
    truth[:3, 3] = [3.0, -2.0, 1.0]
    source, target = head_pair(head, (32, 32, 32), 4.0, truth, seed=5)
    files = write_pair(folder, source, target)
    out = os.path.join(folder, "small.xfm")
    call = best_seconds(lambda: tarvex.register(source, target))
    ours = best_seconds(lambda: run_program(
        program, [files["source"], files["target"], out, "-overwrite"]))
    theirs = min(run_elastix(os.path.join(folder, "target.nii"),
                             os.path.join(folder, "source.nii"),
                             os.path.join(folder, "elastix-small"))[1] for _ in range(2))
    print("32^3: tarvex.register %.3f s, vornregister %.3f s, elastix %.3f s, ratio %.3f, %s"
          % (call, ours, theirs, ours / theirs, load()))


def register_many_against_loop(folder, head):
    from dask.distributed import Client, LocalCluster

    n = 16
    affine, shape = grid((80, 96, 80), 2.0)
    template = os.path.join(folder, "template.vrn")
    reference = tarvex.resample(head, None, affine=affine, shape=shape, order=1, dtype="float")
    tarvex.save_volume(template, reference.real_values(), affine=affine, dtype="float")
    paths = []
    rng = np.random.default_rng(3)
    for s in range(n):
        truth = turn(rng.normal(size=3), rng.uniform(-12, 12))
        truth[:3, 3] = rng.uniform(-6, 6, 3)
        subject = noisy(tarvex.resample(reference, np.linalg.inv(truth), like=reference, order=3),
                        12.0, s)
        path = os.path.join(folder, "s%02d.vrn" % s)
        tarvex.save_volume(path, subject.real_values(), affine=affine, dtype="float")
        paths.append(path)
    out = os.path.join(folder, "out")
    os.makedirs(out, exist_ok=True)

    def loop():
        for path in paths:
            found = tarvex.register(path, template, threads=1)
            tarvex.write_transform(os.path.join(out, os.path.basename(path)[:-4] + ".xfm"),
                                   found)

    t_loop = best_seconds(loop, repeats=2)
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True,
                      dashboard_address=":0") as cluster, Client(cluster) as client:
        table = tdask.register_many(paths, template, out, client=client, progress=False)
        assert not table.failed, table.failed
        t_many = best_seconds(lambda: tdask.register_many(paths, template, out, client=client,
                                                          progress=False), repeats=2)
    print("register_many, %d subjects of 80x96x80: 2 workers %.2f s, loop %.2f s (one thread "
          "each), speed-up %.2f (target >= 1.6), %s" % (n, t_many, t_loop, t_loop / t_many, load()))


PARTS = {"elastix": against_elastix, "threads": threads, "small": small_pair,
         "many": lambda build, folder, head: register_many_against_loop(folder, head)}

if __name__ == "__main__":
    parts = sys.argv[2:] or list(PARTS)
    if len(sys.argv) < 2 or ELASTIX is None or not set(parts) <= set(PARTS):
        sys.exit("usage: bench_register.py BUILD_DIR [%s ...] (with elastix installed)"
                 % " ".join(PARTS))
    build = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([os.path.join(build, "bin", "make_sample_volume"), folder], check=True)
        head = tarvex.load_volume(os.path.join(folder, "sample_head.vrn"), dtype="float")
        for part in parts:
            PARTS[part](build, folder, head)
