"""The design and contrast of a permutation test: a table of named columns
(an intercept added unless the columns already hold one) and a contrast
over them, both plain arrays for the library's fit."""

import numbers

import numpy as np


def design_matrix(design, n_maps):
    """(names, matrix n_maps x columns) of design: None (the intercept
    alone), a pandas DataFrame, a dict of name: values, or a 2-D array
    (columns named c0, c1, ...). An intercept column is added first unless
    a column is named "intercept", a column is constant, or the columns add
    up to a constant (two group columns of 0 and 1 that sum to one stand
    for the intercept themselves)."""
    if design is None:
        return ["intercept"], np.ones((n_maps, 1))
    if hasattr(design, "columns") and hasattr(design, "to_numpy"):
        names = [str(c) for c in design.columns]
        matrix = design.to_numpy(dtype=np.float64)
    elif isinstance(design, dict):
        names = [str(c) for c in design]
        matrix = np.column_stack([np.asarray(v, dtype=np.float64).reshape(-1)
                                  for v in design.values()]) if design else np.empty((0, 0))
    else:
        matrix = np.asarray(design, dtype=np.float64)
        if matrix.ndim == 1:
            matrix = matrix[:, None]
        if matrix.ndim != 2:
            raise ValueError("the design must be a table of columns, not a %d-D array"
                             % matrix.ndim)
        names = ["c%d" % j for j in range(matrix.shape[1])]
    if matrix.ndim != 2 or matrix.shape[0] != n_maps:
        raise ValueError("the design has %d rows for %d maps: it needs one row per map"
                         % (matrix.shape[0] if matrix.ndim == 2 else 0, n_maps))
    if len(set(names)) != len(names):
        raise ValueError("the design's columns must have different names")
    if not np.all(np.isfinite(matrix)):
        raise ValueError("the design holds values that are not numbers")
    if matrix.shape[1] == 0 or not _holds_intercept(names, matrix):
        names = ["intercept"] + names
        matrix = np.column_stack([np.ones(n_maps), matrix]) if matrix.size else np.ones((n_maps, 1))
    return names, matrix


def _holds_intercept(names, matrix):
    if "intercept" in names:
        return True
    if np.any(np.ptp(matrix, axis=0) == 0):
        return True
    ones = np.ones(matrix.shape[0])
    fitted = matrix @ np.linalg.lstsq(matrix, ones, rcond=None)[0]
    return bool(np.allclose(fitted, ones, atol=1e-9))


def contrast_vector(contrast, names):
    """Weights over the columns names: contrast is a column's name (weight
    1 on it), a dict of name: weight, or a sequence of one weight per
    column."""
    weights = np.zeros(len(names))
    if isinstance(contrast, str):
        contrast = {contrast: 1.0}
    if isinstance(contrast, dict):
        for name, weight in contrast.items():
            if name not in names:
                raise ValueError("the contrast names an unknown column %r; the design's "
                                 "columns are %s" % (name, ", ".join(names)))
            if isinstance(weight, bool) or not isinstance(weight, numbers.Real):
                raise ValueError("the contrast's weight of %r must be a number" % (name,))
            weights[names.index(name)] = float(weight)
    else:
        given = np.asarray(contrast, dtype=np.float64).reshape(-1)
        if given.size != len(names):
            raise ValueError("the contrast has %d weights for the design's %d columns (%s)"
                             % (given.size, len(names), ", ".join(names)))
        weights = given
    if not np.all(np.isfinite(weights)) or not np.any(weights != 0):
        raise ValueError("the contrast must give some column a weight other than 0")
    return weights


def is_one_sample(matrix):
    """True for the intercept alone: relabelled by flipping signs."""
    return matrix.shape[1] == 1 and np.ptp(matrix[:, 0]) == 0
