"""Passing volumes to and from nibabel's NIfTI-1 images: nibabel's arrays
have the world's x, y, z axes first, ours the file's dimension order
(zspace, yspace, xspace usually); the affine follows the axes either way."""

import numpy as np

from ._volumes import SPATIAL_NAMES, Volume


def _nibabel():
    try:
        import nibabel
    except ImportError:
        raise ImportError("to_nibabel and from_nibabel need nibabel "
                          "(Debian package python3-nibabel)") from None
    return nibabel


def to_nibabel(volume):
    """A nibabel Nifti1Image of the volume: array axes x, y, z (then any
    other dimensions), viewing the volume's voxels without a copy."""
    nibabel = _nibabel()
    spatial = list(volume.spatial_axes)
    if any(axis < 0 for axis in spatial):
        raise ValueError("a NIfTI image needs a volume with xspace, yspace and zspace")
    others = [d for d in range(volume.ndim) if d not in spatial]
    order = spatial + others
    affine = np.eye(4)
    affine[:3, :3] = volume.affine[:3, spatial]
    affine[:3, 3] = volume.affine[:3, volume.ndim]
    image = nibabel.Nifti1Image(volume.data.transpose(order), affine)
    image.header.set_xyzt_units("mm")
    return image


def from_nibabel(image):
    """A Volume of a nibabel spatial image: its dimensions named by the
    world axis each array axis runs closest to, in zspace, yspace, xspace
    order, the real values of its data and its affine."""
    data = np.asanyarray(image.dataobj)
    if data.ndim < 3:
        raise ValueError("a NIfTI image of %d dimensions has no three spatial axes" % data.ndim)
    affine = np.asarray(image.affine, dtype=float)
    # The world axis of each of the three spatial array axes.
    closest = [int(np.argmax(np.abs(affine[:3, j]))) for j in range(3)]
    if sorted(closest) != [0, 1, 2]:
        closest = [0, 1, 2]
    names = [SPATIAL_NAMES[c] for c in closest]
    extra = ["time", "vector_dimension"][:data.ndim - 3]
    if data.ndim > 5:
        raise ValueError("volumes have at most 5 dimensions")
    # Slowest first: the extra dimensions, then z, y, x.
    order = list(range(3, data.ndim)) + sorted(range(3), key=lambda j: -closest[j])
    dim_names = [extra[d - 3] if d >= 3 else names[d] for d in order]
    ours = np.zeros((4, data.ndim + 1))
    for column, d in enumerate(order):
        if d < 3:
            ours[:3, column] = affine[:3, d]
    ours[:3, data.ndim] = affine[:3, 3]
    ours[3, data.ndim] = 1.0
    return Volume.from_array(data.transpose(order), affine=ours, dim_names=dim_names)
