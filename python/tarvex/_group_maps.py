"""Statistics over the subjects of a study, on Dask: label statistics of
every subject in one table, and voxelwise group maps (two-sample Welch t,
one-sample t, correlation with a covariate) computed one block at a time,
each subject's block read in turn into float64 sums, so that a task holds
a few arrays the size of its block whatever the number of subjects."""

import functools
import itertools
import logging
import math
import os

import numpy as np

from . import _tarvex
from ._dask_batch import record_of, run_each
from ._dask_moments import _even_slabs, _Moments
from ._stats import label_stats
from ._volumes import Volume, load_volume

_log = logging.getLogger("tarvex")

KINDS = ("welch", "one_sample", "correlation")


# ---- Label statistics of many subjects --------------------------------------

def _label_stats_one(path, labels, options):
    """One subject's table, in the worker: its row, the table pickled by
    the runner."""

    def work():
        volume = load_volume(path, dtype=np.float64)
        label_volume = None if labels is None else load_volume(labels, dtype="stored")
        mask = options.get("mask")
        mask_volume = None if mask is None else load_volume(mask, dtype="stored")
        table = label_stats(volume, label_volume, names=options.get("names"),
                            mask=mask_volume, index=options.get("index"),
                            background=options.get("background", False),
                            resample_labels=options.get("resample_labels", False),
                            threads=options.get("threads", 1))
        return {"table": table}

    return record_of(path, work, blank={"table": None})


# Volume files of fewer bytes than this in all are read in the calling
# process when no cluster is given: local processes take about a second to
# start, in which this process reads and sums a few hundred megabytes.
SMALL_WORK_BYTES = 256 << 20


def _small_work(paths):
    total = 0
    for path in paths:
        try:
            total += os.path.getsize(path)
        except OSError:
            pass  # its task says why
    return total < SMALL_WORK_BYTES


def label_stats_many(paths, labels=None, names=None, mask=None, index=None, background=False,
                     resample_labels=False, subjects=None, errors="raise", client=None,
                     progress=None):
    """tarvex.label_stats of each subject's volume file, one task per
    subject on client's cluster (or, without one, in local processes; in
    this process when the files are small, under SMALL_WORK_BYTES in all), as
    one pandas DataFrame indexed by (subject, label) with a column per
    statistic. labels: one label file for every subject (an atlas on their
    grid, or on another with resample_labels=True), or a list of one per
    subject. names, mask, index and background as label_stats takes them
    (names and mask as files). subjects: the names of the subjects in the
    index (default: the paths).

    A subject whose file cannot be read or refused raises ValueError naming
    it after all have run (errors="raise"); with errors="skip" the others'
    table is given, the failures in its .attrs["failed"] (subject:
    message) and logged. progress: a line on standard error counting the
    files done; None (the default) only when standard error is a terminal."""
    import pandas as pd

    paths = [os.path.abspath(os.fspath(p)) for p in paths]
    if not paths:
        raise ValueError("label_stats_many needs at least one volume file")
    if errors not in ("raise", "skip"):
        raise ValueError("errors must be 'raise' or 'skip', not %r" % (errors,))
    if labels is None or isinstance(labels, (str, bytes, os.PathLike)):
        label_paths = [None if labels is None else os.path.abspath(os.fsdecode(labels))] * len(paths)
    else:
        label_paths = [os.path.abspath(os.fspath(p)) for p in labels]
        if len(label_paths) != len(paths):
            raise ValueError("%d label files for %d volume files" % (len(label_paths), len(paths)))
    subjects = paths if subjects is None else list(subjects)
    if len(subjects) != len(paths):
        raise ValueError("%d subject names for %d volume files" % (len(subjects), len(paths)))
    if len(set(subjects)) != len(subjects):
        raise ValueError("the subjects must have different names")
    if isinstance(names, (str, bytes, os.PathLike)):
        names = _tarvex.read_label_names(os.path.abspath(os.fsdecode(names)))
    options = {"names": names, "index": None if index is None else list(index),
               "background": bool(background), "resample_labels": bool(resample_labels),
               "mask": None if mask is None else os.path.abspath(os.fsdecode(mask))}
    items = [(p, l, options) for p, l in zip(paths, label_paths)]
    if client is None and _small_work(paths):
        # Starting local processes costs more than reading a few small
        # files here, on every core.
        here = dict(options, threads=None)
        rows = [_label_stats_one(p, l, here) for p, l, _ in items]
    else:
        rows = run_each(_label_stats_one, items, client=client, progress=progress,
                        blank={"table": None})
    failed = {s: r["message"] for s, r in zip(subjects, rows) if r["status"] != "ok"}
    if failed and errors == "raise":
        raise ValueError("%d of %d subjects failed: %s" % (
            len(failed), len(paths), "; ".join("%s: %s" % item for item in failed.items())))
    frames = {s: r["table"] for s, r in zip(subjects, rows) if r["status"] == "ok"}
    for subject, message in failed.items():
        _log.warning("label_stats_many: %s: %s", subject, message)
    if frames:
        table = pd.concat(frames, names=["subject"])
    else:
        table = pd.DataFrame()
    table.attrs["failed"] = failed
    return table


