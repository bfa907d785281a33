"""What a volume's values are, decided in this one place for every call:
stored integers or the real values they stand for, the scaling between the
two, and the storage types of volume files with their NumPy counterparts.

The rule: Volume.data holds the real values (what nibabel calls
get_fdata()), integers staying integers where the voxels are their own real
values, unless the caller asked for the stored integers (dtype="stored");
Volume.holds says which. Stored integers map their voxel_range linearly
onto their real_range; identical ranges mean the voxels are the real
values. Values going into a volume or a file keep what they are: integers
stay the integers they are, real values (NaN and infinities among them)
the values they are."""

import numpy as np

from . import _tarvex

# ---- Storage types ---------------------------------------------------------

NC_NAT = 0
NC_BYTE = 1
NC_SHORT = 3
NC_INT = 4
NC_FLOAT = 5
NC_DOUBLE = 6

# Storage type names as the volume programs use them.
STORAGE_NAMES = {
    "byte": NC_BYTE,
    "short": NC_SHORT,
    "int": NC_INT,
    "float": NC_FLOAT,
    "double": NC_DOUBLE,
}
_NAME_OF = {value: key for key, value in STORAGE_NAMES.items()}

# The values each integer storage type holds, by (type, signed).
STORAGE_RANGES = {
    (NC_BYTE, False): (0, 255), (NC_BYTE, True): (-128, 127),
    (NC_SHORT, False): (0, 65535), (NC_SHORT, True): (-32768, 32767),
    (NC_INT, False): (0, 4294967295), (NC_INT, True): (-2147483648, 2147483647),
}

# Integer storage is unsigned by default only for bytes.
_DEFAULT_SIGNED = {NC_BYTE: False, NC_SHORT: True, NC_INT: True,
                   NC_FLOAT: True, NC_DOUBLE: True}


def storage_name(nc_type, is_signed):
    """'unsigned short' and the like, for messages and info output."""
    name = _NAME_OF.get(nc_type, "unknown")
    if nc_type in (NC_FLOAT, NC_DOUBLE):
        return name
    return ("signed " if is_signed else "unsigned ") + name


def storage_of_dtype(dtype):
    """(nc_type, signed) of a NumPy type the volumes store; ValueError
    otherwise."""
    dtype = np.dtype(dtype)
    sizes = {1: NC_BYTE, 2: NC_SHORT, 4: NC_INT}
    if dtype.kind == "f" and dtype.itemsize in (4, 8):
        return (NC_FLOAT if dtype.itemsize == 4 else NC_DOUBLE), True
    if dtype.kind in "iu" and dtype.itemsize in sizes:
        return sizes[dtype.itemsize], dtype.kind == "i"
    raise ValueError("volumes cannot hold values of type %s" % dtype)


def storage_of_name_or_dtype(dtype, signed):
    """(nc_type, signed) for a storage name ('short') or a NumPy type, the
    sign from signed when it is given."""
    if isinstance(dtype, str) and dtype in STORAGE_NAMES:
        nc_type = STORAGE_NAMES[dtype]
        is_signed = _DEFAULT_SIGNED[nc_type]
    else:
        try:
            nc_type, is_signed = storage_of_dtype(dtype)
        except TypeError:
            raise ValueError("unknown storage type %r" % (dtype,)) from None
    if signed is not None:
        is_signed = bool(signed)
    return nc_type, is_signed


# ---- What a volume holds ---------------------------------------------------

REAL = "real"
STORED = "stored"


def is_identity(voxel_range, real_range):
    """Whether voxels of voxel_range are their own real values."""
    return tuple(voxel_range) == tuple(real_range)


def holds(dtype, voxel_range, real_range):
    """REAL when voxels of dtype are the real values (reals, and integers
    whose ranges are the same), else STORED."""
    if np.dtype(dtype).kind == "f" or is_identity(voxel_range, real_range):
        return REAL
    return STORED


def real_dtype(dtype):
    """The type real values of stored integers of dtype take: float32 for
    8 and 16 bits (exact enough), float64 for 32."""
    return np.dtype(np.float64 if np.dtype(dtype).itemsize > 2 else np.float32)


def scaling(voxel_range, real_range):
    """(slope, intercept) taking voxels of voxel_range to real values."""
    (voxel_low, voxel_high), (real_low, real_high) = voxel_range, real_range
    if voxel_high == voxel_low:
        return 0.0, float(real_low)
    slope = (real_high - real_low) / (voxel_high - voxel_low)
    return float(slope), float(real_low - voxel_low * slope)


def ranges_of_scaling(dtype, slope, intercept):
    """(voxel_range, real_range) of integers of dtype scaled by slope and
    intercept: the type's whole range and what it maps onto."""
    limits = np.iinfo(dtype)
    voxel_range = (float(limits.min), float(limits.max))
    return voxel_range, tuple(v * slope + intercept for v in voxel_range)


