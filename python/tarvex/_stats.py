"""From volumes to numbers: label statistics as a pandas DataFrame,
Gaussian smoothing in mm, voxel arithmetic over named volumes, and masks
from a range of values. Each runs in the library, on the cores of this
machine, with the interpreter lock released."""

import math
import numbers
import os

import numpy as np

from . import _tarvex
from ._dimensions import SPATIAL_NAMES
from ._volume_values import NC_FLOAT, storage_of_name_or_dtype
from ._volumes import Volume, load_volume

# The columns of label_stats, after the label (and the name).
STAT_COLUMNS = ("voxels", "values", "volume_mm3", "mean", "std", "min", "max", "median",
                "centroid_x", "centroid_y", "centroid_z")


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or threads < 1:
        raise ValueError("threads must be a whole number of 1 or more, not %r" % (threads,))
    return int(threads)


def _spatial_grid(like):
    """(shape, affine, dim_names) of the spatial dimensions of like (a
    series' frames)."""
    axes = [d for d, name in enumerate(like.dim_names) if name in SPATIAL_NAMES]
    affine = np.asarray(like.affine)[:, axes + [like.ndim]]
    return (tuple(like.shape[d] for d in axes), affine,
            [like.dim_names[d] for d in axes])


def _as_volume(item, what, like=None, series=False):
    """A Volume as it is; a volume file read whole (its stored values and
    scaling, so nothing is lost); an array as a Volume on like's grid (or
    on the grid of like's frames), or the default one. series: a 4-D array
    (time first) is taken too."""
    if isinstance(item, Volume):
        return item
    if isinstance(item, (str, bytes, os.PathLike)):
        return load_volume(item, dtype="stored")
    try:
        array = np.asarray(item)
    except Exception:
        raise ValueError("%s must be a tarvex.Volume, a volume file or an array, not %s"
                         % (what, type(item).__name__)) from None
    if array.dtype.kind not in "biuf":
        raise ValueError("%s must hold numbers, not %s" % (what, array.dtype))
    if array.ndim != 3 and not (series and array.ndim == 4):
        raise ValueError("%s must have three dimensions%s, not %d"
                         % (what, " (or four, time first)" if series else "", array.ndim))
    if like is not None and array.shape == like.shape:
        return Volume.from_array(array, affine=like.affine, dim_names=like.dim_names)
    if like is not None and like.ndim > 3:
        shape, affine, names = _spatial_grid(like)
        if array.shape == shape:
            return Volume.from_array(array, affine=affine, dim_names=names)
    return Volume.from_array(array)


def _label_names(names):
    if names is None:
        return None
    if isinstance(names, (str, bytes, os.PathLike)):
        return _tarvex.read_label_names(os.fsdecode(names))
    try:
        return {int(label): str(name) for label, name in dict(names).items()}
    except (TypeError, ValueError):
        raise ValueError("names must be a dict of label: name or a file of lines "
                         "'label name'") from None


def _volumes_of(volume):
    """(keys, volumes) of one volume, a list of them or a dict name:
    volume; keys None for one."""
    if isinstance(volume, dict):
        if not volume:
            raise ValueError("no volume was given")
        return list(volume.keys()), list(volume.values())
    if isinstance(volume, (list, tuple)):
        if not volume:
            raise ValueError("no volume was given")
        return list(range(len(volume))), list(volume)
    return None, [volume]


