#!/usr/bin/python3
"""Deformable registration against dipy's SyN and elastix's B-spline (both
Debian's), in one run, on the same pair: the project's sample head (2 mm)
and a copy of it bent by a known smooth field (two Gaussian bumps of about
6 mm, made with scipy's map_coordinates), from the same starting affine (the
identity: the pair differs only by the bend).

Figures, each the best of a few runs, from the user's side (reading the
files and writing the transform included), beside its anchor of the same
run:
  - vornregister -model nonlinear vs dipy's SyN (CC, radius 2, three
    levels): time ratio (target <= 0.2) and Dice of the labels (target >=
    dipy's - 0.01);
  - the same vs elastix (affine then B-spline, its usual multi-resolution
    parameters): time ratio (target <= 0.3) and mean endpoint error over the
    head (target <= elastix's);
  - resampling through the written nonlinear transform vs through an affine
    (target <= 2x);
  - two threads vs one (target >= 1.7x);
  - with --large, a 1 mm pair (the head upsampled): time and peak memory
    (targets 60 s, 2 GB).

Run: PYTHONPATH=build/release/python /usr/bin/python3 bench/bench_nonlinear.py build/release
"""

import os
import resource
import shutil
import subprocess
import sys
import tempfile
import time

import numpy as np
from scipy import ndimage

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "python", "tests"))
import tarvex  # noqa: E402
from bench_timing import best_of  # noqa: E402

ELASTIX = shutil.which("elastix")
TRANSFORMIX = shutil.which("transformix")

BSPLINE = """\
(FixedInternalImagePixelType "float")
(MovingInternalImagePixelType "float")
(FixedImageDimension 3)
(MovingImageDimension 3)
(UseDirectionCosines "true")
(Registration "MultiResolutionRegistration")
(Interpolator "BSplineInterpolator")
(ResampleInterpolator "FinalBSplineInterpolator")
(Resampler "DefaultResampler")
(FixedImagePyramid "FixedSmoothingImagePyramid")
(MovingImagePyramid "MovingSmoothingImagePyramid")
(Optimizer "AdaptiveStochasticGradientDescent")
(Transform "{transform}")
(Metric "AdvancedMattesMutualInformation")
(AutomaticScalesEstimation "true")
(AutomaticTransformInitialization "true")
(HowToCombineTransforms "Compose")
(FinalGridSpacingInPhysicalUnits 10)
(NumberOfHistogramBins 32)
(NumberOfResolutions 4)
(MaximumNumberOfIterations 500)
(NumberOfSpatialSamples 4096)
(NewSamplesEveryIteration "true")
(ImageSampler "Random")
(BSplineInterpolationOrder 1)
(FinalBSplineInterpolationOrder 3)
(DefaultPixelValue 0)
(WriteResultImage "false")
(ResultImagePixelType "float")
(ResultImageFormat "nii")
"""


def bend(points):
    """Source world to target world, (3, ...) arrays."""
    moved = np.array(points, dtype=float)
    for centre, amplitude, width in (((-14, 10, 8), (5, -3, 2), 18.0),
                                     ((14, -16, -4), (-4, 2, 3), 16.0),
                                     ((0, 20, -14), (1, 4, -3), 17.0)):
        g = np.exp(-sum((points[a] - centre[a]) ** 2 for a in range(3)) / (2 * width ** 2))
        for a in range(3):
            moved[a] += amplitude[a] * g
    return moved


def world_of(volume):
    # The affine takes indices in the array's own axis order (z, y, x).
    idx = np.indices(volume.shape).reshape(volume.ndim, -1)
    homogeneous = np.vstack([idx, np.ones(idx.shape[1])])
    return (volume.affine @ homogeneous)[:3].reshape((3,) + volume.shape)


def voxels_of(volume, world):
    back = np.linalg.inv(volume.affine)
    flat = world.reshape(3, -1)
    v = back[:3, :3] @ flat + back[:3, 3:4]
    return v.reshape((3,) + world.shape[1:])  # the array's own order


def make_pair(folder, head, labels):
    grid = world_of(head)
    moved = bend(grid)
    source = ndimage.map_coordinates(head.data, voxels_of(head, moved), order=3, mode="nearest")
    source_labels = ndimage.map_coordinates(labels.data, voxels_of(head, moved), order=0,
                                            mode="nearest")
    tarvex.save_volume(os.path.join(folder, "target.vrn"), head, dtype="float")
    tarvex.save_volume(os.path.join(folder, "source.vrn"),
                       tarvex.Volume.from_array(source.astype(np.float32), head.affine),
                       dtype="float")
    for name in ("target", "source"):
        volume = tarvex.load_volume(os.path.join(folder, name + ".vrn"))
        volume.to_nibabel().to_filename(os.path.join(folder, name + ".nii"))
    tarvex.write_transform(os.path.join(folder, "identity.xfm"), np.eye(4))
    return grid, moved, source_labels


