"""Volumes in memory: load_volume, save_volume, volume_info and the Volume
class with its geometry in the array's own axis order."""

import os

import numpy as np

from . import _tarvex
from ._types import NC_FLOAT, NC_NAT, storage_of_dtype, storage_of_name_or_dtype

SPATIAL_NAMES = ("xspace", "yspace", "zspace")

# Names of the dimensions of an array saved without any, slowest first.
_DEFAULT_NAMES = {
    1: ("xspace",),
    2: ("yspace", "xspace"),
    3: ("zspace", "yspace", "xspace"),
    4: ("time", "zspace", "yspace", "xspace"),
}


def _path(path):
    path = os.fspath(path)
    if not isinstance(path, str) or not path:
        raise ValueError("a file name is needed")
    return path


def _read_only(array):
    array = np.array(array)
    array.flags.writeable = False
    return array


class Volume:
    """A volume in memory: `data` (a NumPy array in the file's or the asked
    dimension order) with its geometry. `affine` maps array indices, in the
    array's own axis order, to world millimetres: world = affine @ (i0, ...,
    i(n-1), 1); for a 3-D volume it is 4 by 4."""

    def __init__(self, handle):
        # Made by load_volume, from_array and from_nibabel: the handle owns
        # the library's volume, and data views its voxels.
        self._handle = handle
        self.data = handle.voxels()
        geometry = handle.geometry()
        self.dim_names = geometry["dim_names"]
        self.affine = _read_only(geometry["affine"])
        self.steps = _read_only(geometry["steps"])
        self.starts = _read_only(geometry["starts"])
        self.direction_cosines = _read_only(geometry["direction_cosines"])
        self.spatial_axes = geometry["spatial_axes"]
        self.real_range = geometry["real_range"]
        self.voxel_range = geometry["voxel_range"]
        self.space_type = geometry["space_type"]
        self.history = geometry["history"]

    @classmethod
    def from_array(cls, array, affine=None, dim_names=None, space_type=None):
        """A volume holding a copy of array (values as they are) with the
        given geometry; the defaults of save_volume."""
        array, dim_names, affine, low, high = _checked_volume_arguments(
            array, affine, dim_names)
        return cls(_tarvex.make_volume(array, list(dim_names), affine, low,
                                       high, space_type or ""))

    # The volume reads as its array.
    shape = property(lambda self: self.data.shape)
    dtype = property(lambda self: self.data.dtype)
    ndim = property(lambda self: self.data.ndim)

    def real_values(self):
        """The real values of the voxels: data itself for real-valued
        volumes, else the stored values mapped from voxel_range onto
        real_range, as float64."""
        if self.dtype.kind == "f":
            return self.data
        (voxel_min, voxel_max), (real_min, real_max) = self.voxel_range, self.real_range
        if voxel_max == voxel_min:
            return np.full(self.shape, real_min)
        scale = (real_max - real_min) / (voxel_max - voxel_min)
        return (self.data - voxel_min) * scale + real_min

    def __array__(self, dtype=None):
        return self.data if dtype is None else self.data.astype(dtype)

    def __getitem__(self, key):
        return self.data[key]

    def __repr__(self):
        return "<tarvex.Volume %s %s %s>" % (
            "x".join(str(n) for n in self.shape), self.dtype,
            ",".join(self.dim_names))

    def world_to_voxel(self, points):
        """(n, 3) world points to (n, ndim) voxel coordinates in array
        order."""
        return self._handle.world_to_voxel(points)

    def voxel_to_world(self, indices):
        """(n, ndim) voxel coordinates in array order to (n, 3) world
        points."""
        return self._handle.voxel_to_world(indices)

    def evaluate(self, points_world, order=1, outside_value=0.0):
        """Real values at (n, 3) world points: nearest voxel (order 0),
        linear (1) or cubic (3) interpolation."""
        if order not in (0, 1, 3):
            raise ValueError("order must be 0, 1 or 3")
        return self._handle.evaluate(points_world, order, float(outside_value))

    def to_nibabel(self):
        """The volume as a NIfTI-1 image of nibabel (world axes as nibabel
        expects them)."""
        from ._nibabel import to_nibabel
        return to_nibabel(self)


def _read_type(dtype):
    """The volume input's (nc_type, signed) for load_volume's dtype."""
    if dtype is None:
        return NC_FLOAT, True
    if isinstance(dtype, str) and dtype == "stored":
        return NC_NAT, False
    try:
        return storage_of_dtype(dtype)
    except TypeError:
        raise ValueError("unknown dtype %r" % (dtype,)) from None


def load_volume(path, dtype=None, dim_order=None):
    """Reads a volume file whole. dtype None gives real values as float32;
    float64 real values as float64; 'stored' the file's stored type; another
    integer type the voxels rescaled to that type's range (see
    Volume.real_range). dim_order names the dimensions in the order wanted
    (default: the file's)."""
    path = _path(path)
    nc_type, is_signed = _read_type(dtype)
    order = []
    if dim_order is not None:
        order = [str(name) for name in dim_order]
        names = volume_info(path)["dim_names"]
        if sorted(order) != sorted(names):
            raise ValueError("dim_order %s does not fit the file's dimensions %s"
                             % (tuple(order), tuple(names)))
    return Volume(_tarvex.read_volume(path, order, nc_type, is_signed))


