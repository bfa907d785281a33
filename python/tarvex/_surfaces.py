"""Surfaces and volumes: values of a volume sampled onto a surface, and
surfaces drawn out of a volume by marching cubes."""

import numbers
import os

import numpy as np

from . import _tarvex
from ._objects import Polygons, _object_of, _rows

_KINDS = {"vertex": 0, "normal": 1, "between": 2, "ball": 3}
# Interpolations: degrees of continuity, and whether on prefiltered B-splines.
_INTERPOLATIONS = {"nearest": (-1, False), "linear": (0, False), "cubic": (2, False),
                   "bspline": (2, True), "bspline2": (1, True)}
_REDUCTIONS = ("mean", "most_frequent")


def _volume_of(volume):
    """A Volume, or a volume file's real values."""
    from ._volumes import Volume, load_volume
    if isinstance(volume, Volume):
        return volume
    if isinstance(volume, (str, os.PathLike)):
        return load_volume(volume)
    raise ValueError("volume must be a tarvex.Volume or the name of a volume file")


def _polygons_of(mesh, what):
    if not isinstance(mesh, Polygons):
        raise ValueError("%s must be a tarvex.Polygons mesh, not %s" % (what, type(mesh).__name__))
    return mesh


def _number(value, what, low=None):
    if isinstance(value, bool) or not isinstance(value, numbers.Real) or not np.isfinite(value):
        raise ValueError("%s must be a number" % what)
    if low is not None and value < low:
        raise ValueError("%s must be at least %s" % (what, low))
    return float(value)


def _count(value, what, low):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral) or value < low:
        raise ValueError("%s must be a whole number, at least %d" % (what, low))
    return int(value)


def _sampling_record(mesh, kind):
    """What sampling reads of the mesh: its points, and its normals for the
    normal kind; the polygons too where they are read (normals worked out
    from them, topology compared with the outer surface)."""
    if kind == "between" or (kind == "normal" and mesh.normals is None):
        return mesh._record()
    points = _rows(mesh.points, 3, np.float32, "points")
    normals = None
    if kind == "normal":
        normals = _rows(mesh.normals, 3, np.float32, "normals")
        if len(normals) != len(points):
            raise ValueError("one normal per point is needed")
    empty = np.zeros(0, np.int32)
    return dict(kind="polygons", points=points, normals=normals, end_indices=empty,
                indices=empty)


def sample_volume(volume, mesh, kind="vertex", interpolation=None, reduction="mean",
                  n_samples=7, depth=None, radius=None, outer=None, fill=np.nan):
    """Values of a volume (a Volume or a volume file) at the points of a
    Polygons mesh, as float64: shape (n_points,), or (n_points, n_frames)
    for a volume with dimensions beyond the three spatial ones.

    kind: "vertex" (at each point), "normal" (n_samples from -depth to
    +depth along the point's normal, world units; the mesh's normals, or
    its computed ones), "between" (n_samples from the point to the same
    point of outer, a mesh of the same points and polygons), "ball"
    (n_samples in a ball of the given radius: the point, then a spiral
    filling the ball). interpolation: "nearest", "linear" or "cubic"
    (the library's own, as Volume.evaluate), or "bspline" and "bspline2",
    the prefiltered cubic and quadratic B-splines of
    scipy.ndimage.map_coordinates (order 3 and 2, mode "mirror") at the
    sample moved onto the grid (default "nearest" for reduction
    "most_frequent", else "linear").
    reduction: "mean", or "most_frequent" for label volumes (the nearest
    integer most samples carry; the lowest of equally frequent ones).
    Samples more than half a voxel outside the volume are left out; a
    point with none gets fill."""
    volume = _volume_of(volume)
    mesh = _polygons_of(mesh, "mesh")
    if kind not in _KINDS:
        raise ValueError("kind must be one of %s" % ", ".join(_KINDS))
    if reduction not in _REDUCTIONS:
        raise ValueError("reduction must be 'mean' or 'most_frequent'")
    if interpolation is None:
        interpolation = "nearest" if reduction == "most_frequent" else "linear"
    if interpolation not in _INTERPOLATIONS:
        raise ValueError("interpolation must be 'nearest', 'linear', 'cubic', 'bspline' or "
                         "'bspline2'")
    n_samples = _count(n_samples, "n_samples", 1)
    depth = _number(depth, "depth", 0) if kind == "normal" else 0.0
    radius = _number(radius, "radius", 0) if kind == "ball" else 0.0
    outer_record = None
    if kind == "between":
        if outer is None:
            raise ValueError("kind 'between' needs the outer surface")
        outer_record = _polygons_of(outer, "outer")._record()
        if (len(outer.points) != len(mesh.points)
                or not np.array_equal(outer.end_indices, mesh.end_indices)
                or not np.array_equal(outer.indices, mesh.indices)):
            raise ValueError("the outer surface must have the points and polygons of the mesh")
    if isinstance(fill, bool) or not isinstance(fill, numbers.Real):
        raise ValueError("fill must be a number")
    values = _tarvex.sample_volume(volume._handle, _sampling_record(mesh, kind), _KINDS[kind],
                                   *_INTERPOLATIONS[interpolation],
                                   reduction == "most_frequent", n_samples, depth, radius,
                                   outer_record, float(fill))
    return values[:, 0] if values.shape[1] == 1 else values


