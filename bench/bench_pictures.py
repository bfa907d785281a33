#!/usr/bin/python3
"""Pictures and pages of volumes from Python, each figure beside its
alternative measured in the same run, at a small size and a large one:

  plot_volume of a volume with a statistics map, drawn in this process
      vs the way through files and a process: both volumes written to a
         temporary folder (as double, version 2) and the ivsnap program
         run on them, its PNG read back (target: 0.3 or less at 256^3)
      vs matplotlib drawing the same three slices of the same arrays
         (imshow of each with a colour bar, saved as PNG at the same size;
         target: 0.3 or less at 256^3)
  the volume page of a 256^3 16-bit volume with a map: its size on disk
      over the volume's size as 16-bit integers (target: 1.2 or less)

  the first drawing of that page in headless Chromium
      vs the surface page of the sample object (report it; target 3x or
         less), through bench/bench_volume_page.mjs

The volume is a head-like phantom with noise, the map a smooth t map
masked to the brain (zero outside it), as an analysis writes one.

Run from the source tree after building the release tree:
  /usr/bin/python3 bench/bench_pictures.py [build/release]
matplotlib (Debian python3-matplotlib) is used here only."""

import io
import os
import subprocess
import sys
import tempfile
import time

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
sys.path.insert(0, os.path.join(build, "python"))
import numpy as np  # noqa: E402

import tarvex  # noqa: E402
from bench_timing import best_of  # noqa: E402

IVSNAP = os.path.join(build, "bin", "ivsnap")


def line(name, seconds, other_name, other_seconds, target):
    print("%-34s %8.4f s  %-26s %8.4f s  ratio %5.2f  (target %s)"
          % (name, seconds, other_name, other_seconds, seconds / other_seconds, target))


