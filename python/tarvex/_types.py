"""Storage types of volume files and their NumPy counterparts."""

import numpy as np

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
