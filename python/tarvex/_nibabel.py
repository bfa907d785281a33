"""Passing volumes to and from nibabel's NIfTI-1 images: nibabel's arrays
have the world's x, y, z axes first, ours the file's dimension order
(zspace, yspace, xspace usually); the affine follows the axes either way.
The time axis (seconds) maps to NIfTI's fourth axis, pixdim[4] and toffset;
integer voxels keep their scaling as scl_slope and scl_inter."""

import warnings

import numpy as np

from . import _volume_values as volume_values
from ._dimensions import SPATIAL_NAMES, Sampling
from ._volumes import Volume, _handle_of, _Prepared

# Seconds in one of NIfTI's time units.
_SECONDS = {"sec": 1.0, "msec": 1e-3, "usec": 1e-6}


def _nibabel():
    try:
        import nibabel
    except ImportError:
        raise ImportError("to_nibabel and from_nibabel need nibabel "
                          "(Debian package python3-nibabel)") from None
    return nibabel


def to_nibabel(volume):
    """A nibabel Nifti1Image of the volume: array axes x, y, z, then time
    and any other dimensions, viewing the volume's voxels without a copy.

    Integer voxels that map onto other real values (volume.voxel_range onto
    volume.real_range) go as they are, their scaling as scl_slope and
    scl_inter (the volume input maps a file's per-slice ranges onto one
    scaling, so one slope and intercept always hold it): nibabel applies
    them when it saves the image and loads it back (get_fdata); nibabel
    does not apply a header's scaling to an array in memory, so there
    volume.real_values() gives the real values. The time axis gives
    pixdim[4] (its step) and toffset (its start), in seconds; NIfTI holds
    only a regular time axis, so an irregular one is written as its first
    position and mean step, with a warning."""
    nibabel = _nibabel()
    spatial = list(volume.spatial_axes)
    if any(axis < 0 for axis in spatial):
        raise ValueError("a NIfTI image needs a volume with xspace, yspace and zspace")
    others = sorted((d for d in range(volume.ndim) if d not in spatial),
                    key=lambda d: volume.dim_names[d] != "time")
    order = spatial + others
    affine = np.eye(4)
    affine[:3, :3] = volume.affine[:3, spatial]
    affine[:3, 3] = volume.affine[:3, volume.ndim]
    image = nibabel.Nifti1Image(volume.data.transpose(order), affine)
    header = image.header
    header.set_xyzt_units("mm", "sec")
    if volume.time is not None:
        t = volume.dim_names.index("time")
        start, step = volume.time
        if t in volume._irregular:
            points = volume.time_points
            start = float(points[0])
            step = float((points[-1] - points[0]) / (len(points) - 1)) if len(points) > 1 else 1.0
            warnings.warn("NIfTI holds only a regular time axis: the irregular one is written "
                          "as its start %g and mean step %g" % (start, step), stacklevel=3)
        zooms = list(header.get_zooms())
        zooms[3] = step
        header.set_zooms(zooms)
        header["toffset"] = start
    if volume.dtype.kind in "iu" and volume.voxel_range != volume.real_range:
        (voxel_low, voxel_high), (real_low, real_high) = volume.voxel_range, volume.real_range
        slope = (real_high - real_low) / (voxel_high - voxel_low)
        header.set_slope_inter(slope, real_low - voxel_low * slope)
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


def from_nibabel(image):
    """A Volume of a nibabel spatial image: its dimensions named by the
    world axis each array axis runs closest to, in zspace, yspace, xspace
    order (a fourth axis is time, a fifth vector_dimension), its affine, and
    its time axis from pixdim[4] and toffset (converted to seconds). A file's
    integers scaled by scl_slope and scl_inter stay its integers, with that
    scaling (see Volume.real_values); other data keeps its values and type
    (integers stay integers)."""
    data, scaling = _stored_and_scaling(image)
    if data.ndim < 3:
        raise ValueError("a NIfTI image of %d dimensions has no three spatial axes" % data.ndim)
    if data.ndim > 5:
        raise ValueError("volumes have at most 5 dimensions")
    affine = np.asarray(image.affine, dtype=float)
    # The world axis of each of the three spatial array axes.
    closest = [int(np.argmax(np.abs(affine[:3, j]))) for j in range(3)]
    if sorted(closest) != [0, 1, 2]:
        closest = [0, 1, 2]
    names = [SPATIAL_NAMES[c] for c in closest]
    extra = ["time", "vector_dimension"][:data.ndim - 3]
    # Slowest first: the extra dimensions, then z, y, x.
    order = list(range(3, data.ndim)) + sorted(range(3), key=lambda j: -closest[j])
    dim_names = [extra[d - 3] if d >= 3 else names[d] for d in order]
    ours = np.zeros((4, data.ndim + 1))
    for column, d in enumerate(order):
        if d < 3:
            ours[:3, column] = affine[:3, d]
    ours[:3, data.ndim] = affine[:3, 3]
    ours[3, data.ndim] = 1.0
    time = None
    if data.ndim > 3:
        time = _time_sampling(image.header)
    if scaling is None:
        return Volume.from_array(data.transpose(order), affine=ours, dim_names=dim_names,
                                 time=None if time is None else (time.start, time.step))
    # The stored type's whole range, mapped by the scaling.
    slope, inter = scaling
    limits = np.iinfo(data.dtype)
    voxel_range = (float(limits.min), float(limits.max))
    plan = volume_values.ValuePlan(np.ascontiguousarray(data.transpose(order)), voxel_range,
                                   (voxel_range[0] * slope + inter,
                                    voxel_range[1] * slope + inter))
    samplings = {} if time is None or time.is_default else {0: time}
    return Volume(_handle_of(_Prepared(plan, tuple(dim_names), ours, samplings), plan))