def phantom(n, seed=1):
    """A head of n^3 1 mm voxels: scalp, brain, ventricles, noise; int16
    with an identity scaling, and a t map masked to the brain."""
    rng = np.random.default_rng(seed)
    centre = (n - 1) / 2
    z, y, x = np.ogrid[:n, :n, :n]
    r = np.sqrt(((x - centre) / (0.40 * n)) ** 2 + ((y - centre) / (0.46 * n)) ** 2
                + ((z - centre) / (0.42 * n)) ** 2)
    head = np.where(r < 1, 300.0, 0.0)
    head += np.where(r < 0.88, 500.0, 0.0)
    ventricles = np.sqrt(((np.abs(x - centre) - 0.08 * n) / (0.04 * n)) ** 2
                         + ((y - centre) / (0.2 * n)) ** 2 + ((z - centre) / (0.08 * n)) ** 2)
    head = np.where(ventricles < 1, 150.0, head)
    head += rng.normal(0, 25, head.shape) * (r < 1.05)
    volume = np.clip(head, 0, 2000).astype(np.int16)
    # A smooth field: noise smoothed by repeated averaging, scaled to a t
    # map's range, a blob of 6 added, zero outside the brain.
    field = rng.normal(0, 1, (n // 8,) * 3)
    field = np.kron(field, np.ones((8, 8, 8)))[:n, :n, :n]
    for axis in range(3):
        for _ in range(3):
            field = (field + np.roll(field, 1, axis) + np.roll(field, -1, axis)) / 3
    blob = 6 * np.exp(-(((x - 0.35 * n) ** 2 + (y - 0.55 * n) ** 2 + (z - 0.6 * n) ** 2)
                        / (0.05 * n) ** 2))
    tmap = (field / field.std() + blob) * (r < 0.88)
    affine = np.array([[0, 0, 1.0, -centre], [0, 1.0, 0, -centre], [1.0, 0, 0, -centre],
                       [0, 0, 0, 1]])
    return (tarvex.Volume.from_array(volume, affine),
            tarvex.Volume.from_array(tmap.astype(np.float32), affine))


def through_files(volume, stat, folder):
    """The picture as plot_volume drew it before: the volumes written to
    files and ivsnap run on them."""
    image_path, stat_path = os.path.join(folder, "volume.vrn"), os.path.join(folder, "stat.vrn")
    tarvex.save_volume(image_path, volume, dtype="double", version=2)
    tarvex.save_volume(stat_path, stat, dtype="double", version=2)
    result = subprocess.run([IVSNAP, image_path, "-stat", stat_path, "-threshold", "3.1",
                             "-out_file", "-"], check=True, stdout=subprocess.PIPE)
    return result.stdout


def with_matplotlib(volume, stat, width, height):
    """Three slices of the arrays through their centre, the map over the
    image where it passes the threshold, a colour bar, saved as PNG."""
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    image, tmap = np.asarray(volume.data), np.asarray(stat.data)
    c = [s // 2 for s in image.shape]
    figure, axes = plt.subplots(1, 3, figsize=(width / 100, height / 100), dpi=100)
    shown = None
    for axis, (base, over) in zip(axes, [(image[:, :, c[2]], tmap[:, :, c[2]]),
                                         (image[:, c[1], :], tmap[:, c[1], :]),
                                         (image[c[0], :, :], tmap[c[0], :, :])]):
        axis.imshow(base, cmap="gray", origin="lower")
        shown = axis.imshow(np.ma.masked_less(np.abs(over), 3.1), cmap="hot", origin="lower",
                            vmin=0, vmax=float(np.abs(tmap).max()))
        axis.set_axis_off()
    figure.colorbar(shown, ax=axes, fraction=0.02)
    buffer = io.BytesIO()
    figure.savefig(buffer, format="png")
    plt.close(figure)
    return buffer.getvalue()


def main():
    print("cores: %d" % len(os.sched_getaffinity(0)))
    for n in (64, 256):
        volume, stat = phantom(n)
        picture = tarvex.plot_volume(volume, stat=stat, threshold=3.1)
        repeats = 5 if n <= 64 else 3
        in_process = best_of(repeats, lambda: tarvex.plot_volume(volume, stat=stat,
                                                                  threshold=3.1).png)
        with tempfile.TemporaryDirectory() as folder:
            files = best_of(repeats, lambda: through_files(volume, stat, folder))
        line("plot_volume %d^3, in process" % n, in_process, "through files and ivsnap",
             files, "<= 0.3")
        matplotlib_seconds = best_of(repeats, lambda: with_matplotlib(volume, stat,
                                                                       picture.width,
                                                                       picture.height))
        line("plot_volume %d^3, in process" % n, in_process, "matplotlib, 3 slices",
             matplotlib_seconds, "<= 0.3")
        # matplotlib is handed its slices (the centre); handed the same cut,
        # the picture skips its search for the map's peak.
        centre = np.asarray(volume.affine) @ np.append([s // 2 for s in volume.data.shape], 1.0)
        at_centre = best_of(repeats, lambda: tarvex.plot_volume(
            volume, stat=stat, threshold=3.1, cut=tuple(centre[:3])).png)
        line("plot_volume %d^3, cut at the centre" % n, at_centre, "matplotlib, 3 slices",
             matplotlib_seconds, "<= 0.3")

    volume, stat = phantom(256)
    with tempfile.TemporaryDirectory() as folder:
        page = os.path.join(folder, "page.html")
        start = time.perf_counter()
        tarvex.view_volume(volume, stat=stat, threshold=3.1).save_as_html(page)
        seconds = time.perf_counter() - start
        size = os.path.getsize(page)
        short = volume.data.size * 2
        print("volume page of 256^3 int16 with a map: %d bytes, the volume as int16 %d bytes, "
              "ratio %.2f (target <= 1.2); written in %.2f s"
              % (size, short, size / short, seconds))
        # The first drawing of that page beside the sample object's surface
        # page, in Chromium.
        surface = os.path.join(folder, "sample.html")
        source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
        subprocess.run([os.path.join(build, "bin", "tarvex"), os.path.join(source, "data",
                                                                         "sample.obj"),
                        "-out_file", surface], check=True)
        subprocess.run(["node", os.path.join(source, "bench", "bench_volume_page.mjs"), page,
                        surface], check=True)


if __name__ == "__main__":
    main()
