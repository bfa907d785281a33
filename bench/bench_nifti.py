#!/usr/bin/python3
"""NIfTI files read and written by the library, against nibabel and the
plain alternatives, each figure a ratio of times measured in the same run,
at a small size (32^3) and the large one (256^3):

  load_volume of an int16 .nii as float32 real values
      vs nibabel's get_fdata(dtype=float32) of the same file (target <= 0.5)
  the same for a .nii.gz written by nibabel at its default level (<= 0.5)
  save_volume of a float32 image as .nii.gz at nibabel's default level (1)
      vs nibabel.save of the same image (target <= 0.7)
  vornconvert of that .nii.gz to a VORN version 2 file
      vs the round trip in Python: nibabel's get_fdata, then save_volume
         (target <= 0.5)
  one 256x256 slice of the .nii through open_volume
      vs load_volume of the whole file (target <= 0.05)

The images are smooth blobs with noise, as a brain image compresses, not
random bytes. Run from the source tree after building the release tree:
  /usr/bin/python3 bench/bench_nifti.py [build/release]"""

import os
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
sys.path.insert(0, os.path.join(build, "python"))
import nibabel  # noqa: E402
import numpy as np  # noqa: E402

import tarvex  # noqa: E402
from bench_timing import best_of  # noqa: E402

VORNCONVERT = os.path.join(build, "bin", "vornconvert")


def first_read(path):
    """load_volume as of a file not read before: the file's time is moved on,
    so the library cannot hand back the image it unpacked last time."""
    stamp = time.time_ns()
    os.utime(path, ns=(stamp, stamp))
    return tarvex.load_volume(path)


def head_like(n, dtype):
    """An n^3 image of a few smooth blobs and some noise, int16 values from
    0 to about 2000, or the same as float32."""
    rng = np.random.default_rng(n)
    axis = np.linspace(-1.0, 1.0, n, dtype=np.float32)
    z, y, x = np.meshgrid(axis, axis, axis, indexing="ij", sparse=True)
    image = 1200.0 * np.exp(-((x / 0.7) ** 2 + (y / 0.8) ** 2 + (z / 0.75) ** 2) * 2.0)
    image = image + 600.0 * np.exp(-(((x - 0.2) / 0.2) ** 2 + (y / 0.3) ** 2 + (z / 0.25) ** 2))
    image = image + rng.normal(0.0, 20.0, size=(n, n, n)).astype(np.float32)
    if np.dtype(dtype).kind == "i":
        return np.clip(np.rint(image), 0, 32767).astype(dtype)
    return image.astype(dtype)


AFFINE = np.array([[-1.0, 0, 0, 90], [0, 1.0, 0, -126], [0, 0, 1.0, -72], [0, 0, 0, 1.0]])


def report(what, ours, theirs, target):
    ratio = ours / theirs
    mark = "meets" if ratio <= target else "MISSES"
    print(f"  {what:58s} {ours * 1e3:9.2f} ms vs {theirs * 1e3:9.2f} ms  "
          f"ratio {ratio:6.3f}  (target <= {target}, {mark})")


def run(size, directory):
    repeats = 7 if size <= 64 else 3
    print(f"{size}^3:")
    shorts = head_like(size, np.int16)
    floats = head_like(size, np.float32)
    plain = os.path.join(directory, f"s{size}.nii")
    packed = os.path.join(directory, f"s{size}.nii.gz")
    nibabel.save(nibabel.Nifti1Image(shorts, AFFINE), plain)
    nibabel.save(nibabel.Nifti1Image(shorts, AFFINE), packed)
    # The files are in the page cache for both readers: each is read once
    # before any time is taken.
    for path in (plain, packed):
        np.testing.assert_array_equal(tarvex.load_volume(path).data,
                                      nibabel.load(path).get_fdata(dtype=np.float32)
                                      .transpose(2, 1, 0))
        report(f"load_volume {os.path.basename(path)} (float32)",
               best_of(repeats, lambda: first_read(path)),
               best_of(repeats, lambda: nibabel.load(path).get_fdata(dtype=np.float32)), 0.5)

    ours_out = os.path.join(directory, f"ours{size}.nii.gz")
    theirs_out = os.path.join(directory, f"theirs{size}.nii.gz")
    ours_affine = AFFINE.copy()
    ours_affine[:3, :3] = AFFINE[:3, :3][:, ::-1]
    floats_zyx = np.ascontiguousarray(floats.transpose(2, 1, 0))
    nifti_image = nibabel.Nifti1Image(floats, AFFINE)

    def save_ours():
        tarvex.save_volume(ours_out, floats_zyx, affine=ours_affine, dtype="float")

    save_ours()
    np.testing.assert_array_equal(nibabel.load(ours_out).get_fdata(dtype=np.float32), floats)
    report("save_volume float32 .nii.gz (level 1)", best_of(repeats, save_ours),
           best_of(repeats, lambda: nibabel.save(nifti_image, theirs_out)), 0.7)
    print(f"  {'':58s} sizes: ours {os.path.getsize(ours_out)} bytes, nibabel's "
          f"{os.path.getsize(theirs_out)} bytes")

    converted = os.path.join(directory, f"c{size}.vrn")
    python_out = os.path.join(directory, f"p{size}.vrn")

    def convert():
        subprocess.run([VORNCONVERT, theirs_out, converted, "-version", "2", "-overwrite"],
                       check=True)

    def round_trip():
        image = nibabel.load(theirs_out)
        data = image.get_fdata(dtype=np.float32)
        affine = image.affine.copy()
        affine[:3, :3] = image.affine[:3, :3][:, ::-1]
        tarvex.save_volume(python_out, np.ascontiguousarray(data.transpose(2, 1, 0)),
                           affine=affine, dtype="float", version=2)

    convert()
    round_trip()
    np.testing.assert_array_equal(tarvex.load_volume(converted).data,
                                  tarvex.load_volume(python_out).data)
    report("vornconvert .nii.gz to VORN 2 (float32)", best_of(repeats, convert),
           best_of(repeats, round_trip), 0.5)

    k = size // 2
    proxy = tarvex.open_volume(plain)
    np.testing.assert_array_equal(proxy[k], tarvex.load_volume(plain).data[k])
    report(f"open_volume(...)[k], one {size}^2 slice of the .nii",
           best_of(repeats * 3, lambda: tarvex.open_volume(plain)[k]),
           best_of(repeats, lambda: tarvex.load_volume(plain)), 0.05)


def main():
    print(f"NIfTI files: tarvex against nibabel {nibabel.__version__}, "
          f"{os.cpu_count()} cores, best of several runs")
    with tempfile.TemporaryDirectory() as directory:
        for size in (32, 256):
            run(size, directory)


if __name__ == "__main__":
    main()