def volume_info(path):
    """What a volume file holds, without reading its image: a dict of shape,
    dim_names, steps, starts, direction_cosines, affine, real_range,
    voxel_range, valid_range, stored type, space_type, history, the file's
    own dimensions (file_dim_names, file_shape), n_volumes, version (1 or 2)
    and chunks (the storage chunk shape of a version 2 file, or None)."""
    info = _tarvex.volume_info(_path(path))
    for key in ("nc_type", "signed", "voxel_range"):
        info.pop(key, None)
    return info


def _default_affine(dim_names):
    n = len(dim_names)
    affine = np.zeros((4, n + 1))
    for d, name in enumerate(dim_names):
        if name in SPATIAL_NAMES:
            affine[SPATIAL_NAMES.index(name), d] = 1.0
    affine[3, n] = 1.0
    return affine


def _checked_affine(affine, dim_names):
    n = len(dim_names)
    affine = np.asarray(affine, dtype=float)
    if affine.shape != (4, n + 1):
        raise ValueError("the affine of a %d-D volume must be 4 by %d, not %s"
                         % (n, n + 1, "x".join(map(str, affine.shape))))
    if not np.all(np.isfinite(affine)):
        raise ValueError("the affine holds values that are not finite")
    if not np.allclose(affine[3], np.eye(n + 1)[n]):
        raise ValueError("the last row of the affine must be 0 ... 0 1")
    spatial = [d for d, name in enumerate(dim_names) if name in SPATIAL_NAMES]
    columns = affine[:3, spatial]
    if spatial and np.linalg.matrix_rank(columns) < len(spatial):
        raise ValueError("the affine is singular")
    return np.ascontiguousarray(affine)


def _checked_dim_names(dim_names, n):
    if dim_names is None:
        if n not in _DEFAULT_NAMES:
            raise ValueError("a %d-D array needs dim_names" % n)
        return _DEFAULT_NAMES[n]
    if isinstance(dim_names, str):
        raise ValueError("dim_names must be a sequence of names")
    names = tuple(dim_names)
    if len(names) != n:
        raise ValueError("%d dimension names for an array of %d dimensions"
                         % (len(names), n))
    for name in names:
        if not isinstance(name, str) or not name or len(name) > 127:
            raise ValueError("dimension names must be non-empty strings, not %r"
                             % (name,))
    if len(set(names)) != n:
        raise ValueError("dimension names must differ: %s" % (names,))
    return names


def _checked_volume_arguments(array, affine, dim_names):
    """The array as the library can copy it, with its names, affine and the
    range of its values; ValueError for anything that does not fit."""
    if isinstance(array, Volume):
        if affine is None and dim_names is None:
            affine = array.affine
        if dim_names is None:
            dim_names = array.dim_names
        array = array.real_values()
    array = np.asarray(array)
    if array.dtype.kind == "b":
        array = array.astype(np.uint8)
    if array.dtype.kind not in "iuf":
        raise ValueError("volumes hold real or integer values, not %s" % array.dtype)
    try:
        storage_of_dtype(array.dtype)
    except ValueError:
        array = array.astype(np.float64)
    if not 1 <= array.ndim <= 5:
        raise ValueError("a volume has 1 to 5 dimensions, the array %d" % array.ndim)
    if array.size == 0:
        raise ValueError("the array is empty")
    names = _checked_dim_names(dim_names, array.ndim)
    affine = _default_affine(names) if affine is None else _checked_affine(affine, names)
    low, high = float(np.min(array)), float(np.max(array))
    if not (np.isfinite(low) and np.isfinite(high)):
        raise ValueError("the array holds values that are not finite")
    return np.ascontiguousarray(array), names, affine, low, high


def save_volume(path, array, affine=None, dim_names=None, dtype="short",
                signed=None, real_range=None, version=2, compress=None,
                history=None):
    """Writes array (any real or integer array, or a Volume) to a volume
    file through the volume output: stored as dtype ('byte', 'short', 'int',
    'float', 'double' or a NumPy type; signed overrides the sign), scaled to
    real_range (default: the array's range). affine maps indices in the
    array's axis order to world millimetres (4 by ndim + 1); dim_names
    default to zspace, yspace, xspace. Nothing is left behind when the save
    fails."""
    path = _path(path)
    array, names, affine, low, high = _checked_volume_arguments(array, affine, dim_names)
    nc_type, is_signed = storage_of_name_or_dtype(dtype, signed)
    if real_range is not None:
        real_range = tuple(float(value) for value in real_range)
        if len(real_range) != 2 or not all(np.isfinite(real_range)):
            raise ValueError("real_range must be two finite numbers")
        if real_range[0] >= real_range[1]:
            raise ValueError("real_range must be (minimum, maximum) with minimum below maximum")
    if version not in (1, 2):
        raise ValueError("version must be 1 or 2")
    if compress is not None:
        if version != 2:
            raise ValueError("compression needs a version 2 file")
        if not isinstance(compress, (int, np.integer)) or not 0 <= compress <= 9:
            raise ValueError("compress must be a deflate level from 0 to 9")
        compress = int(compress)
    if history is not None and not isinstance(history, str):
        raise ValueError("history must be a string")
    existed = os.path.lexists(path)
    handle = _tarvex.make_volume(array, list(names), affine, low, high, "")
    try:
        _tarvex.write_volume(handle, path, nc_type, is_signed, real_range,
                             version, compress, history)
    except BaseException:
        if not existed and os.path.lexists(path):
            os.remove(path)
        raise
