"""Passing volumes to and from nibabel's NIfTI-1 images: nibabel's arrays
have the world's x, y, z axes first, ours the file's dimension order
(zspace, yspace, xspace usually); the affine follows the axes either way.
The time axis (seconds) maps to NIfTI's fourth axis, pixdim[4] and toffset;
stored integers keep their scaling as scl_slope and scl_inter. What the
values are is _volume_values' rule, as everywhere."""

import io
import warnings

import numpy as np

from . import _volume_values as volume_values
from ._dimensions import SPATIAL_NAMES, Sampling
from ._volumes import Volume, _handle_of, _Prepared

# Seconds in one of NIfTI's time units.
_SECONDS = {"sec": 1.0, "msec": 1e-3, "usec": 1e-6}

# The header fields that place the image in the world, kept from an image
# read by from_nibabel and given back by to_nibabel: both matrices and both
# codes, exactly as they were.
_PLACEMENT_FIELDS = ("sform_code", "qform_code", "srow_x", "srow_y", "srow_z", "quatern_b",
                     "quatern_c", "quatern_d", "qoffset_x", "qoffset_y", "qoffset_z")


def _nibabel():
    try:
        import nibabel
    except ImportError:
        raise ImportError("to_nibabel and from_nibabel need nibabel "
                          "(Debian package python3-nibabel)") from None
    return nibabel


def is_image(value):
    """Whether value is a nibabel spatial image (nibabel is imported only
    when it is already loaded: nothing else can have made one)."""
    import sys
    nibabel = sys.modules.get("nibabel")
    return nibabel is not None and isinstance(value, nibabel.spatialimages.SpatialImage)


class _Placement:
    """Where a NIfTI image lay: its header's placement fields and pixdim[0:4],
    and the order of its array axes in the Volume made of it (so that the
    image's own axis order comes back)."""

    def __init__(self, header, axes):
        self.fields = {name: np.array(header[name]) for name in _PLACEMENT_FIELDS}
        self.pixdim = np.array(header["pixdim"][:4])
        self.axes = tuple(axes)

    def apply(self, header):
        for name, value in self.fields.items():
            header[name] = value
        pixdim = header["pixdim"].copy()
        pixdim[:4] = self.pixdim
        header["pixdim"] = pixdim


def _placement_of(image, axes):
    header = image.header
    try:
        return _Placement(header, axes)
    except (KeyError, ValueError):  # a header without NIfTI's fields
        return None


def _image_axes(volume):
    """The volume's axes in the order of a NIfTI image's: the axes of a
    volume read from one in its order, else x, y, z, then time, then the
    others."""
    placement = getattr(volume, "_placement", None)
    if placement is not None:
        return list(placement.axes)
    spatial = list(volume.spatial_axes)
    others = sorted((d for d in range(volume.ndim) if d not in spatial),
                    key=lambda d: volume.dim_names[d] != "time")
    return spatial + others


def _set_time(header, volume):
    """pixdim[4] and toffset from the volume's time axis, in seconds."""
    t = volume.dim_names.index("time")
    start, step = volume.time
    if t in volume._irregular:
        points = volume.time_points
        start = float(points[0])
        step = float((points[-1] - points[0]) / (len(points) - 1)) if len(points) > 1 else 1.0
        warnings.warn("NIfTI holds only a regular time axis: the irregular one is written "
                      "as its start %g and mean step %g" % (start, step), stacklevel=4)
    zooms = list(header.get_zooms())
    zooms[3] = step
    header.set_zooms(zooms)
    header["toffset"] = start


def _through_file_map(image, nibabel):
    """image written to and read back from memory: its array becomes a
    proxy that applies the header's scaling, as one read from a file."""
    stream = io.BytesIO()
    file_map = nibabel.Nifti1Image.make_file_map({"image": stream, "header": stream})
    image.to_file_map(file_map)
    return nibabel.Nifti1Image.from_file_map(file_map)


def to_nibabel(volume):
    """A nibabel Nifti1Image of the volume: array axes x, y, z, then time
    and any other dimensions (a volume read by from_nibabel: that image's
    own axis order, and its sform and qform with their codes).

    Its get_fdata() gives the real values. A volume holding real values is
    viewed without a copy; one holding stored integers (holds == 'stored')
    goes as those integers with their scaling as scl_slope and scl_inter,
    through nibabel's in-memory file map, so that nibabel applies the
    scaling both in memory and when it saves the image. nibabel.save keeps
    such integers as they are when they span their type (as the volume
    output stores them); otherwise it chooses its own scaling of the same
    real values. The time axis gives pixdim[4] (its step) and toffset (its
    start), in seconds; NIfTI holds only a regular time axis, so an
    irregular one is written as its first position and mean step, with a
    warning."""
    nibabel = _nibabel()
    spatial = list(volume.spatial_axes)
    if any(axis < 0 for axis in spatial):
        raise ValueError("a NIfTI image needs a volume with xspace, yspace and zspace")
    order = _image_axes(volume)
    affine = np.eye(4)
    affine[:3, :3] = volume.affine[:3, order[:3]]
    affine[:3, 3] = volume.affine[:3, volume.ndim]
    image = nibabel.Nifti1Image(volume.data.transpose(order), affine)
    header = image.header
    header.set_xyzt_units("mm", "sec")
    if volume.time is not None:
        _set_time(header, volume)
    placement = getattr(volume, "_placement", None)
    if placement is not None:
        placement.apply(header)
    if volume.holds == volume_values.STORED:
        header.set_slope_inter(*volume_values.scaling(volume.voxel_range, volume.real_range))
        image = _through_file_map(image, nibabel)
    return image


