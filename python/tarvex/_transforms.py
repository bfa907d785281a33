"""Transforms: transform files, the tag-based fit and applying a transform
to an (n, 3) array of points."""

import os

import numpy as np

from . import _tarvex

# Fit kinds and the library's numbers for them.
FIT_KINDS = {"rigid": 0, "similarity": 1, "affine": 4, "tps": 5}


class Transform:
    """A spatial transform: kind ('linear', 'thin_plate_spline', ...),
    matrix (4 by 4, for linear transforms; points are column vectors), and
    apply to (n, 3) points."""

    def __init__(self, handle):
        self._handle = handle

    @classmethod
    def from_matrix(cls, matrix):
        """A linear transform of a 4 by 4 matrix (last row 0 0 0 1)."""
        matrix = np.asarray(matrix, dtype=float)
        if matrix.shape != (4, 4):
            raise ValueError("a linear transform is a 4 by 4 matrix")
        if not np.all(np.isfinite(matrix)):
            raise ValueError("the matrix holds values that are not finite")
        if not np.allclose(matrix[3], [0, 0, 0, 1]):
            raise ValueError("the last row of the matrix must be 0 0 0 1")
        return cls(_tarvex.linear_transform(matrix))

    @property
    def kind(self):
        return self._handle.kind

    @property
    def matrix(self):
        return self._handle.matrix()

    def apply(self, points, inverse=False):
        """The (n, 3) points mapped by the transform (or by its inverse)."""
        return self._handle.apply(points, bool(inverse))

    __call__ = apply

    def __repr__(self):
        return "<tarvex.Transform %s>" % self.kind


def apply_transform(transform, points, inverse=False):
    """transform applied to an (n, 3) array of points."""
    return transform.apply(points, inverse)


def read_transform(path):
    """The transform of a transform file (default suffix 'xfm'). A file that
    cannot be opened raises FileNotFoundError, IsADirectoryError or
    PermissionError; one the reader refuses, ValueError with its lines."""
    return Transform(_tarvex.read_transform(os.fspath(path)))


def _output_name(path):
    return path if os.path.splitext(path)[1] else path + ".xfm"


def write_transform(path, transform, comments=None):
    """Writes a linear or thin-plate-spline transform (or a 4 by 4 matrix)
    to a transform file. A refused matrix raises ValueError; a file that
    cannot be created, the OSError of why; nothing is left behind when
    writing fails."""
    if not isinstance(transform, Transform):
        transform = Transform.from_matrix(transform)
    path = os.fspath(path)
    try:
        _tarvex.write_transform(path, transform._handle, comments)
    except OSError:
        if os.path.isfile(_output_name(path)):
            os.remove(_output_name(path))
        raise


def fit_transform(src, dst=None, kind="rigid"):
    """The transform mapping the points src onto dst ((n, 3) each, or the
    two volumes of a TagPoints given as src): 'rigid' (rotation and
    translation), 'similarity' (with one scale), 'affine' or 'tps' (a
    thin-plate spline through every point)."""
    if kind not in FIT_KINDS:
        raise ValueError("kind must be one of %s" % ", ".join(FIT_KINDS))
    if dst is None and hasattr(src, "points2"):
        src, dst = src.points, src.points2
    return Transform(_tarvex.fit_transform(src, dst, FIT_KINDS[kind]))