# ---- Group maps -------------------------------------------------------------

class _CrossMoments(_Moments):
    """The subjects' sums and their sums against a centred covariate: the
    correlation of each voxel with it."""

    def __init__(self, covariate):
        super().__init__()
        covariate = np.asarray(covariate, dtype=np.float64)
        self.centred = covariate - covariate.mean()

    def add(self, subject):
        weight = self.centred[self.n]
        super().add(subject)
        if self.n == 1:
            # The first subject is the shift: its difference is 0.
            self.cross = np.zeros_like(self.shift)
            return
        # Sum of (x - shift) * c over subjects: the shift adds shift times
        # the sum of c, which is 0, so this is the sum of (x - mean) * c.
        flat = np.asarray(subject).reshape(-1)
        for begin in range(0, flat.size, self.PIECE):
            end = min(begin + self.PIECE, flat.size)
            difference = self.difference[:end - begin]
            np.subtract(flat[begin:end], self.shift[begin:end], out=difference)
            difference *= weight
            self.cross[begin:end] += difference

    def t_and_df(self):
        """t of Pearson's r, and n - 2."""
        n = self.n
        sums = self.total
        deviations = self.squares - sums * (sums / n)
        spread = float(np.sum(self.centred ** 2))
        with np.errstate(divide="ignore", invalid="ignore"):
            r = self.cross / np.sqrt(np.maximum(deviations, 0) * spread)
            r = np.clip(r, -1.0, 1.0)
            t = r * np.sqrt((n - 2) / (1.0 - r * r))
        return t, np.full_like(t, n - 2.0)


def _moments_of(paths, start, count, part):
    moments = _Moments()
    for path in paths:
        moments.add(_tarvex.read_block(path, list(start), list(count), True, out=part))
    return moments


def _mean_and_variance(moments):
    """Mean and variance (ddof 1) of each voxel, flat."""
    both = moments.mean_and_std(1).reshape(2, -1)
    return both[0], both[1] ** 2


def _block_map(kind, group_a, group_b, covariate, popmean, start, count):
    """One block of a group map: t and degrees of freedom stacked, shape
    (2,) + count."""
    part = np.empty(count, np.float64)
    if kind == "correlation":
        moments = _CrossMoments(covariate)
        for path in group_a:
            moments.add(_tarvex.read_block(path, list(start), list(count), True, out=part))
        t, df = moments.t_and_df()
    elif kind == "one_sample":
        n = len(group_a)
        mean, variance = _mean_and_variance(_moments_of(group_a, start, count, part))
        with np.errstate(divide="ignore", invalid="ignore"):
            t = (mean - popmean) / np.sqrt(variance / n)
        df = np.full_like(t, n - 1.0)
    else:
        n_a, n_b = len(group_a), len(group_b)
        mean_a, var_a = _mean_and_variance(_moments_of(group_a, start, count, part))
        mean_b, var_b = _mean_and_variance(_moments_of(group_b, start, count, part))
        a, b = var_a / n_a, var_b / n_b
        with np.errstate(divide="ignore", invalid="ignore"):
            t = (mean_a - mean_b) / np.sqrt(a + b)
            df = (a + b) ** 2 / (a * a / (n_a - 1) + b * b / (n_b - 1))
    # A voxel without spread has no t.
    t[~np.isfinite(t)] = np.nan
    df[np.isnan(t)] = np.nan
    return np.stack([t, df]).reshape((2,) + tuple(count))


# Bytes a task of group_map holds for each voxel: the sums of _Moments (for
# two groups in turn), the subject read, and the two results.
_MAP_BYTES_PER_VOXEL = 2 * _Moments.BYTES_PER_VOXEL + 8 + 16


def _checked_paths(paths, what):
    if paths is None:
        return []
    if isinstance(paths, (str, bytes, os.PathLike)):
        raise ValueError("%s must be a list of volume files, not one name" % what)
    return [os.path.abspath(os.fspath(p)) for p in paths]


