"""From a statistic map to the numbers a paper reports: the table of its
clusters above a threshold, and the false discovery rate threshold of a
map of p values."""

import math
import numbers
import os

import numpy as np

from . import _tarvex
from ._stats import _as_volume, _label_names
from ._volumes import Volume

# The columns of cluster_table, before the label.
CLUSTER_COLUMNS = ("cluster", "voxels", "volume_mm3", "peak_value", "peak_x", "peak_y", "peak_z",
                   "centre_x", "centre_y", "centre_z")


def _real_number(value, what):
    if isinstance(value, bool) or not isinstance(value, numbers.Real) or math.isnan(value):
        raise ValueError("%s must be a number, not %r" % (what, value))
    return float(value)


def cluster_table(stat_map, threshold, min_size=0, two_sided=False, labels=None,
                  label_names=None, connectivity=26, return_map=False):
    """The clusters of stat_map (a tarvex.Volume, or a 3-D array on the
    default grid) as a pandas DataFrame, one row per cluster.

    Voxels are kept where the value is > threshold (and, with two_sided,
    where it is < -threshold: positive and negative clusters apart); they
    join into clusters through faces (connectivity=6), faces and edges (18)
    or faces, edges and corners (26, the default). A cluster of fewer than
    min_size voxels is left out. Rows are sorted by voxels, then by |peak
    value|, and numbered from 1 in column cluster; then voxels, volume_mm3,
    peak_value (the largest value, the smallest for a negative cluster),
    peak_x/y/z (the world mm of the peak voxel), centre_x/y/z (the centre
    of mass in mm, weighted by the values) and, with labels (a label volume
    on the map's grid), label: the label at the peak voxel, or its name
    when label_names (a dict of label: name or a file of lines "label
    name") is given. A threshold that leaves nothing gives an empty table.
    return_map=True gives (table, map) instead, map an int32 Volume on the
    grid holding each voxel's cluster number (0 outside)."""
    import pandas as pd

    stat_map = _as_volume(stat_map, "stat_map")
    threshold = _real_number(threshold, "threshold")
    if isinstance(min_size, bool) or not isinstance(min_size, numbers.Integral) or min_size < 0:
        raise ValueError("min_size must be a whole number of 0 or more, not %r" % (min_size,))
    if connectivity not in (6, 18, 26) or isinstance(connectivity, bool):
        raise ValueError("connectivity must be 6, 18 or 26, not %r" % (connectivity,))
    label_volume = None if labels is None else _as_volume(labels, "labels", like=stat_map)
    names = _label_names(label_names)
    if names is not None and label_volume is None:
        raise ValueError("label_names go with labels")
    columns, handle = _tarvex.cluster_table(
        stat_map._handle, None if label_volume is None else label_volume._handle, threshold,
        bool(two_sided), int(min_size), int(connectivity), bool(return_map))
    n = len(columns["voxels"])
    table = {"cluster": np.arange(1, n + 1, dtype=np.int64),
             "voxels": columns["voxels"], "volume_mm3": columns["volume_mm3"],
             "peak_value": columns["peak_value"]}
    for axis, name in enumerate("xyz"):
        table["peak_" + name] = columns["peak_world"][:, axis]
    for axis, name in enumerate("xyz"):
        table["centre_" + name] = columns["centre_world"][:, axis]
    if label_volume is not None:
        found = columns["peak_label"]
        table["label"] = found if names is None else \
            np.array([names.get(int(label), "") for label in found], dtype=object)
    frame = pd.DataFrame(table)
    if return_map:
        return frame, Volume(handle)
    return frame


def fdr_threshold(p_map, q=0.05, mask=None):
    """The Benjamini-Hochberg threshold of p_map (a tarvex.Volume or an
    array of p values in [0, 1]) at false discovery rate q: (threshold,
    survivors). threshold is the largest p that survives (None when none
    does); survivors is a mask of the voxels with p <= threshold, a uint8
    Volume on the map's grid for a Volume, else a bool array. NaN p values
    are left out of the count of tests, as are voxels where mask (an array
    or Volume of the map's shape) is 0."""
    q = _real_number(q, "q")
    if not 0 < q <= 1:
        raise ValueError("q must lie in (0, 1], not %r" % (q,))
    volume = p_map if isinstance(p_map, Volume) else None
    if isinstance(p_map, (str, bytes, os.PathLike)):
        raise ValueError("p_map must be a tarvex.Volume or an array, not a file name")
    values = np.asarray(volume.real_values() if volume is not None else p_map, dtype=np.float64)
    tested = ~np.isnan(values)
    if mask is not None:
        mask = np.asarray(mask.real_values() if isinstance(mask, Volume) else mask)
        if mask.shape != values.shape:
            raise ValueError("the mask's shape %s is not the map's %s" % (mask.shape, values.shape))
        tested &= (mask != 0) & ~np.isnan(mask.astype(np.float64))
    p = values[tested]
    if np.any((p < 0) | (p > 1)):
        raise ValueError("p values must lie in [0, 1]; the map holds %r to %r"
                         % (float(p.min()), float(p.max())))
    threshold = None
    if p.size:
        ordered = np.sort(p)
        passing = np.nonzero(ordered <= q * np.arange(1, p.size + 1) / p.size)[0]
        if passing.size:
            threshold = float(ordered[passing[-1]])
    survivors = tested & (values <= threshold) if threshold is not None else \
        np.zeros(values.shape, dtype=bool)
    if volume is not None:
        survivors = Volume.from_array(survivors.astype(np.uint8), affine=volume.affine,
                                      dim_names=volume.dim_names)
    return threshold, survivors