def label_stats(volume, labels=None, names=None, mask=None, index=None, background=False,
                resample_labels=False, threads=None):
    """Statistics of volume over each label of labels, as a pandas
    DataFrame indexed by label: voxels (the label's voxels in the mask),
    values (those whose value is a number: NaN values are left out of the
    numbers that follow), volume_mm3, mean, std (population, ddof 0, as
    NumPy's default), min, max, median, and centroid_x, centroid_y,
    centroid_z (the world position of the label's voxels' mean position).

    volume: a tarvex.Volume, a volume file or a 3-D array, a list of them,
    or a dict of name: volume; for several, the index is (volume, label).
    A series (a 4-D volume, or a 4-D array, time first) gives these numbers
    for every frame, its index (frame, label): stats["mean"].unstack()
    is then each label's mean time series (label_time_series gives it
    directly). labels: a
    label volume of whole numbers (any magnitude, negative too; NaN is no
    label) on volume's grid (arrays of its shape take its grid), or on
    another grid with resample_labels=True (carried onto volume's, nearest
    voxel). Label 0 is the background, left out unless background=True.
    Without labels, one row per volume for the whole volume (or mask).
    names: a dict of label: name, or a file of lines "label name", adds a
    column name. mask: count only voxels where it is a number other than
    0. index: the labels wanted, in order (absent ones get 0 voxels and NaN
    numbers), instead of every label present.

    Sums run in slabs joined in a fixed order: the numbers do not depend on
    threads (None: every core), and the mean agrees with NumPy's float64
    mean to about 1e-13. ValueError, carrying the library's line, for
    volumes on other grids, a label that is not a whole number, a mask that
    selects no voxel."""
    import pandas as pd

    keys, volumes = _volumes_of(volume)
    volumes = [_as_volume(v, "volume", series=True) for v in volumes]
    series = any(v.ndim > 3 for v in volumes)
    first = volumes[0]
    label_volume = None if labels is None else _as_volume(labels, "labels", like=first)
    mask_volume = None if mask is None else _as_volume(mask, "mask", like=first)
    named = _label_names(names)
    if named is not None and label_volume is None:
        raise ValueError("names go with labels")
    wanted = None
    if index is not None:
        if label_volume is None:
            raise ValueError("index goes with labels")
        wanted = np.atleast_1d(np.asarray(index))
        if wanted.ndim != 1 or wanted.dtype.kind not in "iuf" or \
                not np.all(np.isfinite(wanted)) or not np.all(wanted == np.floor(wanted)):
            raise ValueError("index must be whole numbers, the labels wanted")
        wanted = [int(label) for label in wanted]
    tables = _tarvex.label_statistics(
        [v._handle for v in volumes], None if label_volume is None else label_volume._handle,
        None if mask_volume is None else mask_volume._handle, bool(background),
        bool(resample_labels), wanted, _threads(threads))

    frames = []
    for table in tables:
        frame = pd.DataFrame({column: table[column] for column in STAT_COLUMNS})
        if label_volume is not None:
            frame.insert(0, "label", table["label"])
            if named is not None:
                frame.insert(1, "name", [named.get(int(label), "") for label in table["label"]])
        if series:
            frame.insert(0, "frame", table["frame"])
        frames.append(frame)
    index = (["frame"] if series else []) + (["label"] if label_volume is not None else [])
    if keys is None:
        frame = frames[0]
        return frame.set_index(index if len(index) > 1 else index[0]) if index else frame
    for key, frame in zip(keys, frames):
        frame.insert(0, "volume", [key] * len(frame))
    frame = pd.concat(frames, ignore_index=True)
    return frame.set_index(["volume"] + index if index else "volume")


def label_time_series(volume, labels=None, names=None, mask=None, index=None, background=False,
                      resample_labels=False, threads=None):
    """The mean of each label in every frame of a series (a 4-D tarvex.Volume,
    volume file or array, time first), as a pandas DataFrame: one row per
    frame (index "frame"), one column per label (named by names where given;
    one column "mean" without labels). The arguments are label_stats'; a
    3-D volume gives one row."""
    if isinstance(volume, (dict, list, tuple)):
        raise ValueError("label_time_series takes one volume")
    stats = label_stats(volume, labels=labels, names=names, mask=mask, index=index,
                        background=background, resample_labels=resample_labels,
                        threads=threads).reset_index()
    if "frame" not in stats.columns:
        stats["frame"] = 0
    if labels is None:
        return stats.set_index("frame")[["mean"]]
    table = stats.pivot(index="frame", columns="label", values="mean")
    if names is not None:
        named = _label_names(names)
        table.columns = [named.get(int(label), label) for label in table.columns]
    return table


def _fwhm_of(fwhm):
    try:
        values = [float(v) for v in np.atleast_1d(np.asarray(fwhm, dtype=float))]
    except (TypeError, ValueError):
        raise ValueError("fwhm must be a number of mm or three (x, y, z), not %r" % (fwhm,)) \
            from None
    if len(values) == 1:
        values *= 3
    if len(values) != 3:
        raise ValueError("fwhm must be one number of mm or three (x, y, z), not %d" % len(values))
    if not all(math.isfinite(v) and v > 0 for v in values):
        raise ValueError("fwhm must be above 0 mm, not %r" % (fwhm,))
    return values