def _mesh_of(record):
    return _object_of(record)


def isosurface(volume, level, below=False, smooth=0, largest=False):
    """The isosurface of a 3-D volume (a Volume or a volume file) at level,
    as a Polygons triangle mesh in world coordinates with its normals. It
    encloses the values at or above level (below=True: those below it) and
    its normals point out of them; it is closed where the enclosed region
    does not reach the volume's edge. smooth: passes of Taubin smoothing,
    which keeps the enclosed volume; largest: keep only the largest
    connected piece. ValueError when no voxel lies on one side of level."""
    volume = _volume_of(volume)
    level = _number(level, "level")
    smooth = _count(smooth, "smooth", 0)
    mesh = _mesh_of(_tarvex.isosurface(volume._handle, level, bool(below), smooth,
                                       bool(largest)))
    if len(mesh.end_indices) == 0:
        values = volume.real_values()
        finite = values[np.isfinite(values)]
        span = ("the volume's values run from %g to %g" % (finite.min(), finite.max())
                if finite.size else "the volume has no finite values")
        raise ValueError("no surface at level %g: %s" % (level, span))
    return mesh


def label_surfaces(volume, labels=None, separate=True, smooth=0, largest=False):
    """Surfaces around the voxels of labels in a label volume (a Volume or
    a volume file); a voxel carries the label its value rounds to. labels:
    one label, gives its Polygons; a list of labels, or None for every
    label the volume carries (0 aside), gives a dict of label to Polygons,
    or with separate=False one Polygons around all of them. Each surface
    passes half way between the label's voxels and the others', closed
    where the label does not reach the volume's edge. smooth and largest as
    for isosurface. ValueError for a label no voxel carries."""
    volume = _volume_of(volume)
    single = isinstance(labels, numbers.Integral) and not isinstance(labels, bool)
    wanted = None
    if labels is not None:
        wanted = [labels] if single else list(labels)
        if not wanted or not all(isinstance(label, numbers.Integral)
                                 and not isinstance(label, bool)
                                 and -2**31 <= label < 2**31 for label in wanted):
            raise ValueError("labels must be 32-bit integers")
        wanted = [int(label) for label in wanted]
    smooth = _count(smooth, "smooth", 0)
    drawn, records = _tarvex.label_surfaces(volume._handle, wanted,
                                            bool(separate) or single, smooth, bool(largest))
    meshes = [_mesh_of(record) for record in records]
    empty = [label for label, mesh in zip(drawn, meshes) if len(mesh.end_indices) == 0]
    if empty or (meshes and len(meshes[0].end_indices) == 0):
        raise ValueError("no voxel of the volume carries label %s"
                         % ", ".join(str(label) for label in (empty or drawn)))
    if single or not separate:
        return meshes[0]
    return dict(zip(drawn, meshes))