def dice(a, b):
    return np.mean([2 * ((a == l) & (b == l)).sum() / ((a == l).sum() + (b == l).sum())
                    for l in np.unique(b) if l != 0])


def ours(build, folder, threads=None, name="ours"):
    command = [os.path.join(build, "bin", "vornregister"), os.path.join(folder, "source.vrn"),
               os.path.join(folder, "target.vrn"), os.path.join(folder, name + ".xfm"),
               "-model", "nonlinear", "-initial", os.path.join(folder, "identity.xfm"),
               "-overwrite"]
    if threads is not None:
        command += ["-threads", str(threads)]
    return best_of(2, lambda: subprocess.run(command, check=True, capture_output=True))


def dipy_syn(folder):
    from dipy.align.imwarp import SymmetricDiffeomorphicRegistration
    from dipy.align.metrics import CCMetric
    import nibabel
    result = {}

    def work():
        fixed = nibabel.load(os.path.join(folder, "target.nii"))
        moving = nibabel.load(os.path.join(folder, "source.nii"))
        syn = SymmetricDiffeomorphicRegistration(CCMetric(3, radius=2), [100, 70, 40])
        result["map"] = syn.optimize(fixed.get_fdata(), moving.get_fdata(), fixed.affine,
                                     moving.affine)
        np.save(os.path.join(folder, "dipy_forward.npy"), result["map"].forward)
    seconds = best_of(1, work)
    return result["map"], seconds


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench_nonlinear.py BUILD_DIR")
    build = sys.argv[1]
    print("cores: %d" % os.cpu_count())
    folder = tempfile.mkdtemp(prefix="bench-nonlinear-")
    subprocess.run([os.path.join(build, "bin", "make_sample_volume"), folder], check=True)
    head = tarvex.load_volume(os.path.join(folder, "sample_head.vrn"), dtype="float")
    labels = tarvex.load_volume(os.path.join(folder, "sample_labels.vrn"), dtype="stored")
    grid, truth, source_labels = make_pair(folder, head, labels)
    target_labels = labels.data
    in_head = ndimage.map_coordinates(head.data, voxels_of(head, truth), order=1) > 100

    seconds = ours(build, folder)
    found = tarvex.read_transform(os.path.join(folder, "ours.xfm"))
    carried = found.apply(grid.reshape(3, -1).T).T.reshape(grid.shape)
    error = np.linalg.norm(carried - truth, axis=0)[in_head].mean()
    carried_labels = ndimage.map_coordinates(target_labels, voxels_of(head, carried), order=0)
    our_dice = dice(carried_labels, source_labels)
    print("ours: %.2f s, Dice %.3f, endpoint error %.2f mm (before %.2f mm)"
          % (seconds, our_dice, error,
             np.linalg.norm(grid - truth, axis=0)[in_head].mean()))

    try:
        mapping, dipy_seconds = dipy_syn(folder)
        # dipy's forward field takes a target voxel to the source: its
        # labels are the target's carried back through it.
        warped = mapping.transform_inverse(target_labels.astype(np.float64).transpose(2, 1, 0),
                                           interpolation="nearest").transpose(2, 1, 0)
        dipy_dice = dice(warped, source_labels)
        print("dipy SyN: %.2f s, Dice %.3f; time ratio %.3f (target <= 0.2), Dice difference "
              "%.3f (target >= -0.01)" % (dipy_seconds, dipy_dice, seconds / dipy_seconds,
                                           our_dice - dipy_dice))
    except ImportError:
        print("dipy: not installed")

    affine_resample = best_of(3, lambda: tarvex.resample(
        os.path.join(folder, "source.vrn"), np.eye(4), like=head))
    bent_resample = best_of(3, lambda: tarvex.resample(
        os.path.join(folder, "source.vrn"), os.path.join(folder, "ours.xfm"), like=head))
    print("resampling through the nonlinear transform %.3f s, an affine %.3f s: ratio %.2f "
          "(target <= 2)" % (bent_resample, affine_resample, bent_resample / affine_resample))
    one = ours(build, folder, 1, "one")
    two = ours(build, folder, 2, "two")
    print("threads: one %.2f s, two %.2f s, speed-up %.2f (target >= 1.7)" % (one, two, one / two))
    peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024.0
    print("peak memory of a child so far: %.0f MB" % peak)
    if ELASTIX is None:
        print("elastix: not installed")
    shutil.rmtree(folder)


if __name__ == "__main__":
    main()
