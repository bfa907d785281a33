#!/usr/bin/env python3
"""Functional runs, each figure against its anchor measured in the same
run, the whole call from files:

- vornglm (AR(1), 64x64x36 x 200 volumes, one contrast) against a
  vectorised NumPy fit of the same design (lstsq of every voxel, rho per
  voxel through the same bias table, then one prewhitened lstsq per rho
  rounded to 0.01), reading with nibabel and writing the four maps
  (target: at most 0.3 of its time), and against nipy's GLM with AR(1)
  (target: at most 0.1 of its time);
- vornmotion (64x64x36 x 200) against nipy's realignment of the same run
  (Realign4d, no slice timing) and against elastix run per volume (rigid,
  normalised correlation, on the first volumes and scaled to the run)
  (target: at most 0.1 of the faster);
- tarvex.dask.first_level_many of 16 runs (32x32x20 x 120) on 2 worker
  processes against a loop of tarvex.first_level and writing the maps in
  this process (target: at least 1.6 times faster).

Each figure is the best of a few runs; the load and the core count are
printed beside it. Run from a Release build:
PYTHONPATH=build/release/python /usr/bin/python3 bench/bench_functional.py build/release [glm|motion|many]
"""

import os
import subprocess
import sys
import tempfile
import time

import numpy as np
import pandas as pd

from bench_timing import best_of

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python",
                                "tests"))


def load():
    return "load %.1f, %d cores" % (os.getloadavg()[0], os.cpu_count())


