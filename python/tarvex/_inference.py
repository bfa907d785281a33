"""Permutation inference on a voxelwise linear model, with family-wise
error control from the distribution of the largest statistic, the largest
cluster or the largest enhancement over the mask. The library does the
draws; with a Dask client they are split into blocks over its workers and
only gathered here. Draw k depends on the seed and k alone, so the result
does not depend on the cluster."""

import numbers

import numpy as np

from . import _tarvex
from ._permutation_design import contrast_vector, design_matrix, is_one_sample
from ._stats import _as_volume
from ._volumes import Volume

# Draws each task of a cluster takes at least, so a task's work outweighs
# its cost.
_BLOCK_MIN = 64


def _maps_of(maps):
    """The maps as Volumes on one grid."""
    if isinstance(maps, np.ndarray) and maps.ndim == 4:
        maps = list(maps)
    if not isinstance(maps, (list, tuple)) or len(maps) < 2:
        raise ValueError("maps must be a list of two or more maps (tarvex.Volumes or 3-D "
                         "arrays), or a 4-D array with the maps along its first axis")
    volumes = [_as_volume(m, "map %d" % i) for i, m in enumerate(maps)]
    first = volumes[0]
    for i, v in enumerate(volumes[1:], 1):
        if v.shape != first.shape:
            raise ValueError("map %d has shape %s, map 0 %s: the maps must lie on one grid"
                             % (i, v.shape, first.shape))
        if not np.allclose(v.affine, first.affine, rtol=1e-5, atol=1e-5):
            raise ValueError("map %d lies on another grid than map 0: their affines differ" % i)
    return volumes


def _whole(value, what, low):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral) or value < low:
        raise ValueError("%s must be a whole number of %d or more, not %r" % (what, low, value))
    return int(value)


def _mask_of(mask, data, like):
    """The voxels tested: where mask is not 0, else where every map is a
    number and some map is not 0."""
    if mask is None:
        return np.all(np.isfinite(data), axis=0) & np.any(data != 0, axis=0)
    mask = _as_volume(mask, "mask", like=like)
    if mask.shape != like.shape:
        raise ValueError("the mask's shape %s is not the maps' %s" % (mask.shape, like.shape))
    selected = np.asarray(mask.real_values(), dtype=np.float64)
    selected = (selected != 0) & ~np.isnan(selected)
    if np.any(~np.isfinite(data[:, selected])):
        raise ValueError("some maps hold NaN or infinite values inside the mask")
    return selected


