"""Resampling: a volume carried through a transform onto another grid, with
the library's own interpolation (the values Volume.evaluate gives at the
carried-back points), shared among the machine's cores."""

import os

import numpy as np

from . import _tarvex
from . import _volume_values as volume_values
from ._dimensions import spans
from ._transforms import Transform, read_transform
from ._volumes import Volume

# Interpolation orders and the library's degrees of continuity for them.
_DEGREES = {0: -1, 1: 0, 2: 1, 3: 2}


def _is_path(value):
    return isinstance(value, (str, bytes, os.PathLike))


def _transform_of(transform):
    if transform is None or isinstance(transform, Transform):
        return transform
    if _is_path(transform):
        return read_transform(transform)
    return Transform.from_matrix(transform)


def _grid_of_affine(affine, shape):
    """sizes, steps, starts and direction cosines in x, y, z order of the
    grid whose voxel (i0, i1, i2) of array axes zspace, yspace, xspace lies
    at affine @ (i0, i1, i2, 1)."""
    affine = np.asarray(affine, dtype=float)
    if affine.shape != (4, 4) or not np.all(np.isfinite(affine)):
        raise ValueError("affine must be a 4 by 4 matrix of finite numbers")
    if not np.allclose(affine[3], [0, 0, 0, 1]):
        raise ValueError("the last row of the affine must be 0 0 0 1")
    shape = tuple(int(n) for n in shape)
    if len(shape) != 3 or min(shape) < 1:
        raise ValueError("shape must be three sizes of 1 or more, not %s" % (shape,))
    columns = affine[:3, [2, 1, 0]]  # the x, y and z axes
    if not spans(columns):
        raise ValueError("the affine is singular")
    steps = np.linalg.norm(columns, axis=0)
    cosines = (columns / steps).T
    starts = np.linalg.solve(cosines.T, affine[:3, 3])
    sizes = (shape[2], shape[1], shape[0])
    return (sizes, tuple(steps), tuple(starts), tuple(tuple(row) for row in cosines))


def _grid_of_image(image):
    """The grid of a nibabel image's three spatial axes, in the order
    from_nibabel gives them."""
    from ._nibabel import affine_of, our_axes
    shape = tuple(image.shape[:3])
    order, _, ours = our_axes(affine_of(image), shape)
    return _grid_of_affine(ours, tuple(shape[d] for d in order))


def resample(volume_or_path, transform=None, like=None, affine=None, shape=None, order=1,
             fill=0.0, invert=False, dtype=None, threads=None):
    """The volume (a Volume or a volume file, read whole with every
    dimension) carried through transform onto a grid, as a new Volume.

    transform maps the volume's world onto the target world (as fit_transform
    and transform files give it): a Transform, a 4 by 4 matrix, a transform
    file, or None for none; each target point goes back through its inverse,
    or through the transform itself with invert=True (a transform from
    target to source).

    The grid is like's: a Volume, a volume file, an open_volume proxy or a
    nibabel image (its sizes, steps, starts and direction cosines; a nibabel
    image's axes come in the order from_nibabel gives them). Or it is
    affine with shape: affine maps array indices in this package's order,
    (zspace, yspace, xspace) = (i0, i1, i2), to world millimetres, the
    reverse of nibabel's (i, j, k) = (x, y, z) order, so a nibabel affine
    and shape convert as affine=img.affine[:, [2, 1, 0, 3]],
    shape=img.shape[2::-1]. Without either, the volume's own grid.

    order: 0 nearest voxel, 1 linear, 2 quadratic, 3 cubic (the library's
    interpolation, as Volume.evaluate). Points outside the volume take fill
    (NaN only for real types). dtype None: the result holds what the
    volume holds (Volume.holds; a file: real values): stored integers in
    their type and mapping, or real values, in the volume's type where that
    keeps them exact (reals, and integers that are their own values when
    fill is a whole number of their type), else as float32 (float64 for
    32-bit integers). Another dtype (a type as save_volume takes) gives that
    type, integers as stored integers scaled to the values. Time and vector
    dimensions are carried through, each frame resampled alike. threads:
    None for every core. The interpreter lock is released while it runs."""
    if order not in _DEGREES:
        raise ValueError("order must be 0, 1, 2 or 3, not %r" % (order,))
    if like is not None and (affine is not None or shape is not None):
        raise ValueError("give the grid as like or as affine and shape, not both")
    if (affine is None) != (shape is None):
        raise ValueError("affine and shape go together")
    if threads is None:
        threads = 0
    elif not isinstance(threads, (int, np.integer)) or threads < 1:
        raise ValueError("threads must be a whole number of 1 or more")
    try:
        fill = float(fill)
    except (TypeError, ValueError):
        raise ValueError("fill must be a number, not %r" % (fill,)) from None

    source, source_path = None, None
    if isinstance(volume_or_path, Volume):
        source = volume_or_path._handle
    elif _is_path(volume_or_path):
        source_path = os.fspath(volume_or_path)
    else:
        raise ValueError("resample takes a Volume or a volume file, not %s"
                         % type(volume_or_path).__name__)
    if source is not None:
        facts = (volume_or_path.dtype, volume_or_path.voxel_range, volume_or_path.real_range)
        source_stored = volume_or_path.holds == volume_values.STORED
    else:
        info = _tarvex.volume_info(source_path)
        facts = (volume_values.dtype_of_storage(info["nc_type"], info["signed"]),
                 info["voxel_range"], info["real_range"])
        source_stored = False
    nc_type, is_signed, stored = volume_values.resample_request(dtype, facts, source_stored,
                                                                fill)
    like_handle, like_path, grid = None, None, None
    from ._nibabel import is_image
    if isinstance(like, Volume):
        like_handle = like._handle
    elif is_image(like):
        grid = _grid_of_image(like)
    elif like is not None and hasattr(like, "path") and hasattr(like, "affine"):
        like_path = like.path  # a VolumeProxy
    elif like is not None and _is_path(like):
        like_path = os.fspath(like)
    elif like is not None:
        raise ValueError("like must be a Volume, a volume file or a nibabel image, not %s"
                         % type(like).__name__)
    if affine is not None:
        grid = _grid_of_affine(affine, shape)

    transform = _transform_of(transform)
    handle = _tarvex.resample(source, source_path, None if transform is None else transform._handle,
                              bool(invert), like_handle, like_path, grid, _DEGREES[order], fill,
                              nc_type, is_signed, int(threads))
    return Volume(handle, stored=stored)
