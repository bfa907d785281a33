"""The mean and the standard deviation over the subjects of a study, in one
pass over its files, one subject at a time."""

import functools
import itertools
import math

import numpy as np

import dask
import dask.array as da
from dask.highlevelgraph import HighLevelGraph

from . import _tarvex
from ._dask_chunks import _storage_of


class _Moments:
    """Sums over subjects in float64, added one subject at a time and
    shifted by the first one (so that a large mean cannot swamp the
    variance): the mean and the standard deviation without a temporary the
    size of all subjects."""

    # Voxels taken at a time: the four passes over a piece stay in the
    # processor's cache instead of streaming whole arrays through memory.
    PIECE = 1 << 15

    # What a block of mean_std holds at most for each voxel: the shift, the
    # two sums and the two results in float64, and the subject read.
    BYTES_PER_VOXEL = 48

    def __init__(self):
        self.n = 0

    def add(self, subject):
        subject = np.asarray(subject)
        if self.n == 0:
            self.shape = subject.shape
            self.shift = subject.astype(np.float64).reshape(-1)
            self.total = np.zeros_like(self.shift)
            self.squares = np.zeros_like(self.shift)
            self.difference = np.empty(min(self.PIECE, self.shift.size))
        subject = subject.reshape(-1)
        for begin in range(0, subject.size, self.PIECE):
            end = min(begin + self.PIECE, subject.size)
            difference = self.difference[:end - begin]
            np.subtract(subject[begin:end], self.shift[begin:end], out=difference)
            self.total[begin:end] += difference
            difference *= difference
            self.squares[begin:end] += difference
        self.n += 1

    def mean_and_std(self, ddof):
        """Both stacked: shape (2,) + a subject's. Uses up the sums."""
        both = np.empty((2, self.shift.size))
        mean, std = both
        np.divide(self.total, self.n, out=mean)
        self.total *= mean
        np.subtract(self.squares, self.total, out=std)
        with np.errstate(divide="ignore", invalid="ignore"):
            std /= self.n - ddof
        np.maximum(std, 0, out=std)
        np.sqrt(std, out=std)
        mean += self.shift
        return both.reshape((2,) + self.shape)


def _block_mean_std(block, ddof):
    moments = _Moments()
    for subject in block:
        moments.add(subject)
    return moments.mean_and_std(ddof)


def _files_mean_std(paths, start, count, as_double, ddof):
    """One block of a stack's mean and standard deviation, read from the
    files one subject at a time."""
    moments = _Moments()
    # Every subject's part into the same array: fresh memory for each would
    # cost page faults (Dask's workers give freed memory back at once).
    part = np.empty(count, np.float64 if as_double else np.float32)
    for path in paths:
        moments.add(_tarvex.read_block(path, list(start), list(count), as_double, out=part))
    return moments.mean_and_std(ddof)


def _cut_slices(chunks, factor):
    """chunks along the slices with each cut in about factor pieces, never
    below one slice."""
    cut = []
    for size in chunks:
        piece = max(1, size // factor)
        cut += [piece] * (size // piece) + ([size % piece] if size % piece else [])
    return tuple(cut)


def _even_slabs(n_slices, most, unit, threads):
    """Slabs of n_slices slices in whole units (a storage chunk's slices),
    as even as they can be, no more than most slices each where a unit
    allows, as few as that takes but a whole number of rounds of threads
    (so no worker waits on a last small block)."""
    units = math.ceil(n_slices / unit)
    blocks = math.ceil(units / max(1, most // unit))
    blocks = min(units, math.ceil(blocks / threads) * threads)
    base, extra = divmod(units, blocks)
    slabs = [(base + 1) * unit] * extra + [base * unit] * (blocks - extra)
    slabs[-1] -= sum(slabs) - n_slices
    return tuple(slabs)


def mean_std(stack, ddof=0):
    """The mean and the standard deviation over subjects (the first axis) of
    a stack, as two lazy float64 arrays that compute together (pass both to
    one compute): one task per block of the stack's chunks gives both,
    adding one subject at a time, so it holds no more than the block (Dask's
    own stack.std(axis=0) holds the block and two float64 copies of it, and
    costs several times the work). ddof as in numpy.std.

    A stack of stack_volumes, as it came, is read straight from its files by
    those tasks (blocks cut finer along the slices when a few subjects' sums
    would outgrow them, or in fewer, even slabs when many subjects' sums
    take less room than the default chunks' block); any other array with subjects first (a slice of a
    stack, a computed one) is gathered so that each task holds every subject
    of its block."""
    if stack.ndim < 2:
        raise ValueError("mean_std needs an array of volumes with subjects first")
    spatial = stack.chunks[1:]
    paths = getattr(stack, "paths", None)
    if isinstance(paths, tuple) and stack.name.startswith("tarvex-stack-"):
        factor = math.ceil(_Moments.BYTES_PER_VOXEL / (len(paths) * stack.dtype.itemsize))
        if factor > 1:
            spatial = (_cut_slices(spatial[0], factor),) + spatial[1:]
        elif getattr(stack, "threads", None) and all(len(c) == 1 for c in spatial[1:]):
            # Slabs of the default chunks, where a task's sums take less
            # room than its block of every subject: slabs as big as fit that
            # room (fewer tasks, each file opened fewer times), evened out
            # over the worker threads.
            room = stack.chunksize[0] * stack.dtype.itemsize
            joined = room // (_Moments.BYTES_PER_VOXEL + stack.dtype.itemsize)
            if joined > 1:
                storage = _storage_of(stack.info)
                spatial = (_even_slabs(stack.shape[1], joined * max(spatial[0]),
                                       storage[0] if storage else 1, stack.threads),) + spatial[1:]
        name = "tarvex-mean-std-" + dask.base.tokenize(stack.name, spatial, ddof)
        starts = [np.cumsum((0,) + c[:-1]) for c in spatial]
        graph = {}
        for index in itertools.product(*(range(len(c)) for c in spatial)):
            start = tuple(int(starts[d][i]) for d, i in enumerate(index))
            count = tuple(int(spatial[d][i]) for d, i in enumerate(index))
            # A partial holds the paths whole, out of Dask's sight.
            graph[(name, 0) + index] = (functools.partial(
                _files_mean_std, paths, start, count, stack.dtype == np.float64, ddof),)
        both = da.Array(HighLevelGraph.from_collections(name, graph, dependencies=()), name,
                        ((2,),) + spatial, dtype=np.float64)
    else:
        if stack.numblocks[0] != 1:
            stack = stack.rechunk({0: -1})
        both = stack.map_blocks(_block_mean_std, ddof, dtype=np.float64, drop_axis=0,
                                new_axis=0, chunks=((2,),) + spatial)
    return both[0], both[1]
