"""The elastix program (Debian's) as a second opinion on registrations: its
affine registration with the advanced Mattes mutual information metric, or
its rigid (Euler) one with normalised correlation, over a four-level
pyramid, on NIfTI files written with nibabel. Its answer is read back as
the 4 by 4 map from target (its fixed image) world to source (its moving
image) world, in the RAS world of nibabel and tarvex."""

import os
import re
import shutil
import subprocess
import time

import nibabel
import numpy as np

PROGRAM = shutil.which("elastix")

# The parameter file; {transform} and {metric} are filled in.
PARAMETERS = """\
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
(Metric "{metric}")
(AutomaticScalesEstimation "true")
(AutomaticTransformInitialization "true")
(AutomaticTransformInitializationMethod "CenterOfGravity")
(HowToCombineTransforms "Compose")
(NumberOfHistogramBins 32)
(ErodeMask "false")
(NumberOfResolutions 4)
(MaximumNumberOfIterations 250)
(NumberOfSpatialSamples 2048)
(NewSamplesEveryIteration "true")
(ImageSampler "Random")
(BSplineInterpolationOrder 1)
(FinalBSplineInterpolationOrder 3)
(DefaultPixelValue 0)
(WriteResultImage "false")
(ResultImagePixelType "float")
(ResultImageFormat "nii")
"""

KINDS = {"affine": ("AffineTransform", "AdvancedMattesMutualInformation"),
         "rigid": ("EulerTransform", "AdvancedNormalizedCorrelation")}


def write_nifti(volume, path):
    """A tarvex Volume as a NIfTI file (float32)."""
    image = volume.to_nibabel()
    image.set_data_dtype(np.float32)
    nibabel.save(image, str(path))


def _numbers(text, key):
    found = re.search(r"\(%s ([^)]*)\)" % key, text)
    return np.array([float(v) for v in found.group(1).split()])


def read_result(path):
    """The 4 by 4 map of an elastix transform parameter file, from fixed
    world to moving world, in RAS (elastix works in LPS)."""
    text = open(path).read()
    kind = re.search(r'\(Transform "([^"]*)"\)', text).group(1)
    p = _numbers(text, "TransformParameters")
    centre = _numbers(text, "CenterOfRotationPoint")
    if kind == "AffineTransform":
        a, t = p[:9].reshape(3, 3), p[9:12]
    elif kind == "EulerTransform":
        # Angles about x, y and z, applied as Rz Rx Ry.
        cx, cy, cz = np.cos(p[:3])
        sx, sy, sz = np.sin(p[:3])
        rx = np.array([[1, 0, 0], [0, cx, -sx], [0, sx, cx]])
        ry = np.array([[cy, 0, sy], [0, 1, 0], [-sy, 0, cy]])
        rz = np.array([[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]])
        a, t = rz @ rx @ ry, p[3:6]
    else:
        raise ValueError("elastix wrote a %s, not an affine or Euler transform" % kind)
    flip = np.diag([-1.0, -1.0, 1.0])
    m = np.eye(4)
    m[:3, :3] = flip @ a @ flip
    m[:3, 3] = flip @ (centre + t - a @ centre)
    return m


def run_elastix(fixed_path, moving_path, out_dir, kind="affine", threads=None):
    """Registers the moving image onto the fixed one; gives the map from
    fixed world to moving world and the seconds from start to transform
    file."""
    os.makedirs(out_dir, exist_ok=True)
    parameters = os.path.join(out_dir, "parameters.txt")
    transform, metric = KINDS[kind]
    with open(parameters, "w") as f:
        f.write(PARAMETERS.format(transform=transform, metric=metric))
    command = [PROGRAM, "-f", str(fixed_path), "-m", str(moving_path), "-p", parameters,
               "-out", str(out_dir)]
    if threads is not None:
        command += ["-threads", str(threads)]
    # The sanitizer's runtime, preloaded for the tests' interpreter, is not
    # elastix's.
    environment = {k: v for k, v in os.environ.items() if k != "LD_PRELOAD"}
    began = time.perf_counter()
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=environment)
    seconds = time.perf_counter() - began
    return read_result(os.path.join(out_dir, "TransformParameters.0.txt")), seconds