def scaled_values(stored, slope, intercept, dtype=np.float64):
    """stored * slope + intercept, worked out in float64 (as nibabel's
    get_fdata does) and given as dtype."""
    values = np.multiply(stored, slope, dtype=np.float64)
    values += intercept
    return values.astype(dtype, copy=False)


def real_array(stored, voxel_range, real_range, dtype=np.float64):
    """The real values of stored integers, as dtype."""
    if is_identity(voxel_range, real_range):
        return stored.astype(dtype)
    return scaled_values(stored, *scaling(voxel_range, real_range), dtype)


def settled(handle, facts, stored):
    """The library volume Volume.data views under the rule: handle itself,
    or, when it holds scaled integers and real values are wanted, a new one
    of their real values. facts is handle's (dtype, voxel_range,
    real_range)."""
    dtype, voxel_range, real_range = facts
    if stored or holds(dtype, voxel_range, real_range) == REAL:
        return handle
    return _tarvex.real_volume(handle, real_dtype(dtype) == np.float64)


def read_request(dtype):
    """What load_volume's dtype asks of the volume input: (nc_type, signed,
    stored). None: real values as float32; float32 or float64: real values
    of that type; 'stored': the file's stored type and values; an integer
    type: the values rescaled to that type's whole range, as stored
    integers. ValueError for anything else."""
    if dtype is None:
        return NC_FLOAT, True, False
    if isinstance(dtype, str) and dtype == "stored":
        return NC_NAT, False, True
    try:
        nc_type, is_signed = storage_of_dtype(dtype)
    except (TypeError, ValueError):
        raise ValueError("unknown dtype %r: give None, 'stored', or a NumPy integer or "
                         "float type" % (dtype,)) from None
    return nc_type, is_signed, nc_type not in (NC_FLOAT, NC_DOUBLE)


def image_request(dtype):
    """What from_nibabel's dtype asks: (stored, real type). None: real
    values, integers as they are where unscaled, else as real_dtype says
    (real type None); float32 or float64: real values of that type;
    'stored': the image's stored integers with their scaling."""
    if isinstance(dtype, str) and dtype == "stored":
        return True, None
    if dtype is None:
        return False, None
    try:
        wanted = np.dtype(dtype)
    except TypeError:
        wanted = None
    if wanted is None or wanted.kind != "f" or wanted.itemsize not in (4, 8):
        raise ValueError("dtype must be None, 'stored', float32 or float64, not %r" % (dtype,))
    return False, wanted


def dtype_of_storage(nc_type, is_signed):
    """The NumPy type of a storage type (nc_type, signed)."""
    if nc_type in (NC_FLOAT, NC_DOUBLE):
        return np.dtype(np.float32 if nc_type == NC_FLOAT else np.float64)
    size = {NC_BYTE: 1, NC_SHORT: 2, NC_INT: 4}[nc_type]
    return np.dtype(("i%d" if is_signed else "u%d") % size)


def _holds_as_integer(dtype, value):
    limits = np.iinfo(dtype)
    return float(value).is_integer() and limits.min <= value <= limits.max


def resample_request(dtype, facts, source_stored, fill):
    """What resample asks of the library: (nc_type, signed, stored). dtype
    given (a type as save_volume takes it): that type, integers as stored
    integers scaled to the values. None: a source holding stored integers
    (source_stored) gives them in its type and mapping; any other gives
    real values, in the source's type where that keeps them exact (reals,
    and integers that are their own values when fill is one of their type
    too), else as floats (real_dtype). facts: the source's (dtype,
    voxel_range, real_range)."""
    if dtype is not None:
        nc_type, is_signed = storage_of_name_or_dtype(dtype, None)
        return nc_type, is_signed, nc_type not in (NC_FLOAT, NC_DOUBLE)
    source_dtype, voxel_range, real_range = facts
    source_dtype = np.dtype(source_dtype)
    if source_stored or source_dtype.kind == "f":
        return NC_NAT, False, source_stored
    if is_identity(voxel_range, real_range) and _holds_as_integer(source_dtype, fill):
        return NC_NAT, False, False
    return storage_of_dtype(real_dtype(source_dtype)) + (False,)


# ---- Values going into a volume or a file ----------------------------------

class ValuePlan:
    """An array as the extension takes it: its voxel_range mapped onto
    real_range in memory, and, for a file, the stored type (nc_type,
    signed), the file's voxel range (None: the whole range of the stored
    type) and real range (None: real_range). all_finite: whether every value
    is finite (None when not known)."""

    def __init__(self, array, voxel_range, real_range, file_voxel_range=None,
                 file_real_range=None, all_finite=None):
        self.array = array
        self.voxel_range, self.real_range = voxel_range, real_range
        self.file_voxel_range, self.file_real_range = file_voxel_range, file_real_range
        self.all_finite = all_finite
        self.nc_type, self.signed = NC_NAT, False

    @property
    def stored(self):
        """Whether the voxels are stored integers rather than real values."""
        return holds(self.array.dtype, self.voxel_range, self.real_range) == STORED


