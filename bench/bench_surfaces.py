"""Surfaces and sampling from Python against scikit-image and SciPy, in one
run so that the ratios compare work under the same machine load:

- tarvex.isosurface of a 256-cubed float32 blob against scikit-image's
  measure.marching_cubes (Lewiner) on the same array and level;
- tarvex.sample_volume (vertex, linear) at the 163,842 points of a sphere
  against scipy.ndimage.map_coordinates(order=1) at the same points (their
  voxel coordinates worked out beforehand, which favours SciPy).

Run with PYTHONPATH=build/python /usr/bin/python3 bench/bench_surfaces.py
(a Release build). Each figure is the best of a few repeats.
"""

import os
import time

import numpy as np
from scipy import ndimage
from skimage import measure

import tarvex


def best_of(repeats, work):
    """The best wall-clock seconds of repeats calls, and the process CPU
    seconds of that call (all threads)."""
    best = None
    for _ in range(repeats):
        cpu = time.process_time()
        start = time.perf_counter()
        work()
        seconds = time.perf_counter() - start
        if best is None or seconds < best[0]:
            best = (seconds, time.process_time() - cpu)
    return best


def blob(size=256):
    """A rippled blob of radius about 90 voxels, high inside; level 0."""
    i, j, k = np.ogrid[0:size, 0:size, 0:size]
    dx, dy, dz = k - 127.3, j - 128.6, i - 126.9
    r = np.sqrt(dx * dx + dy * dy + dz * dz)
    return (90.0 + 6.0 * np.sin(dx / 17.0) * np.cos(dy / 23.0) + 4.0 * np.sin(dz / 13.0)
            - r).astype(np.float32)


def icosphere(subdivisions, radius, centre):
    """Points (10 * 4^n + 2 of them) and triangles of a subdivided
    icosahedron on a sphere."""
    t = (1 + 5 ** 0.5) / 2
    points = np.array([[-1, t, 0], [1, t, 0], [-1, -t, 0], [1, -t, 0], [0, -1, t], [0, 1, t],
                       [0, -1, -t], [0, 1, -t], [t, 0, -1], [t, 0, 1], [-t, 0, -1], [-t, 0, 1]],
                      dtype=np.float64)
    faces = np.array([[0, 11, 5], [0, 5, 1], [0, 1, 7], [0, 7, 10], [0, 10, 11], [1, 5, 9],
                      [5, 11, 4], [11, 10, 2], [10, 7, 6], [7, 1, 8], [3, 9, 4], [3, 4, 2],
                      [3, 2, 6], [3, 6, 8], [3, 8, 9], [4, 9, 5], [2, 4, 11], [6, 2, 10],
                      [8, 6, 7], [9, 8, 1]])
    for _ in range(subdivisions):
        edges = np.sort(np.concatenate([faces[:, [0, 1]], faces[:, [1, 2]], faces[:, [2, 0]]]),
                        axis=1)
        unique, inverse = np.unique(edges, axis=0, return_inverse=True)
        middle = len(points) + inverse.reshape(3, -1)
        points = np.concatenate([points, (points[unique[:, 0]] + points[unique[:, 1]]) / 2])
        a, b, c = faces.T
        ab, bc, ca = middle
        faces = np.concatenate([np.stack(f, axis=1) for f in
                                ((a, ab, ca), (ab, b, bc), (ca, bc, c), (ab, bc, ca))])
    points /= np.linalg.norm(points, axis=1, keepdims=True)
    return points * radius + centre, faces


def line(name, ours, theirs_name, theirs, target):
    print("%-42s %7.1f ms   %-32s %7.1f ms   ratio %.3f (target %s); CPU %.3f"
          % (name, 1000 * ours[0], theirs_name, 1000 * theirs[0], ours[0] / theirs[0], target,
             ours[1] / theirs[1]))


def main():
    print("cores:", os.cpu_count(), " load:", " ".join("%.2f" % x for x in os.getloadavg()))
    array = blob()
    volume = tarvex.Volume.from_array(array)
    mesh = tarvex.isosurface(volume, 0.0)
    verts, faces, _, _ = measure.marching_cubes(array, 0.0)
    print("triangles: tarvex %d, scikit-image %d" % (len(mesh.triangles), len(faces)))
    ours = best_of(3, lambda: tarvex.isosurface(volume, 0.0))
    theirs = best_of(3, lambda: measure.marching_cubes(array, 0.0))
    line("tarvex.isosurface", ours, "skimage marching_cubes", theirs, "<= 0.3")

    centre = np.array([127.3, 128.6, 126.9])
    points, triangles = icosphere(7, 80.0, centre)
    # With its normals, as a surface read from a file has them.
    sphere = tarvex.Polygons(points, triangles=triangles, normals=(points - centre) / 80.0)
    voxels = volume.world_to_voxel(points).T.copy()
    data = array.astype(np.float32)
    same = np.abs(tarvex.sample_volume(volume, sphere) -
                  ndimage.map_coordinates(data, voxels, order=1)).max()
    print("points: %d, largest difference from map_coordinates %.2g" % (len(points), same))
    ours = best_of(10, lambda: tarvex.sample_volume(volume, sphere))
    theirs = best_of(10, lambda: ndimage.map_coordinates(data, voxels, order=1))
    line("tarvex.sample_volume (vertex, linear)", ours, "scipy map_coordinates(order=1)",
         theirs, "<= 0.5")
    normal = best_of(10, lambda: tarvex.sample_volume(volume, sphere, kind="normal", depth=3.0,
                                                      n_samples=7))
    line("tarvex.sample_volume (normal, 7 samples)", normal, "vertex kind", ours, "<= 7")


if __name__ == "__main__":
    main()
