"""Tag point files: corresponding points in one or two volumes with their
weights, ids and labels."""

import os

import numpy as np

from . import _tarvex


class TagPoints:
    """The tags of a file: points (n, 3), points2 (n, 3) or None, weights,
    structure_ids and patient_ids (n,), labels (n strings or None for a tag
    without one)."""

    def __init__(self, points, points2=None, weights=None, structure_ids=None,
                 patient_ids=None, labels=None):
        self.points = np.asarray(points, dtype=np.float64)
        n = len(self.points)
        self.points2 = None if points2 is None else np.asarray(points2, dtype=np.float64)
        self.weights = np.zeros(n) if weights is None else np.asarray(weights, float)
        self.structure_ids = (np.full(n, -1, np.int32) if structure_ids is None
                              else np.asarray(structure_ids, np.int32))
        self.patient_ids = (np.full(n, -1, np.int32) if patient_ids is None
                            else np.asarray(patient_ids, np.int32))
        self.labels = [None] * n if labels is None else list(labels)

    def __len__(self):
        return len(self.points)

    def __repr__(self):
        return "<tarvex.TagPoints %d tags, %d volume%s>" % (
            len(self), 1 if self.points2 is None else 2, "" if self.points2 is None else "s")


def read_tags(path):
    """The tags of a tag point file (default suffix 'tag'). A file that
    cannot be opened raises FileNotFoundError, IsADirectoryError or
    PermissionError; one the reader refuses, ValueError with its lines."""
    record = _tarvex.read_tags(os.fspath(path))
    return TagPoints(record["points"], record["points2"], record["weights"],
                     record["structure_ids"], record["patient_ids"], record["labels"])


def _column(values, n, dtype, what):
    array = np.ascontiguousarray(values, dtype=dtype).ravel()
    if len(array) != n:
        raise ValueError("%s needs one value per tag (%d), not %d" % (what, n, len(array)))
    return array


def _tag_rows(values, what):
    array = np.ascontiguousarray(values, dtype=np.float64)
    if array.ndim != 2 or array.shape[1] != 3:
        raise ValueError("%s must have shape (n, 3)" % what)
    if not np.all(np.isfinite(array)):
        raise ValueError("%s hold values that are not finite" % what)
    return array


def write_tags(path, points, points2=None, weights=None, structure_ids=None, patient_ids=None,
               labels=None, comments=None):
    """Writes a tag point file; points may also be a TagPoints. Labels may
    not hold a double quote or a line break. Refused arguments raise
    ValueError; a file that cannot be created, the OSError of why."""
    if isinstance(points, TagPoints):
        tags = points
        points, points2, weights = tags.points, tags.points2, tags.weights
        structure_ids, patient_ids = tags.structure_ids, tags.patient_ids
        labels = None if all(label is None for label in tags.labels) else tags.labels
    points = _tag_rows(points, "points")
    n = len(points)
    if points2 is not None:
        points2 = _tag_rows(points2, "points2")
        if len(points2) != n:
            raise ValueError("points and points2 must hold the same number of tags")
    weights = _column(np.zeros(n) if weights is None else weights, n, np.float64, "weights")
    structure_ids = _column(np.full(n, -1) if structure_ids is None else structure_ids, n,
                            np.int32, "structure_ids")
    patient_ids = _column(np.full(n, -1) if patient_ids is None else patient_ids, n, np.int32,
                          "patient_ids")
    if labels is not None:
        labels = ["" if label is None else str(label) for label in labels]
        if len(labels) != n:
            raise ValueError("labels needs one label per tag")
        for label in labels:
            if any(c in label for c in '"\n\r'):
                raise ValueError("a label may not hold a double quote or a line break: %r"
                                 % label)
    _tarvex.write_tags(os.fspath(path), points, points2, weights, structure_ids, patient_ids,
                       labels, comments)
