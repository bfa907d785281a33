"""Meshes coloured by values: one value per point through a colour scale."""

import os

import numpy as np

from . import _tarvex
from ._objects import Polygons, _packed, _rgba

SCALES = ("gray", "hot", "spectral", "red", "green", "blue", "contour")
_SCALE_NAMES = set(SCALES) | {"grey", "gray_scale", "hot_metal", "red_colour_map",
                              "green_colour_map", "blue_colour_map", "contour_colour_map"}


def _one_colour(colour, what):
    return int(_packed(_rgba(colour, what))[0])


def _value_range(values, given):
    """(low, high): given, checked, or the finite values' lowest and
    highest."""
    if given is None:
        finite = values[np.isfinite(values)]
        if finite.size == 0:
            raise ValueError("no finite values to take the range from; give range")
        low, high = float(finite.min()), float(finite.max())
        return (low, low + 1.0) if low == high else (low, high)
    try:
        low, high = (float(v) for v in given)
    except (TypeError, ValueError):
        raise ValueError("range must be two numbers, low and high") from None
    if not (np.isfinite(low) and np.isfinite(high) and low < high):
        raise ValueError("range must be two finite numbers, low below high")
    return low, high


def _scale_name(scale):
    scale = os.fspath(scale)
    if not isinstance(scale, str) or (scale.lower() not in _SCALE_NAMES
                                      and not os.path.exists(scale)):
        raise ValueError("scale must be one of %s or a colour-coding file, not %r"
                         % (", ".join(SCALES), scale))
    return scale


def scale_colours(values, scale="hot", range=None):
    """(low, high, colours): the range colour_by takes for values, and 256
    colours of the scale over it, low to high, as 768 bytes."""
    values = np.ascontiguousarray(np.asarray(values), dtype=np.float64).reshape(-1)
    low, high = _value_range(values, range)
    steps = np.linspace(low, high, 256)
    packed = _tarvex.colour_values(steps, _scale_name(scale), low, high, None, None, 0)
    rgb = np.stack([(packed >> shift) & 0xFF for shift in (24, 16, 8)], axis=1)
    return low, high, rgb.astype(np.uint8).tobytes()


def colour_by(mesh, values, scale="hot", range=None, below=None, above=None,
              nan=(128, 128, 128, 255)):
    """A copy of the Polygons mesh with one colour per point (colour_flag
    'per_vertex') from values, one per point: the scale runs over range
    (low, high), by default the lowest and highest finite values. scale is
    a scale name (gray, hot, spectral, red, green, blue, contour) or a
    colour-coding file (lines of a position and a colour; its positions
    are spread over the range). Values below and above the range take the
    colours below and above (default: the scale's ends), NaN values the
    colour nan. Colours are (r, g, b[, a]) as integers 0 to 255 or reals 0
    to 1. The mesh itself is not changed."""
    if not isinstance(mesh, Polygons):
        raise ValueError("mesh must be a tarvex.Polygons mesh, not %s" % type(mesh).__name__)
    values = np.asarray(values)
    if values.dtype.kind not in "iuf":
        raise ValueError("values must be numbers")
    values = np.ascontiguousarray(values, dtype=np.float64).reshape(-1)
    if len(values) != len(mesh.points):
        raise ValueError("one value per point is needed: %d values for %d points"
                         % (len(values), len(mesh.points)))
    low, high = _value_range(values, range)
    scale = _scale_name(scale)
    packed = _tarvex.colour_values(
        values, scale, low, high,
        None if below is None else _one_colour(below, "below"),
        None if above is None else _one_colour(above, "above"), _one_colour(nan, "nan"))
    rgba = np.stack([(packed >> shift) & 0xFF for shift in (24, 16, 8, 0)], axis=1)
    return Polygons(np.array(mesh.points, dtype=np.float32), end_indices=np.array(mesh.end_indices),
                    indices=np.array(mesh.indices),
                    normals=None if mesh.normals is None else np.array(mesh.normals),
                    colours=rgba.astype(np.uint8), colour_flag="per_vertex",
                    surfprop=mesh.surfprop, visibility=mesh.visibility)