def group_map(group_a, group_b=None, kind="welch", covariate=None, popmean=0.0, client=None,
              memory=None):
    """A voxelwise statistics map over the subjects' volume files (all on
    one grid), as two Volumes: t values and degrees of freedom, NaN where a
    voxel has no spread. kind:

    - "welch": the two-sample t test of group_a against group_b without
      equal variances (scipy.stats.ttest_ind(a, b, equal_var=False));
    - "one_sample": group_a's mean against popmean (ttest_1samp);
    - "correlation": Pearson's r of group_a's values with covariate (one
      number per subject) as t = r sqrt((n - 2) / (1 - r^2)), n - 2 degrees
      of freedom.

    One Dask task per slab of slices, on client's cluster (or the default
    client, else Dask's local scheduler), each reading its slab of every
    subject in turn into float64 sums: a task holds about 120 bytes a voxel
    of its slab whatever the number of subjects, slabs cut to a tenth of a
    worker thread's memory (memory, in bytes, overrides what the cluster
    says). The t map draws directly as a statistics map: ivsnap -stat,
    plot_volume(stat=)."""
    from .dask import _grid_difference, _grid_of, _open_proxy, cluster_resources
    import dask
    import dask.array as da
    from dask.highlevelgraph import HighLevelGraph

    if kind not in KINDS:
        raise ValueError("kind must be one of %s, not %r" % (", ".join(KINDS), kind))
    group_a = _checked_paths(group_a, "group_a")
    group_b = _checked_paths(group_b, "group_b")
    if kind == "welch":
        if len(group_a) < 2 or len(group_b) < 2:
            raise ValueError("a Welch t test needs at least 2 subjects in each group")
    else:
        if group_b:
            raise ValueError("kind %r takes one group (group_a)" % kind)
        if len(group_a) < (3 if kind == "correlation" else 2):
            raise ValueError("kind %r needs at least %d subjects"
                             % (kind, 3 if kind == "correlation" else 2))
    if kind == "correlation":
        if covariate is None:
            raise ValueError("a correlation needs the covariate, one number per subject")
        covariate = np.asarray(covariate, dtype=np.float64).reshape(-1)
        if covariate.size != len(group_a):
            raise ValueError("%d covariate values for %d subjects" % (covariate.size, len(group_a)))
        if not np.all(np.isfinite(covariate)) or np.ptp(covariate) == 0:
            raise ValueError("the covariate must be finite numbers that vary")
    elif covariate is not None:
        raise ValueError("a covariate goes with kind='correlation'")
    popmean = float(popmean)

    paths = group_a + group_b
    proxies = [_open_proxy(p, dtype=np.float64) for p in paths]
    first = _grid_of(proxies[0].info)
    for path, proxy in zip(paths[1:], proxies[1:]):
        why = _grid_difference(first, _grid_of(proxy.info))
        if why is not None:
            raise ValueError("%s and %s lie on different grids: %s" % (paths[0], path, why))
    info = proxies[0].info
    shape = tuple(int(n) for n in info["shape"])
    if len(shape) != 3:
        raise ValueError("group maps are made of 3-D volumes, not %d-D" % len(shape))

    threads, per_thread = cluster_resources(client)
    if memory is not None:
        per_thread = int(memory)
    budget = (per_thread or 4 << 30) // 10
    plane = shape[1] * shape[2]
    most = max(1, budget // (_MAP_BYTES_PER_VOXEL * plane))
    slabs = _even_slabs(shape[0], most, 1, threads)
    name = "tarvex-group-map-" + dask.base.tokenize(
        [(p, os.stat(p).st_mtime_ns) for p in paths], kind, covariate, popmean, slabs)
    graph = {}
    begin = 0
    for i, size in enumerate(slabs):
        start, count = (begin, 0, 0), (size, shape[1], shape[2])
        graph[(name, 0, i, 0, 0)] = (functools.partial(
            _block_map, kind, tuple(group_a), tuple(group_b), covariate, popmean, start,
            count),)
        begin += size
    both = da.Array(HighLevelGraph.from_collections(name, graph, dependencies=()), name,
                    ((2,), slabs, (shape[1],), (shape[2],)), dtype=np.float64)
    if client is not None:
        values = client.compute(both).result()
    else:
        values = both.compute()
    affine, dim_names = info["affine"], info["dim_names"]
    t = Volume.from_array(values[0], affine=affine, dim_names=dim_names)
    df = Volume.from_array(values[1], affine=affine, dim_names=dim_names)
    return t, df