def make_run(folder, shape, n, seed, moving=False):
    """A run file (time, z, y, x) of a smooth head with a task, AR(1)
    noise and, when moving, a small drift of the head; and its events."""
    rng = np.random.default_rng(seed)
    tr = 2.0
    events = pd.DataFrame({"onset": np.arange(8, n * tr - 20, 32.0), "duration": 12.0})
    events["trial_type"] = ["faces", "houses"] * (len(events) // 2) + ["faces"] * (len(events) % 2)
    events_path = os.path.join(folder, "events-%d.tsv" % seed)
    events.to_csv(events_path, sep="\t", index=False)
    index = np.indices(shape).astype(np.float32)
    centre = (np.array(shape) - 1) / 2.0
    frames = np.empty((n,) + shape, np.float32)
    noise = rng.standard_normal(shape).astype(np.float32)
    for t in range(n):
        shift = 0.5 * np.sin(t / 30.0) if moving else 0.0
        d2 = sum(((index[a] - centre[a] - shift) / (0.4 * shape[a])) ** 2 for a in range(3))
        noise = 0.3 * noise + 0.95 * rng.standard_normal(shape).astype(np.float32)
        frames[t] = 1000 * np.exp(-d2) + 5 * noise + 10 * (t % 40 < 20) * (d2 < 0.3)
    # Written with nibabel: NIfTI's axes are x, y, z, time.
    import nibabel
    image = nibabel.Nifti1Image(np.ascontiguousarray(frames.transpose(3, 2, 1, 0)),
                                np.diag([3.0, 3.0, 3.0, 1.0]))
    image.header.set_zooms((3.0, 3.0, 3.0, tr))
    image.header.set_xyzt_units("mm", "sec")
    path = os.path.join(folder, "run-%d.nii.gz" % seed)
    nibabel.save(image, path)
    return path, events_path


def numpy_fit(bold, design_path, out_prefix):
    """Vectorised OLS + AR(1) of a design table, from files to files."""
    import nibabel
    from glm_numpy import ar1_table
    image = nibabel.load(bold)
    data = np.asarray(image.dataobj, dtype=np.float64)
    y = data.reshape(-1, data.shape[3]).T
    x = pd.read_csv(design_path, sep="\t").to_numpy()
    n, p = x.shape
    beta = np.linalg.lstsq(x, y, rcond=None)[0]
    residuals = y - x @ beta
    r = (residuals[1:] * residuals[:-1]).sum(0) / np.maximum((residuals ** 2).sum(0), 1e-30)
    grid, expected = ar1_table(x)
    rho = np.round(np.interp(r, expected, grid), 2)
    c = np.zeros(p)
    c[0], c[1] = 1, -1
    effect = np.empty(y.shape[1])
    variance = np.empty(y.shape[1])
    for value in np.unique(rho):
        voxels = rho == value
        a = np.eye(n) - value * np.eye(n, k=-1)
        a[0, 0] = np.sqrt(1 - value ** 2)
        xw, yw = a @ x, a @ y[:, voxels]
        b, rss = np.linalg.lstsq(xw, yw, rcond=None)[:2]
        effect[voxels] = c @ b
        variance[voxels] = rss / (n - p) * (c @ np.linalg.inv(xw.T @ xw) @ c)
    t = effect / np.sqrt(variance)
    from scipy import stats
    z = stats.norm.isf(stats.t.sf(t, n - p))
    for name, values in (("effect", effect), ("variance", variance), ("t", t), ("z", z)):
        nibabel.save(nibabel.Nifti1Image(values.reshape(data.shape[:3]).astype(np.float32),
                                         image.affine), out_prefix + name + ".nii.gz")


def nipy_fit(bold, design_path, out_prefix):
    import nibabel
    from nipy.modalities.fmri.glm import GeneralLinearModel
    image = nibabel.load(bold)
    data = np.asarray(image.dataobj, dtype=np.float64)
    y = data.reshape(-1, data.shape[3]).T
    x = pd.read_csv(design_path, sep="\t").to_numpy()
    model = GeneralLinearModel(x)
    model.fit(y, model="ar1")
    c = np.zeros(x.shape[1])
    c[0], c[1] = 1, -1
    contrast = model.contrast(c)
    for name, values in (("effect", contrast.effect), ("variance", contrast.variance),
                         ("t", contrast.stat()), ("z", contrast.z_score())):
        nibabel.save(nibabel.Nifti1Image(np.asarray(values).reshape(data.shape[:3])
                                         .astype(np.float32), image.affine),
                     out_prefix + name + ".nii.gz")


def bench_glm(build, folder):
    bold, events = make_run(folder, (36, 64, 64), 200, 1)
    program = os.path.join(build, "bin", "vornglm")
    prefix = os.path.join(folder, "ours_")

    def ours():
        subprocess.run([program, bold, prefix, "-events", events, "-contrast", "d=faces - houses",
                        "-overwrite"], check=True)
    mine = best_of(3, ours)
    numpy_seconds = best_of(2, lambda: numpy_fit(bold, prefix + "design.tsv",
                                                  os.path.join(folder, "numpy_")))
    print("vornglm AR(1) 64x64x36x200: %.2f s; NumPy OLS + AR(1) %.2f s, ratio %.3f "
          "(target <= 0.3); %s" % (mine, numpy_seconds, mine / numpy_seconds, load()))
    nipy_seconds = best_of(1, lambda: nipy_fit(bold, prefix + "design.tsv",
                                               os.path.join(folder, "nipy_")))
    print("vornglm %.2f s; nipy GLM AR(1) %.2f s, ratio %.3f (target <= 0.1); %s"
          % (mine, nipy_seconds, mine / nipy_seconds, load()))


def bench_motion(build, folder, elastix_volumes=6):
    import nibabel
    from nipy.algorithms.registration import Realign4d
    from nipy.io.api import load_image
    from elastix_runs import run_elastix
    bold, _ = make_run(folder, (36, 64, 64), 200, 2, moving=True)
    program = os.path.join(build, "bin", "vornmotion")
    out = os.path.join(folder, "moco.nii.gz")
    mine = best_of(2, lambda: subprocess.run([program, bold, out, "-overwrite"], check=True))
    print("vornmotion 64x64x36x200: %.1f s; %s" % (mine, load()))

    def nipy_realign():
        realign = Realign4d(load_image(bold), tr=2.0)
        realign.estimate()
        corrected = realign.resample(0)
        nibabel.save(nibabel.Nifti1Image(np.asarray(corrected.get_data(), np.float32),
                                         nibabel.load(bold).affine),
                     os.path.join(folder, "nipy_moco.nii.gz"))
    nipy_seconds = best_of(1, nipy_realign)
    print("nipy Realign4d: %.1f s; %s" % (nipy_seconds, load()))
    image = nibabel.load(bold)
    data = np.asarray(image.dataobj, np.float32)
    fixed = os.path.join(folder, "fixed.nii")
    nibabel.save(nibabel.Nifti1Image(data[..., 0], image.affine), fixed)
    began = time.perf_counter()
    for t in range(1, elastix_volumes + 1):
        moving = os.path.join(folder, "moving.nii")
        nibabel.save(nibabel.Nifti1Image(data[..., t], image.affine), moving)
        run_elastix(fixed, moving, os.path.join(folder, "elastix-%d" % t), "rigid")
    elastix_seconds = (time.perf_counter() - began) / elastix_volumes * data.shape[3]
    faster = min(nipy_seconds, elastix_seconds)
    print("vornmotion 64x64x36x200: %.1f s; nipy Realign4d %.1f s, elastix per volume %.1f s "
          "(from %d volumes); ratio to the faster %.3f (target <= 0.1); %s"
          % (mine, nipy_seconds, elastix_seconds, elastix_volumes, mine / faster, load()))


def bench_many(folder):
    import tarvex
    import tarvex.dask as tdask
    runs = [make_run(folder, (20, 32, 32), 120, 100 + s) for s in range(16)]
    contrasts = {"d": "faces - houses"}
    loop_dir = os.path.join(folder, "loop")
    many_dir = os.path.join(folder, "many")
    os.makedirs(loop_dir)
    os.makedirs(many_dir)

    def loop():
        for bold, events in runs:
            model = tarvex.first_level(bold, events, threads=1)
            maps = model.contrast(contrasts["d"])
            stem = os.path.join(loop_dir, os.path.basename(bold)[:-7])
            for m, volume in maps.items():
                tarvex.save_volume("%s_d_%s.nii.gz" % (stem, m), volume.data.astype(np.float32),
                                   dtype="float", affine=volume.affine,
                                   dim_names=volume.dim_names)
    looped = best_of(2, loop)
    from distributed import Client, LocalCluster
    with LocalCluster(n_workers=2, threads_per_worker=1, processes=True) as cluster, \
            Client(cluster) as client:
        def many():
            for name in os.listdir(many_dir):
                os.remove(os.path.join(many_dir, name))
            table = tdask.first_level_many(runs, many_dir, contrasts, client=client)
            assert not table.failed, table.failed
        many_seconds = best_of(3, many)
    print("first_level_many 16 runs on 2 workers: %.2f s; loop %.2f s; speed-up %.2f "
          "(target >= 1.6); %s" % (many_seconds, looped, looped / many_seconds, load()))


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: bench_functional.py BUILD_DIR [glm|motion|many]")
    build = sys.argv[1]
    wanted = sys.argv[2:] or ["glm", "motion", "many"]
    with tempfile.TemporaryDirectory() as folder:
        if "glm" in wanted:
            bench_glm(build, folder)
        if "motion" in wanted:
            bench_motion(build, folder)
        if "many" in wanted:
            bench_many(folder)


if __name__ == "__main__":
    main()
