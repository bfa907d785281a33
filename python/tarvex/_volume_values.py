"""How an array's values go into a volume and its file: which ranges map
voxels onto real values, so that integers stay the integers they are and
real values (NaN and infinities among them) stay what they are."""

import numpy as np

from ._types import NC_DOUBLE, NC_FLOAT, STORAGE_RANGES


class ValuePlan:
    """An array as the extension takes it: its voxel_range mapped onto
    real_range in memory, and the file's voxel range (None: the whole range
    of the stored type) and real range (None: real_range)."""

    def __init__(self, array, voxel_range, real_range, file_voxel_range=None,
                 file_real_range=None):
        self.array = array
        self.voxel_range, self.real_range = voxel_range, real_range
        self.file_voxel_range, self.file_real_range = file_voxel_range, file_real_range


def _widened(low, high):
    """A range of two different integers holding [low, high], widened
    towards zero, so it fits every type that holds the values."""
    return (low, high) if low < high else (low - 1, low) if low > 0 else (low, low + 1)


def _finite_range(array):
    """The lowest and highest finite value of a real array, (0, 1) when it
    has none; a copy is made only when some value is not finite."""
    low, high = np.min(array), np.max(array)
    if np.isfinite(low) and np.isfinite(high):
        return float(low), float(high)
    finite = array[np.isfinite(array)]
    if finite.size == 0:
        return 0.0, 1.0
    return float(np.min(finite)), float(np.max(finite))


def _first_not_finite(array):
    return tuple(int(i) for i in np.unravel_index(np.argmax(~np.isfinite(array)),
                                                   array.shape))


def _is_integral_range(values):
    return all(float(v).is_integer() for v in values)


def identity(array):
    """The plan of an integer array whose voxels are its real values."""
    low, high = _widened(int(np.min(array)), int(np.max(array)))
    return ValuePlan(array, (low, high), (low, high))


def real_values(array):
    """The plan of a real array: voxels are real values; the ranges are
    those of its finite values, widened upwards by one when they are all
    the same value (a range of one value maps no voxel onto it)."""
    low, high = _finite_range(array)
    if low == high:
        high = low + 1.0 if np.isfinite(low + 1.0) and low + 1.0 != low else np.nextafter(low, np.inf)
    return ValuePlan(array, (low, high), (low, high))


def plan_for_storage(plan, nc_type, is_signed, real_range=None):
    """The plan of writing plan's array as nc_type (signed or not), scaled
    to real_range when given. An integer plan whose voxels fit the stored
    type (and real_range, given as two integers of that type, then bounds
    the voxels) is stored as it is; any other is stored through its real
    values. Integer storage refuses NaN and infinities, naming the first."""
    array = plan.array
    if nc_type in (NC_FLOAT, NC_DOUBLE):
        return ValuePlan(array, plan.voxel_range, plan.real_range, None, real_range)
    low, high = STORAGE_RANGES[(nc_type, bool(is_signed))]
    if array.dtype.kind in "iu":
        voxels = plan.voxel_range if real_range is None else real_range
        fits = _is_integral_range(voxels) and low <= voxels[0] and voxels[1] <= high
        if fits and real_range is None:
            return ValuePlan(array, plan.voxel_range, plan.real_range, plan.voxel_range,
                             plan.real_range)
        if fits and plan.voxel_range == plan.real_range:
            # Real values beyond the range are clipped to it, as reals are.
            if np.min(array) < real_range[0] or np.max(array) > real_range[1]:
                array = np.clip(array, int(real_range[0]), int(real_range[1]))
            return ValuePlan(array, real_range, real_range, real_range, real_range)
        array = _real_array(plan)
    elif not np.all(np.isfinite([np.min(array), np.max(array)])):
        raise ValueError("integer storage cannot hold NaN or infinity; the first is at %s"
                         % (_first_not_finite(array),))
    values = real_values(array)
    return ValuePlan(array, values.voxel_range, values.real_range, None, real_range)


def _real_array(plan):
    """The real values of an integer plan, as float64."""
    (voxel_low, voxel_high), (real_low, real_high) = plan.voxel_range, plan.real_range
    if plan.voxel_range == plan.real_range:
        return plan.array.astype(np.float64)
    scale = (real_high - real_low) / (voxel_high - voxel_low)
    return (plan.array - voxel_low) * scale + real_low