def smooth(volume, fwhm, truncate=4.0, threads=None):
    """volume (a tarvex.Volume, a volume file, or a 3-D array on the default
    1 mm grid) smoothed with a Gaussian of full width at half maximum fwhm in mm: one
    number, or three along the volume's x, y and z axes. The kernel is
    taken in world mm along each axis (sigma in voxels = fwhm / (2
    sqrt(2 ln 2)) / |step|, so anisotropic and oblique grids smooth alike in
    world space), truncated at truncate sigmas and normalised, as
    scipy.ndimage.gaussian_filter(mode="nearest") does: beyond the edge the
    edge voxel repeats. NaN voxels are left out (the others' weighted sum
    divided by the weights that remain) and stay NaN, so NaN never spreads.
    A series (a 4-D volume, or array with time first) is smoothed frame by
    frame, in space alone. A new float32 Volume on the same grid.
    ValueError for an fwhm not above 0, or a volume without x, y and z."""
    volume = _as_volume(volume, "volume", series=True)
    fwhm = _fwhm_of(fwhm)
    if not isinstance(truncate, numbers.Real) or not truncate > 0 or \
            not math.isfinite(truncate):
        raise ValueError("truncate must be a number of sigmas above 0, not %r" % (truncate,))
    return Volume(_tarvex.smooth(volume._handle, fwhm, float(truncate), _threads(threads)))


def calc(expr, dtype="float32", largest=False, threads=None, **volumes):
    """The expression expr evaluated at every voxel over the volumes named
    by keyword (tarvex.Volumes or volume files on one grid, or arrays, which
    take the grid of the first Volume of their shape), as a new Volume on their grid:
    calc("a > 100 ? b : 0", a=t1, b=t2).

    The expression is compiled once by the muparser library and evaluated in
    double precision on the volumes' real values: numbers, + - * / ^,
    comparisons (1 or 0), && || and the words and, or, c ? a : b and
    if(c, a, b), abs, sqrt, exp, log (natural), min, max and the library's
    other functions. x / 0 gives +inf or -inf, 0 / 0 and the logarithm or
    square root of a negative number NaN. dtype: "float32" (default),
    "float64", or an integer type ("byte", "short", "int", numpy types),
    whose voxels hold the value rounded (halves up) and limited to the
    type's range, 0 for NaN. largest=True keeps only the largest connected
    piece (6-connected) of the result's non-zero voxels. The names dtype,
    largest and threads cannot name volumes. ValueError, with the library's
    line, for an expression that does not parse, names not given, or
    volumes on other grids."""
    if not isinstance(expr, str) or not expr.strip():
        raise ValueError("expr must be an expression, such as 'a > 100 ? b : 0'")
    if not volumes:
        raise ValueError("calc needs at least one volume, named by keyword: calc(expr, a=volume)")
    nc_type, is_signed = storage_of_name_or_dtype(
        {"float32": "float", "float64": "double"}.get(dtype, dtype) if isinstance(dtype, str)
        else dtype, None)
    names = list(volumes)
    used = [n for n in _tarvex.check_expression(expr, names).split(", ") if n]
    if not used:
        raise ValueError("the expression uses none of the volumes given")
    # Files are read first, so that arrays can take their grid.
    volumes = {n: _as_volume(v, "volume %s" % n) if isinstance(v, (str, bytes, os.PathLike))
               else v for n, v in volumes.items() if n in used}
    first = next((v for v in volumes.values() if isinstance(v, Volume)), None)
    given = [_as_volume(volumes[n], "volume %s" % n, like=first) for n in used]
    return Volume(_tarvex.calc(expr, used, [v._handle for v in given], nc_type, is_signed,
                               bool(largest), _threads(threads)))


def threshold(volume, low=None, high=None, largest=False, threads=None):
    """A mask of volume (a tarvex.Volume, a volume file or a 3-D array): a
    uint8 Volume on
    its grid, 1 where low <= value <= high (either may be None for no
    bound), 0 elsewhere and where the value is NaN; largest=True keeps only
    the largest connected piece of the 1s (voxels joined through faces, as
    scipy.ndimage.label's default structure joins them)."""
    volume = _as_volume(volume, "volume")
    low = -math.inf if low is None else low
    high = math.inf if high is None else high
    for what, value in (("low", low), ("high", high)):
        if isinstance(value, bool) or not isinstance(value, numbers.Real) or math.isnan(value):
            raise ValueError("%s must be a number, not %r" % (what, value))
    if low > high:
        raise ValueError("low (%r) is above high (%r)" % (low, high))
    return Volume(_tarvex.threshold(volume._handle, float(low), float(high), bool(largest),
                                    _threads(threads)))