def _widened(low, high):
    """A range of two different integers holding [low, high], widened
    towards zero, so it fits every type that holds the values."""
    return (low, high) if low < high else (low - 1, low) if low > 0 else (low, low + 1)


def _range_of(array):
    """((low, high) of the finite values or None, all finite), one pass."""
    return _tarvex.value_range(array)


def _first_not_finite(array):
    return tuple(int(i) for i in np.unravel_index(np.argmax(~np.isfinite(array)),
                                                   array.shape))


def _is_integral_range(values):
    return all(float(v).is_integer() for v in values)


def identity(array):
    """The plan of an integer array whose voxels are its real values."""
    (low, high), _ = _range_of(array)
    low, high = _widened(int(low), int(high))
    return ValuePlan(array, (low, high), (low, high), all_finite=True)


def real_values(array):
    """The plan of a real array: voxels are real values; the ranges are
    those of its finite values ((0, 1) when there are none), widened
    upwards when they are all the same value (a range of one value maps no
    voxel onto it)."""
    bounds, all_finite = _range_of(array)
    low, high = (0.0, 1.0) if bounds is None else bounds
    if low == high:
        high = low + 1.0 if np.isfinite(low + 1.0) and low + 1.0 != low else np.nextafter(low, np.inf)
    return ValuePlan(array, (low, high), (low, high), all_finite=all_finite)


def plan_of_array(array):
    """The plan of a plain array as from_array and save_volume take it:
    integers as they are (bool as uint8, 64-bit ones as int32 when their
    values fit, else as float64), reals as real values, in the machine's
    byte order and C order. ValueError for arrays volumes cannot hold."""
    array = np.asarray(array)
    if array.dtype.kind == "b":
        array = array.view(np.uint8)
    if array.dtype.kind not in "iuf":
        raise ValueError("volumes hold real or integer values, not %s" % array.dtype)
    if not 1 <= array.ndim <= 5:
        raise ValueError("a volume has 1 to 5 dimensions, the array %d" % array.ndim)
    if array.size == 0:
        raise ValueError("the array is empty")
    array = np.ascontiguousarray(array, dtype=array.dtype.newbyteorder("="))
    try:
        storage_of_dtype(array.dtype)
    except ValueError:
        fits = False
        if array.dtype.kind in "iu":
            (low, high), _ = _range_of(array)
            fits = -2**31 <= low and high < 2**31
        array = array.astype(np.int32 if fits else np.float64)
    if array.dtype.kind in "iu":
        return identity(array)
    return real_values(array)


def plan_of_volume(volume):
    """The plan of a Volume's data: real values, or its stored integers with
    their scaling."""
    data = np.ascontiguousarray(volume.data)
    if data.dtype.kind == "f":
        return real_values(data)
    return ValuePlan(data, tuple(volume.voxel_range), tuple(volume.real_range),
                     all_finite=True)


def _default_storage(plan):
    """save_volume's dtype None: the array's own type for integers, signed
    short for real values."""
    if plan.array.dtype.kind in "iu":
        return storage_of_dtype(plan.array.dtype)
    return storage_of_name_or_dtype("short", None)


def plan_for_saving(plan, dtype=None, signed=None, real_range=None):
    """The plan of writing plan's array as save_volume's dtype and signed
    ask (see save_volume), scaled to real_range when given (checked here).
    An integer plan whose voxels fit the stored type (and real_range, given
    as two integers of that type, then bounds the voxels) is stored as it
    is; any other is stored through its real values. Integer storage
    refuses NaN and infinities, naming the first."""
    if dtype is None and signed is None:
        nc_type, is_signed = _default_storage(plan)
    else:
        nc_type, is_signed = storage_of_name_or_dtype("short" if dtype is None else dtype,
                                                      signed)
    if real_range is not None:
        real_range = tuple(float(value) for value in real_range)
        if len(real_range) != 2 or not all(np.isfinite(real_range)):
            raise ValueError("real_range must be two finite numbers")
        if real_range[0] >= real_range[1]:
            raise ValueError("real_range must be (minimum, maximum) with minimum below maximum")
    saved = _stored_plan(plan, nc_type, is_signed, real_range)
    saved.nc_type, saved.signed = nc_type, is_signed
    return saved


def _stored_plan(plan, nc_type, is_signed, real_range):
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
        if fits and not plan.stored:
            # Real values beyond the range are clipped to it, as reals are.
            (voxel_low, voxel_high), _ = _range_of(array)
            if voxel_low < real_range[0] or voxel_high > real_range[1]:
                array = np.clip(array, int(real_range[0]), int(real_range[1]))
            return ValuePlan(array, real_range, real_range, real_range, real_range)
        array = real_array(array, plan.voxel_range, plan.real_range)
    elif not (plan.all_finite if plan.all_finite is not None else _range_of(array)[1]):
        raise ValueError("integer storage cannot hold NaN or infinity; the first is at %s"
                         % (_first_not_finite(array),))
    values = real_values(array)
    return ValuePlan(array, values.voxel_range, values.real_range, None, real_range)
