"""Volumes in memory: load_volume, save_volume, volume_info and the Volume
class with its geometry in the array's own axis order."""

import os

import numpy as np

from . import _tarvex
from . import _volume_values as volume_values
from ._dimensions import (SPATIAL_NAMES, Sampling, checked_affine, checked_dim_names,
                          default_affine, time_sampling)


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
    dimension order) with its geometry.

    `data` holds the volume's real values (what nibabel's get_fdata() gives;
    integers stay integers where they are their own real values), unless
    stored integers were asked for (dtype="stored"): then integer data maps
    `voxel_range` linearly onto `real_range`, and real_values() gives the
    real values. `holds` says which: "real" or "stored".

    `affine` maps array indices, in the array's own axis order, to world
    millimetres: world = affine @ (i0, ..., i(n-1), 1); for a 3-D volume it
    is 4 by 4. `steps` and `starts` hold every dimension's sampling, the
    non-spatial ones too; a volume with a "time" dimension has `time`
    (start, step) in seconds and `time_points` (one position per sample;
    irregular ones as the file gives them, with `time_widths` when it has
    them)."""

    def __init__(self, handle, stored=False):
        # Made by every call that gives a volume (load_volume, from_array,
        # from_nibabel, resample, scan_objects, ...): the handle owns the
        # library's volume, data views its voxels, and the values rule says
        # whether they may stay stored integers.
        data = handle.voxels()
        geometry = handle.geometry()
        settled = volume_values.settled(handle, (data.dtype, geometry["voxel_range"],
                                                 geometry["real_range"]), stored)
        if settled is not handle:
            handle, data, geometry = settled, settled.voxels(), settled.geometry()
        self._handle = handle
        self.data = data
        # Where the NIfTI image it was made of lay (see _nibabel), if any.
        self._placement = None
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
        self._irregular = {int(d): (_read_only(positions),
                                    None if widths is None else _read_only(widths))
                           for d, (positions, widths) in geometry["irregular"].items()}
        self.time = self.time_points = self.time_widths = None
        if "time" in self.dim_names:
            t = self.dim_names.index("time")
            self.time = (float(self.starts[t]), float(self.steps[t]))
            positions, self.time_widths = self._irregular.get(t, (None, None))
            if positions is None:
                positions = self.starts[t] + self.steps[t] * np.arange(self.shape[t])
            self.time_points = _read_only(positions)

    @classmethod
    def from_array(cls, array, affine=None, dim_names=None, space_type=None, time=None,
                   other_dims=()):
        """A volume holding a copy of array (values as they are: integers
        stay integers) with the given geometry; the arguments mean what they
        mean for save_volume. A Volume given as array keeps what it holds
        (its stored integers with their scaling, too)."""
        prepared = _prepared(array, affine, dim_names, time, other_dims)
        return cls(_handle_of(prepared, prepared.plan, space_type), stored=prepared.plan.stored)

    @property
    def holds(self):
        """Which values data holds: "real" (the real values) or "stored"
        (stored integers that voxel_range and real_range scale)."""
        return volume_values.holds(self.dtype, self.voxel_range, self.real_range)

    # The volume reads as its array.
    shape = property(lambda self: self.data.shape)
    dtype = property(lambda self: self.data.dtype)
    ndim = property(lambda self: self.data.ndim)

    def real_values(self):
        """The real values of the voxels: data itself when it holds them,
        else the stored integers mapped from voxel_range onto real_range, as
        float64."""
        if self.holds == volume_values.REAL:
            return self.data
        return volume_values.real_array(self.data, self.voxel_range, self.real_range)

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


def load_volume(path, dtype=None, dim_order=None, keep_vector=False):
    """Reads a volume file whole. dtype None gives real values as float32;
    float64 real values as float64; 'stored' the file's stored type and
    values (see Volume.holds); another integer type the voxels rescaled to
    that type's whole range, as stored integers. dim_order names the
    dimensions in the order wanted (default: the file's). keep_vector: a
    vector dimension (a displacement field's x, y, z, a colour's
    components) stays the last dimension, "vector_dimension", rather than
    being averaged away. A file that
    cannot be opened raises FileNotFoundError, IsADirectoryError or
    PermissionError (errno and filename set); one that is not a volume file,
    or a damaged one, ValueError; either carries the library's lines."""
    path = _path(path)
    nc_type, is_signed, stored = volume_values.read_request(dtype)
    order = []
    if dim_order is not None:
        order = [str(name) for name in dim_order]
        info = volume_info(path)
        names = list(info["dim_names"])
        if keep_vector and list(info["file_dim_names"])[-1:] == ["vector_dimension"]:
            names.append("vector_dimension")
        if sorted(order) != sorted(names):
            raise ValueError("dim_order %s does not fit the file's dimensions %s"
                             % (tuple(order), tuple(names)))
    return Volume(_tarvex.read_volume(path, order, nc_type, is_signed, bool(keep_vector)),
                  stored=stored)


def volume_info(path):
    """What a volume file holds, without reading its image: a dict of shape,
    dim_names, steps, starts, direction_cosines, affine, real_range,
    voxel_range, valid_range, stored type, space_type, history, the file's
    own dimensions (file_dim_names, file_shape), n_volumes, version (1 or 2)
    and chunks (the storage chunk shape of a version 2 file, or None).
    A file that cannot be opened raises FileNotFoundError,
    IsADirectoryError or PermissionError (errno and filename set); one that
    is not a volume file, or a damaged one, ValueError; either carries the
    library's lines."""
    info = _tarvex.volume_info(_path(path))
    for key in ("nc_type", "signed", "voxel_range"):
        info.pop(key, None)
    return info


class _Prepared:
    """What save_volume and from_array make a volume of: the plan of its
    values, its names, affine, the sampling of its non-spatial dimensions
    (by index) and the space type of a volume it came from."""

    def __init__(self, plan, names, affine, samplings, space_type="", source=None):
        self.plan, self.names, self.affine = plan, names, affine
        # The Volume the values came from, whose NIfTI header codes (forms,
        # intent, slice timing) the new volume keeps.
        self.source = source
        self.samplings, self.space_type = samplings, space_type


def _prepared(array, affine, dim_names, time, other_dims):
    """The checked arguments of save_volume and from_array; ValueError for
    anything that does not fit. A Volume brings its values (integers with
    their scaling), geometry and sampling."""
    samplings_by_name, space_type = {}, ""
    if isinstance(array, Volume):
        source = array
        if affine is None and dim_names is None:
            affine = source.affine
        if dim_names is None:
            dim_names = source.dim_names
        space_type = source.space_type
        for d, name in enumerate(source.dim_names):
            if d not in source.spatial_axes:
                positions, widths = source._irregular.get(d, (None, None))
                samplings_by_name[name] = Sampling(source.starts[d], source.steps[d],
                                                   positions, widths)
        plan = volume_values.plan_of_volume(source)
        other_dims = tuple(other_dims) + tuple(
            name for name in source.dim_names if name not in SPATIAL_NAMES)
    else:
        plan = volume_values.plan_of_array(array)
    names = checked_dim_names(dim_names, plan.array.ndim, other_dims)
    affine = default_affine(names) if affine is None else checked_affine(affine, names)
    if time is not None:
        if "time" not in names:
            raise ValueError("time is given but no dimension is named 'time'")
        samplings_by_name["time"] = time_sampling(time, plan.array.shape[names.index("time")])
    samplings = {names.index(name): sampling for name, sampling in samplings_by_name.items()
                 if name in names and not sampling.is_default}
    for d, sampling in samplings.items():
        if sampling.positions is not None and names[d] != "time":
            sampling.positions = sampling.widths = None
    return _Prepared(plan, names, affine, samplings, space_type,
                     source=array if isinstance(array, Volume) else None)


def _handle_of(prepared, plan, space_type=None):
    """A new library volume of plan's values with prepared's geometry."""
    handle = _tarvex.make_volume(plan.array, list(prepared.names), prepared.affine,
                                 plan.voxel_range, plan.real_range,
                                 prepared.space_type if space_type is None else space_type)
    for d, sampling in prepared.samplings.items():
        _tarvex.set_sampling(handle, d, sampling.start, sampling.step, sampling.positions,
                             sampling.widths)
    if prepared.source is not None:
        _tarvex.copy_nifti_codes(prepared.source._handle, handle)
    return handle


def save_volume(path, array, affine=None, dim_names=None, dtype=None, signed=None,
                real_range=None, version=2, compress=None, history=None, time=None,
                other_dims=()):
    """Writes array (any real or integer array, or a Volume) to a volume
    file through the volume output.

    dtype is the stored type ('byte', 'short', 'int', 'float', 'double' or a
    NumPy type; signed overrides the sign); by default an integer array's
    own type (64-bit integers as 'int' when they fit), a real array's
    'short'. Integers stored in an integer type that holds them are stored
    as they are (voxel value = real value; a Volume's integers keep their
    scaling). real_range is the range of real values the stored type spans
    (default: the array's range of finite values); for integers stored as
    they are, two integers of the stored type that then bound the voxels.
    Real storage ('float', 'double') keeps NaN and infinities as they are;
    integer storage refuses them, naming the first.

    affine maps indices in the array's axis order to world millimetres (4 by
    ndim + 1); dim_names default to zspace, yspace, xspace (time first for
    4-D). Names are xspace, yspace, zspace, time, vector_dimension and the
    frequency dimensions, or names of your own listed in other_dims (a
    non-spatial dimension); 3 or more dimensions include the three spatial
    ones. time is the sampling of the "time" dimension: (start, step) in
    seconds, or a NumPy array of one position per sample; a Volume keeps its
    own. Refused arguments raise ValueError; a file that cannot be created
    there raises FileNotFoundError, IsADirectoryError or PermissionError
    (errno and filename set), another failure of the output OSError; nothing
    is left behind when the save fails."""
    path = _path(path)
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
    prepared = _prepared(array, affine, dim_names, time, other_dims)
    plan = volume_values.plan_for_saving(prepared.plan, dtype, signed, real_range)
    existed = os.path.lexists(path)
    handle = _handle_of(prepared, plan)
    try:
        _tarvex.write_volume(handle, path, plan.nc_type, plan.signed, plan.file_voxel_range,
                             plan.file_real_range, version, compress, history)
    except BaseException:
        if not existed and os.path.lexists(path):
            os.remove(path)
        raise
