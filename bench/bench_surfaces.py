"""Surfaces and sampling from Python against scikit-image and SciPy, in one
run so that the ratios compare work under the same machine load:

- tarvex.isosurface of a 256-cubed float32 blob against scikit-image's
  measure.marching_cubes (Lewiner) on the same array and level;
- tarvex.sample_volume (vertex, linear) at the 163,842 points of a sphere
  against scipy.ndimage.map_coordinates(order=1) at the same points (their
  voxel coordinates worked out beforehand, which favours SciPy);
- the whole path from a NumPy array, at small sizes as well as large, as
  users call it in loops: Volume.from_array against numpy.copy (target: at
  most a copy and one pass for the range), isosurface including from_array
  against marching_cubes from 32^3 to 256^3, sample_volume including the
  Polygons of the points against map_coordinates including the world to
  voxel conversion from 1,000 to 1,000,000 points, and each call's fixed
  cost on the smallest input (target: under 1 ms).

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
    """A rippled blob of radius about 0.35 of the side (90 voxels at 256),
    high inside; level 0."""
    scale = size / 256.0
    i, j, k = np.ogrid[0:size, 0:size, 0:size]
    dx, dy, dz = k - 127.3 * scale, j - 128.6 * scale, i - 126.9 * scale
    r = np.sqrt(dx * dx + dy * dy + dz * dz)
    return (scale * (90.0 + 6.0 * np.sin(dx / (17.0 * scale)) * np.cos(dy / (23.0 * scale))
                     + 4.0 * np.sin(dz / (13.0 * scale))) - r).astype(np.float32)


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


def small_line(name, ours, theirs_name, theirs, target):
    print("  %-36s %9.3f ms  %-30s %9.3f ms  ratio %6.2f (target %s)"
          % (name, 1000 * ours, theirs_name, 1000 * theirs, ours / theirs, target))


def from_numpy():
    """The whole path from a NumPy array at sizes users loop over."""
    print("The whole path from a NumPy array (load %.2f):" % os.getloadavg()[0])
    for side in (32, 64, 128, 256):
        array = blob(side)
        repeats = max(3, int(2e7 / array.size))
        copy = best_of(repeats, lambda: np.copy(array))[0]
        made = best_of(repeats, lambda: tarvex.Volume.from_array(array))[0]
        small_line("from_array %d^3 float32" % side, made, "numpy.copy", copy,
                   "<= copy + a range pass")
        ours = best_of(repeats, lambda: tarvex.isosurface(tarvex.Volume.from_array(array), 0.0))
        theirs = best_of(repeats, lambda: measure.marching_cubes(array, 0.0))
        small_line("isosurface(from_array) %d^3" % side, ours[0], "marching_cubes", theirs[0],
                   "<= 1")
    array = blob(128)
    volume = tarvex.Volume.from_array(array)
    affine = volume.affine
    inverse = np.linalg.inv(affine)
    rng = np.random.default_rng(0)
    for n in (1000, 10000, 100000, 1000000):
        points = rng.uniform(2, 125, (n, 3))
        none = np.zeros(0, np.int32)

        def ours():
            return tarvex.sample_volume(volume, tarvex.Polygons(points, end_indices=none,
                                                                indices=none))

        def theirs():
            voxels = points @ inverse[:3, :3].T + inverse[:3, 3]
            return ndimage.map_coordinates(array, voxels.T, order=1)

        assert np.allclose(ours(), theirs(), atol=1e-4)
        repeats = max(3, int(3e6 / n))
        small_line("sample_volume %d points" % n, best_of(repeats, ours)[0],
                   "map_coordinates", best_of(repeats, theirs)[0], "<= 1")
    # Each call's fixed cost: the smallest input, where the work is nothing.
    tiny = blob(4)
    tiny_volume = tarvex.Volume.from_array(tiny)
    few = tarvex.Polygons(rng.uniform(0, 3, (10, 3)), end_indices=[], indices=[])
    grid = np.eye(4)[[2, 1, 0, 3]].T
    for name, call in (("Volume.from_array", lambda: tarvex.Volume.from_array(tiny)),
                       ("isosurface", lambda: tarvex.isosurface(tiny_volume, 0.0)),
                       ("sample_volume", lambda: tarvex.sample_volume(tiny_volume, few)),
                       ("resample", lambda: tarvex.resample(tiny_volume, affine=grid,
                                                            shape=(4, 4, 4))),
                       ("evaluate", lambda: tiny_volume.evaluate(few.points))):
        print("  fixed cost of %-22s %7.3f ms (target < 1 ms)"
              % (name, 1000 * best_of(200, call)[0]))


def main():
    print("cores:", os.cpu_count(), " load:", " ".join("%.2f" % x for x in os.getloadavg()))
    from_numpy()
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
