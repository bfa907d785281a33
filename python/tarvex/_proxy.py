"""A volume file read lazily: an array proxy whose slicing reads only the
block asked for. It holds the path and the geometry, never an open file, so
it pickles and travels to other processes (Dask workers) unchanged."""

import numbers
import os

import numpy as np

from . import _tarvex
from ._volumes import volume_info


class VolumeProxy:
    """Array-like view of a volume file's real values in the file's
    dimension order: read-only shape, dtype and ndim; numpy.asarray(proxy)
    reads the whole image; proxy[slices] reads only that block."""

    def __init__(self, path, dtype=np.float32):
        dtype = np.dtype(dtype)
        if dtype not in (np.dtype(np.float32), np.dtype(np.float64)):
            raise ValueError("open_volume reads real values as float32 or float64")
        self._path = os.fspath(path)
        self._dtype = dtype
        self._info = volume_info(self._path)
        self._shape = tuple(int(n) for n in self._info["shape"])

    path = property(lambda self: self._path)
    shape = property(lambda self: self._shape)
    dtype = property(lambda self: self._dtype)
    ndim = property(lambda self: len(self._shape))
    size = property(lambda self: int(np.prod(self._shape)))
    # The geometry of volume_info: affine, dim_names, steps, chunks, ...
    info = property(lambda self: dict(self._info))
    affine = property(lambda self: self._info["affine"])
    dim_names = property(lambda self: self._info["dim_names"])
    chunks = property(lambda self: self._info["chunks"])

    def __len__(self):
        return self._shape[0]

    def __repr__(self):
        return "<tarvex.VolumeProxy %s %s of %r>" % (
            "x".join(map(str, self._shape)), self._dtype, self._path)

    def _read(self, start, count):
        return _tarvex.read_block(self._path, list(start), list(count),
                                  self._dtype == np.float64)

    def __array__(self, dtype=None):
        whole = self._read([0] * self.ndim, self._shape)
        return whole if dtype is None else whole.astype(dtype, copy=False)

    def __getitem__(self, key):
        start, count, after = self._block_of(key)
        block = self._read(start, count)
        return block[after] if after else block

    def _block_of(self, key):
        """The block covering key (start and count per dimension) and the
        indexing that picks key out of that block."""
        if not isinstance(key, tuple):
            key = (key,)
        if sum(k is Ellipsis for k in key) > 1:
            raise IndexError("an index can only have a single ellipsis")
        if any(k is Ellipsis for k in key):
            at = next(i for i, k in enumerate(key) if k is Ellipsis)
            fill = self.ndim - (len(key) - 1)
            key = key[:at] + (slice(None),) * fill + key[at + 1:]
        if len(key) > self.ndim:
            raise IndexError("too many indices for a volume of %d dimensions" % self.ndim)
        key = key + (slice(None),) * (self.ndim - len(key))
        start, count, after = [], [], []
        for d, (k, size) in enumerate(zip(key, self._shape)):
            if isinstance(k, numbers.Integral) or (
                    isinstance(k, np.ndarray) and k.ndim == 0 and k.dtype.kind in "iu"):
                k = int(k)
                if not -size <= k < size:
                    raise IndexError("index %d is out of bounds for axis %d with size %d"
                                     % (k, d, size))
                start.append(k % size)
                count.append(1)
                after.append(0)
            elif isinstance(k, slice):
                first, stop, step = k.indices(size)
                picked = range(first, stop, step)
                if len(picked) == 0:
                    start.append(0)
                    count.append(0)
                    after.append(slice(None))
                    continue
                # The block runs from the lowest index picked to the
                # highest; a step picks from it from either end.
                low, high = min(picked[0], picked[-1]), max(picked[0], picked[-1])
                start.append(low)
                count.append(high - low + 1)
                after.append(slice(None, None, step))
            else:
                raise IndexError("volume proxies take integers, slices and ..., not %r"
                                 % (type(k).__name__,))
        if all(isinstance(a, slice) and a.step in (None, 1) for a in after):
            return start, count, ()
        return start, count, tuple(after)


def open_volume(path, dtype=np.float32):
    """A lazy, picklable array proxy of the volume file at path: slicing
    (v[10:20, :, 5]) reads only that block, through the library's image
    conversion, as real values of dtype (float32 or float64). Opening and
    each block read fail as load_volume does (OSError subclasses for a file
    that cannot be opened, ValueError for a damaged one)."""
    return VolumeProxy(path, dtype)