def _blocks(n_draws, n_blocks):
    n_blocks = max(1, min(n_blocks, -(-n_draws // _BLOCK_MIN)))
    edges = np.linspace(0, n_draws, n_blocks + 1).round().astype(np.int64)
    return [(int(a), int(b - a)) for a, b in zip(edges[:-1], edges[1:]) if b > a]


def _maxima_block(subjects, rest, first, count):
    """One block's maxima, in whichever process runs it."""
    return _tarvex.permutation_maxima(subjects, *rest, first=first, count=count)


def _maxima(arguments, n_draws, client):
    if client is None:
        return _tarvex.permutation_maxima(*arguments, first=0, count=n_draws)
    n_workers = max(1, len(client.scheduler_info()["workers"]))
    # The subjects' data goes to each worker once; the rest is small.
    subjects = client.scatter(arguments[0], broadcast=True)
    futures = [client.submit(_maxima_block, subjects, arguments[1:], first, count, pure=False)
               for first, count in _blocks(n_draws, 4 * n_workers)]
    parts = client.gather(futures)
    return tuple(None if parts[0][i] is None else np.concatenate([p[i] for p in parts])
                 for i in range(3))


def _p_values(observed, maxima):
    """For each observed value, the share of draws whose largest value
    reaches it (the library's rule, the program's too)."""
    return _tarvex.permutation_p_values(np.asarray(observed, dtype=np.float64), maxima)


def permutation_test(maps, design=None, contrast="intercept", n_permutations=5000, seed=0,
                     two_sided=False, cluster_threshold=None, tfce=False, mask=None,
                     client=None, threads=None):
    """Permutation inference on the maps of a group (a list of tarvex.Volumes
    or 3-D arrays on one grid, one per subject, or a 4-D array with the
    subjects along its first axis): a dict of float64 Volumes on their grid
    ("t", the observed t of the contrast; "p_fwe", the voxelwise p value
    corrected for the family-wise error over the mask, from the
    distribution of the largest t; "p_cluster_fwe" with a
    cluster_threshold; "p_tfce_fwe" and "tfce" with tfce=True; NaN outside
    the mask), the degrees of freedom under "dof", the number of draws
    under "n_permutations", and the draws' maxima under "max_t" (and
    "max_cluster", "max_tfce").

    design: None for a one-sample test, else a table of columns (a pandas
    DataFrame, a dict of name: values, or a 2-D array whose columns are c0,
    c1, ...) with one row per map; an intercept is added unless a column is
    named "intercept" or is constant, or the columns add up to a constant.
    contrast: a column's name, a dict of name: weight, or one weight per
    column. A one-sample design (the intercept alone) is relabelled by
    flipping the subjects' signs; others by permuting the rows, of the
    residuals of the nuisance columns (those of weight 0) when there are
    any (Freedman-Lane).

    n_permutations: the draws, the observed labelling counting as one of
    them; when it reaches 2^n for sign flips of n subjects, every flip is
    drawn once instead (2^n draws). two_sided: the largest |t| instead of
    the largest t. cluster_threshold: the t (|t| two-sided) above which
    voxels form 26-connected clusters; a voxel's p_cluster_fwe is the
    share of draws whose largest cluster is at least as large as its own
    (1 outside clusters). tfce: threshold-free cluster enhancement, E =
    0.5, H = 2, steps of a hundredth of each map's largest value. mask: the
    voxels tested (default: where every map is a number and some map is not
    0). client: a dask.distributed Client over whose workers the draws are
    split in blocks; the result is the same without one. threads: for the
    work in this process (None: every core)."""
    volumes = _maps_of(maps)
    first = volumes[0]
    n_permutations = _whole(n_permutations, "n_permutations", 1)
    seed = _whole(seed, "seed", 0)
    names, matrix = design_matrix(design, len(volumes))
    weights = contrast_vector(contrast, names)
    if cluster_threshold is not None:
        if isinstance(cluster_threshold, bool) or \
                not isinstance(cluster_threshold, numbers.Real) or \
                not np.isfinite(cluster_threshold):
            raise ValueError("cluster_threshold must be a t value, not %r" % (cluster_threshold,))
        cluster_threshold = float(cluster_threshold)
    n_threads = 0 if threads is None else _whole(threads, "threads", 1)

    data = np.stack([np.asarray(v.real_values(), dtype=np.float64) for v in volumes])
    selected = _mask_of(mask, data, first)
    if not np.any(selected):
        raise ValueError("the mask selects no voxel")
    places = np.flatnonzero(selected.reshape(-1)).astype(np.int64)
    subjects = np.ascontiguousarray(data.reshape(len(volumes), -1)[:, places])
    one_sample = is_one_sample(matrix)
    n = len(volumes)
    exhaustive = one_sample and n <= 62 and n_permutations >= 2 ** n
    n_draws = 2 ** n if exhaustive else n_permutations
    extents = cluster_threshold is not None or tfce
    arguments = (subjects, np.ascontiguousarray(matrix), weights,
                 _tarvex.SIGN_FLIPS if one_sample else _tarvex.ROW_ORDERS,
                 list(first.shape) if extents else None, places if extents else None,
                 seed, exhaustive, bool(two_sided), cluster_threshold, bool(tfce), n_threads)
    t, sizes, enhancement, dof = _tarvex.permutation_observed(*arguments)
    max_t, max_cluster, max_tfce = _maxima(arguments, n_draws, client)

    def volume_of(values):
        full = np.full(first.shape, np.nan)
        full.reshape(-1)[places] = values
        return Volume.from_array(full, affine=first.affine, dim_names=first.dim_names)

    compared = np.abs(t) if two_sided else t
    result = {"t": volume_of(t), "p_fwe": volume_of(_p_values(compared, max_t)),
              "dof": int(dof), "n_permutations": int(n_draws), "max_t": max_t}
    if cluster_threshold is not None:
        p = np.where(sizes > 0, _p_values(sizes.astype(np.float64), max_cluster), 1.0)
        result["p_cluster_fwe"] = volume_of(p)
        result["max_cluster"] = max_cluster
    if tfce:
        result["tfce"] = volume_of(enhancement)
        result["p_tfce_fwe"] = volume_of(_p_values(np.abs(enhancement) if two_sided
                                                   else enhancement, max_tfce))
        result["max_tfce"] = max_tfce
    return result
