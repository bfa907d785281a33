#!/usr/bin/python3
"""Speed of the Python package against the C++ underneath, on files made
here, each figure beside its alternative measured in the same run:

  load_volume of a 256^3 16-bit version 2 file as float32
      vs input_volume in C++ (target: within 1.2x)
      vs h5py reading the dataset plus the NumPy scaling to real values
         (target: no slower)
  read_objects of the 327,680-triangle sphere, ASCII and binary
      vs input_graphics_file in C++ (target: within 1.1x)
  open_volume(...)[k] of one 256x256 slice
      vs the same hyperslab read through the image conversion in C++
         (target: within 2x)
  Volume.from_array of a 32^3 float32 array (the fixed cost of a call)
      vs numpy.copy of it (target: within 3x)

Run from the source tree after building the release tree:
  /usr/bin/python3 bench/bench_python.py [build/rel]
h5py (Debian python3-h5py) is used here only; without it that line is
skipped."""

import ctypes
import os
import subprocess
import sys
import tempfile

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/rel")
sys.path.insert(0, os.path.join(build, "python"))
import numpy as np  # noqa: E402

import tarvex  # noqa: E402
from bench_timing import best_of  # noqa: E402

HELPER = os.path.join(build, "bench", "python_bench_helper")


def helper(*arguments):
    result = subprocess.run([HELPER, *map(str, arguments)], check=True, stdout=subprocess.PIPE)
    return float(result.stdout.decode().strip() or "nan")


def h5py_load(path):
    """The image of a version 2 file as float32 real values, through h5py
    and NumPy: stored values mapped from their valid range to each slice's
    real range."""
    import h5py
    with h5py.File(path, "r") as f:
        group = f["/vorn-2.0/image/0"]
        image = group["image"]
        stored = image[...]
        info = np.iinfo(stored.dtype)
        valid = image.attrs.get("valid_range", (info.min, info.max))
        low, high = np.asarray(group["image-min"][...]), np.asarray(group["image-max"][...])
    # Slice ranges run over the first dimensions; broadcast them.
    shape = low.shape + (1,) * (stored.ndim - low.ndim)
    scale = ((high - low) / (float(valid[1]) - float(valid[0]))).reshape(shape)
    offset = (low.reshape(shape) - float(valid[0]) * scale)
    return (stored * scale.astype(np.float32) + offset.astype(np.float32)).astype(np.float32)


def line(name, python_seconds, other_name, other_seconds, target):
    ratio = python_seconds / other_seconds
    print("%-44s %8.4f s  %-28s %8.4f s  ratio %5.2f  (target %s)"
          % (name, python_seconds, other_name, other_seconds, ratio, target))


def same_allocator_settings():
    """The allocator settings the C++ helper sets for itself: blocks below
    64 MiB from the heap, which is not trimmed, so neither side's figures
    depend on memory going back to the system between repeats."""
    libc = ctypes.CDLL(None)
    M_TRIM_THRESHOLD, M_MMAP_THRESHOLD = -1, -3
    libc.mallopt(M_MMAP_THRESHOLD, 64 << 20)
    libc.mallopt(M_TRIM_THRESHOLD, 256 << 20)


def main():
    same_allocator_settings()
    print("cores: %d, load average at start: %s" % (os.cpu_count(),
                                                     " ".join("%.2f" % v for v in
                                                              os.getloadavg())))
    small = np.random.default_rng(1).normal(size=(32, 32, 32)).astype(np.float32)
    line("Volume.from_array 32^3 float32", best_of(2000, lambda: tarvex.Volume.from_array(small)),
         "numpy.copy", best_of(2000, lambda: np.copy(small)), "<= 3")
    with tempfile.TemporaryDirectory() as work:
        volume_path = os.path.join(work, "big.vrn")
        z, y, x = np.mgrid[0:256, 0:256, 0:256].astype(np.float32)
        image = np.sin(x / 20) * np.cos(y / 30) * 100 + z
        del x, y, z
        tarvex.save_volume(volume_path, image, dtype="short", version=2)
        del image
        tarvex.load_volume(volume_path)  # the file in the page cache for all

        ours = best_of(10, lambda: tarvex.load_volume(volume_path))
        line("load_volume 256^3 short -> float32", ours, "C++ input_volume",
             helper("input-volume", volume_path, 10), "<= 1.2")
        try:
            import h5py  # noqa: F401
            reference = h5py_load(volume_path)
            np.testing.assert_allclose(reference, tarvex.load_volume(volume_path).data,
                                       rtol=1e-4, atol=1e-2)
            line("load_volume 256^3 short -> float32", ours, "h5py + NumPy scaling",
                 best_of(5, lambda: h5py_load(volume_path)), "<= 1.0")
        except ImportError:
            print("h5py is not installed: its comparison is skipped")

        proxy = tarvex.open_volume(volume_path)
        line("open_volume(...)[128], one 256x256 slice", best_of(20, lambda: proxy[128]),
             "C++ image conversion read", helper("read-slice", volume_path, 128, 20), "<= 2")

        for form in ("ascii", "binary"):
            sphere = os.path.join(work, "sphere_%s.obj" % form)
            subprocess.run([HELPER, "sphere", sphere, form], check=True)
            tarvex.read_objects(sphere)
            # Many repeats: a binary read takes milliseconds on a shared machine.
            repeats = 10 if form == "ascii" else 30
            line("read_objects sphere 327,680 triangles, %s" % form,
                 best_of(repeats, lambda: tarvex.read_objects(sphere)),
                 "C++ input_graphics_file", helper("read-objects", sphere, repeats), "<= 1.1")


if __name__ == "__main__":
    main()