def _stored_and_scaling(image):
    """The image's data: its stored integers and their scaling (slope,
    intercept) when a file's integers are scaled by a positive slope, else
    its values and None."""
    dataobj = image.dataobj
    slope, inter = getattr(dataobj, "slope", 1.0), getattr(dataobj, "inter", 0.0)
    if (hasattr(dataobj, "get_unscaled") and (slope, inter) != (1.0, 0.0)
            and np.isfinite(slope) and np.isfinite(inter) and slope > 0
            and np.dtype(image.get_data_dtype()).kind in "iu"
            and np.dtype(image.get_data_dtype()).itemsize <= 4):
        return np.asarray(dataobj.get_unscaled()), (float(slope), float(inter))
    return np.asanyarray(dataobj), None


def _time_sampling(header):
    """The Sampling of the image's fourth axis, in seconds."""
    units = header.get_xyzt_units()[1]
    seconds = _SECONDS.get(units, 1.0)
    zooms = header.get_zooms()
    step = float(zooms[3]) * seconds if len(zooms) > 3 and zooms[3] > 0 else 1.0
    return Sampling(float(header["toffset"]) * seconds, step)


def affine_of(image):
    """The image's affine, or for one made without, its header's best (the
    one nibabel saves)."""
    if image.affine is not None:
        return image.affine
    best = getattr(image.header, "get_best_affine", None)
    if best is None:
        raise ValueError("the image has no affine")
    return best()


def our_axes(affine, shape):
    """How an image of nibabel's (affine, shape) lies as a Volume: the order
    of its axes (slowest first: any beyond the third, then those running
    closest to world z, y, x), their names, and the affine in that order
    (4 by ndim + 1). ValueError for an affine that is not finite or is
    singular."""
    affine = np.asarray(affine, dtype=float)
    n = len(shape)
    if affine.shape != (4, 4) or not np.all(np.isfinite(affine)):
        raise ValueError("the image's affine must be a 4 by 4 matrix of finite numbers")
    if abs(np.linalg.det(affine[:3, :3])) <= 1e-12 * max(1.0, np.abs(affine[:3, :3]).max()) ** 3:
        raise ValueError("the image's affine is singular: its axes do not span space")
    # The world axis of each of the three spatial array axes.
    closest = [int(np.argmax(np.abs(affine[:3, j]))) for j in range(3)]
    if sorted(closest) != [0, 1, 2]:
        closest = [0, 1, 2]
    extra = ["time", "vector_dimension"][:n - 3]
    order = list(range(3, n)) + sorted(range(3), key=lambda j: -closest[j])
    names = tuple(extra[d - 3] if d >= 3 else SPATIAL_NAMES[closest[d]] for d in order)
    ours = np.zeros((4, n + 1))
    for column, d in enumerate(order):
        if d < 3:
            ours[:3, column] = affine[:3, d]
    ours[:3, n] = affine[:3, 3]
    ours[3, n] = 1.0
    return order, names, ours


def from_nibabel(image, dtype=None):
    """A Volume of a nibabel spatial image: its dimensions named by the
    world axis each array axis runs closest to, in zspace, yspace, xspace
    order (a fourth axis is time, a fifth vector_dimension), its affine, and
    its time axis from pixdim[4] and toffset (converted to seconds).

    dtype None: data holds the real values, as get_fdata() gives them
    (integers as they are where the image has no scaling; a file's scaled
    integers as float32, or float64 for 32-bit ones); float32 or float64:
    real values of that type; 'stored': a file's scaled integers as they
    are, with their scaling (holds == 'stored'; real_values() gives the
    real values). The NIfTI header's sform and qform with their codes are
    kept for to_nibabel. ValueError for images of fewer than 3 or more than
    5 dimensions and for a singular or non-finite affine."""
    stored, real_type = volume_values.image_request(dtype)
    data, scaling = _stored_and_scaling(image)
    if data.ndim < 3:
        raise ValueError("a NIfTI image of %d dimensions has no three spatial axes" % data.ndim)
    if data.ndim > 5:
        raise ValueError("volumes have at most 5 dimensions")
    order, dim_names, ours = our_axes(affine_of(image), data.shape)
    time = _time_sampling(image.header) if data.ndim > 3 else None
    if scaling is not None and not stored:
        data = volume_values.scaled_values(data, *scaling,
                                           real_type or volume_values.real_dtype(data.dtype))
        scaling = None
    elif real_type is not None:
        data = np.asarray(data, dtype=real_type)
    if scaling is None:
        volume = Volume.from_array(data.transpose(order), affine=ours, dim_names=dim_names,
                                   time=None if time is None else (time.start, time.step))
    else:
        voxel_range, real_range = volume_values.ranges_of_scaling(data.dtype, *scaling)
        plan = volume_values.ValuePlan(np.ascontiguousarray(data.transpose(order)),
                                       voxel_range, real_range)
        samplings = {} if time is None or time.is_default else {0: time}
        volume = Volume(_handle_of(_Prepared(plan, dim_names, ours, samplings), plan),
                        stored=True)
    volume._placement = _placement_of(image, np.argsort(order))
    return volume
