"""Dimension names, affines and the sampling of non-spatial dimensions of
volumes made from arrays."""

import numbers

import numpy as np

SPATIAL_NAMES = ("xspace", "yspace", "zspace")
# The non-spatial dimensions volume files know.
OTHER_NAMES = ("time", "vector_dimension", "tfrequency", "xfrequency", "yfrequency",
               "zfrequency")

# Names of the dimensions of an array saved without any, slowest first.
DEFAULT_NAMES = {
    1: ("xspace",),
    2: ("yspace", "xspace"),
    3: ("zspace", "yspace", "xspace"),
    4: ("time", "zspace", "yspace", "xspace"),
}


def checked_dim_names(dim_names, n, other_dims=()):
    """The names of an n-D array's dimensions, slowest first: dim_names, or
    the defaults. Every name is a spatial one, a non-spatial one the files
    know, or one of other_dims; an array of 3 or more dimensions has all
    three spatial ones."""
    if dim_names is None:
        if n not in DEFAULT_NAMES:
            raise ValueError("a %d-D array needs dim_names" % n)
        return DEFAULT_NAMES[n]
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
    if isinstance(other_dims, str):
        other_dims = (other_dims,)
    own = tuple(other_dims)
    unknown = [name for name in names if name not in SPATIAL_NAMES + OTHER_NAMES + own]
    if unknown:
        raise ValueError("unknown dimension name%s %s: the names known are %s; name a "
                         "non-spatial dimension of your own in other_dims"
                         % ("s" if len(unknown) > 1 else "", ", ".join(map(repr, unknown)),
                            ", ".join(SPATIAL_NAMES + OTHER_NAMES)))
    missing = [name for name in SPATIAL_NAMES if name not in names]
    if n >= 3 and missing:
        raise ValueError("a %d-D volume needs the spatial dimensions xspace, yspace and "
                         "zspace; %s lacks %s" % (n, names, ", ".join(missing)))
    return names


def default_affine(dim_names):
    n = len(dim_names)
    affine = np.zeros((4, n + 1))
    for d, name in enumerate(dim_names):
        if name in SPATIAL_NAMES:
            affine[SPATIAL_NAMES.index(name), d] = 1.0
    affine[3, n] = 1.0
    return affine


def checked_affine(affine, dim_names):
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
    if spatial and not spans(affine[:3, spatial]):
        raise ValueError("the affine is singular")
    return np.ascontiguousarray(affine)


def spans(columns):
    """Whether the finite columns of a 3 by k matrix (k up to 3) point in k
    independent directions: none of length 0, and their unit vectors
    spanning a volume (area, for two) above 1e-9."""
    columns = np.asarray(columns, dtype=float)
    lengths = np.linalg.norm(columns, axis=0)
    if not np.all(lengths > 0):
        return False
    units = columns / lengths
    return float(np.linalg.det(units.T @ units)) > 1e-18


class Sampling:
    """Where the samples of a non-spatial dimension lie: start and step, and
    for an irregular time axis the position (and width) of every sample."""

    def __init__(self, start=0.0, step=1.0, positions=None, widths=None):
        self.start, self.step = float(start), float(step)
        self.positions, self.widths = positions, widths

    @property
    def is_default(self):
        return (self.start, self.step) == (0.0, 1.0) and self.positions is None


def time_sampling(time, size):
    """The Sampling of a time axis of size samples from save_volume's time
    argument: (start, step) in seconds, or a NumPy array of one position per
    sample (an irregular axis)."""
    if isinstance(time, np.ndarray):
        positions = np.asarray(time, dtype=np.float64)
        if positions.shape != (size,):
            raise ValueError("time holds one position per sample: %d, not %s"
                             % (size, positions.shape))
        if not np.all(np.isfinite(positions)):
            raise ValueError("time positions must be finite")
        step = float(np.mean(np.diff(positions))) if size > 1 else 1.0
        return Sampling(positions[0], step, positions)
    try:
        start, step = time
    except (TypeError, ValueError):
        raise ValueError("time is (start, step) in seconds, or a NumPy array of one "
                         "position per sample") from None
    if not (isinstance(start, numbers.Real) and isinstance(step, numbers.Real)
            and np.isfinite(start) and np.isfinite(step)):
        raise ValueError("time is (start, step): two finite numbers")
    return Sampling(start, step)
