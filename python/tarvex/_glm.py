"""Linear models of many voxels: the first level of a functional run (a
design from a BIDS events table, fitted at every voxel with OLS or AR(1)
noise) and the second level across subjects' maps. The design, the fit and
the contrasts are the library's (one factorisation of the design for every
voxel, threads over blocks of voxels); this module reads the inputs and
makes Volumes of the maps."""

import io
import numbers
import os

import numpy as np

from . import _tarvex
from ._volumes import Volume, load_volume

SPATIAL = ("zspace", "yspace", "xspace")
MAPS = ("effect", "variance", "t", "z")


def _path_like(item):
    return isinstance(item, (str, bytes, os.PathLike))


def _threads(threads):
    if threads is None:
        return 0
    if isinstance(threads, bool) or not isinstance(threads, numbers.Integral) or threads < 1:
        raise ValueError("threads must be a whole number of 1 or more, not %r" % (threads,))
    return int(threads)


def _volume(item, what):
    if isinstance(item, Volume):
        return item
    if _path_like(item):
        return load_volume(os.fsdecode(item), dtype=np.float64)
    raise ValueError("%s must be a tarvex.Volume or a volume file's name, not %s"
                     % (what, type(item).__name__))


def _real(volume):
    data = np.asarray(volume.real_values())
    return data if data.dtype in (np.float32, np.float64) else data.astype(np.float64)


def _run_series(run):
    """(series N x V, spatial shape, 3-D affine, spatial names) of a 4-D
    run: time first, the spatial axes in the run's own order."""
    names = list(run.dim_names)
    if run.ndim != 4 or "time" not in names:
        raise ValueError("a functional run must be a 4-D volume with a time dimension, not "
                         "%d-D (%s)" % (run.ndim, ", ".join(names)))
    t = names.index("time")
    spatial = [d for d in range(4) if d != t]
    data = np.moveaxis(_real(run), t, 0)
    series = np.ascontiguousarray(data.reshape(data.shape[0], -1))
    affine = np.eye(4)
    affine[:3, :3] = np.asarray(run.affine)[:3, spatial]
    affine[:3, 3] = np.asarray(run.affine)[:3, -1]
    return series, data.shape[1:], affine, [names[d] for d in spatial]


def _run_tr(run, tr):
    step = float(run.time[1]) if run.time is not None else None
    if tr is None:
        if step is None or not step > 0:
            raise ValueError("the run has no time step; give tr")
        return step
    tr = float(tr)
    if not (tr > 0 and np.isfinite(tr)):
        raise ValueError("tr must be a number of seconds above 0, not %r" % (tr,))
    if step is not None and step > 0 and abs(step - tr) > 1e-6 * max(step, tr):
        raise ValueError("tr %g s disagrees with the run's time step of %g s" % (tr, step))
    return tr


def _table_text(table, what):
    """A TSV's text from a file name or a pandas DataFrame (numbers written
    exactly, with points whatever the locale)."""
    if _path_like(table):
        with open(os.fsdecode(table), "rb") as f:
            return f.read().decode("utf-8")
    if hasattr(table, "to_csv"):
        buffer = io.StringIO()
        table.to_csv(buffer, sep="\t", index=False, float_format="%.17g")
        return buffer.getvalue()
    raise ValueError("%s must be a TSV file's name or a pandas DataFrame, not %s"
                     % (what, type(table).__name__))


def _confounds(confounds, n_volumes):
    import pandas as pd
    if confounds is None:
        return None, None
    if _path_like(confounds):
        frame = pd.read_csv(os.fsdecode(confounds), sep="\t", dtype=str, keep_default_na=False)
    elif isinstance(confounds, pd.DataFrame):
        frame = confounds
    else:
        raise ValueError("confounds must be a TSV file's name or a pandas DataFrame, not %s"
                         % type(confounds).__name__)
    try:
        values = np.asarray(frame.to_numpy(), dtype=np.float64)
    except (TypeError, ValueError):
        raise ValueError("every confound must be a number") from None
    if not np.all(np.isfinite(values)):
        raise ValueError("every confound must be a finite number")
    return [str(c) for c in frame.columns], values.reshape(len(frame), len(frame.columns))


def _mask_array(mask, shape, spatial_names, like):
    if mask is None:
        return None
    if _path_like(mask) or isinstance(mask, Volume):
        volume = _volume(mask, "mask")
        if volume.shape != tuple(shape) and volume.ndim == 3:
            order = [list(volume.dim_names).index(n) for n in spatial_names]
            array = np.transpose(_real(volume), order)
        else:
            array = _real(volume)
    else:
        array = np.asarray(mask)
    if array.shape != tuple(shape):
        raise ValueError("the mask's shape %s is not the run's %s" % (array.shape, tuple(shape)))
    return np.ascontiguousarray((np.nan_to_num(array) != 0).reshape(-1), dtype=np.uint8)


class LinearModel:
    """A linear model fitted at every voxel: `design` (a pandas DataFrame
    of the columns, one row per volume or subject), `dof` (N - rank), and
    contrast(expr) giving the maps of a contrast written in the design's
    column names ("faces - houses", "0.5*faces + 0.5*houses")."""

    def __init__(self, design, fit, shape, affine, dim_names):
        self.design = design
        self._fit = fit
        self._shape = tuple(shape)
        self._affine = affine
        self._dim_names = list(dim_names)
        self.dof = fit.dof()

    def _map(self, values):
        return Volume.from_array(np.asarray(values).reshape(self._shape), affine=self._affine,
                                 dim_names=self._dim_names)

    def weights(self, expr):
        """The contrast's weights, one per column of the design."""
        if not isinstance(expr, str):
            raise ValueError("a contrast is an expression of column names, not %r" % (expr,))
        return np.asarray(self._fit.weights(expr))

    def contrast(self, expr):
        """{"effect", "variance", "t", "z"} Volumes: effect c beta, its
        variance sigma^2 c (X'X)^-1 c' (of the whitened design with AR(1)),
        t, and z with t's one-sided p. NaN outside the mask."""
        maps = self._fit.contrast(list(self.weights(expr)))
        return {name: self._map(maps[name]) for name in MAPS}

    @property
    def betas(self):
        """The coefficients, one Volume per column, in a dict."""
        betas = self._fit.betas()
        return {name: self._map(betas[:, c]) for c, name in enumerate(self.design.columns)}


def first_level(bold, events, tr=None, hrf="spm", high_pass=0.01, noise="ar1", confounds=None,
                mask=None, derivatives=False, threads=None):
    """The first-level model of a functional run (a 4-D Volume or file)
    with its BIDS events (a TSV file or a DataFrame of onset, duration,
    trial_type and an optional modulation), fitted at every voxel (only
    those of mask, when given). tr defaults to the run's time step and must
    agree with it. hrf is "spm" or "glover"; high_pass in Hz sets the cosine
    drifts; noise "ar1" or "ols"; confounds (a TSV file or a DataFrame, one
    row per volume) go into the design as they are. Returns a LinearModel."""
    import pandas as pd
    run = _volume(bold, "bold")
    series, shape, affine, names = _run_series(run)
    tr = _run_tr(run, tr)
    if noise not in ("ar1", "ols"):
        raise ValueError('noise must be "ar1" or "ols", not %r' % (noise,))
    if hrf not in ("spm", "glover"):
        raise ValueError('hrf must be "spm" or "glover", not %r' % (hrf,))
    events_text = _table_text(events, "events")
    confound_names, confound_values = _confounds(confounds, series.shape[0])
    column_names, x = _tarvex.first_level_design(
        events_text, confound_names, confound_values, series.shape[0], tr, hrf,
        bool(derivatives), float(high_pass))
    mask_values = _mask_array(mask, shape, names, run)
    fit = _tarvex.LinearFit(x, column_names, series, mask_values, noise, _threads(threads))
    design = pd.DataFrame(x, columns=column_names)
    return LinearModel(design, fit, shape, affine, names)


def write_design(design, path):
    """Writes a design DataFrame as a TSV, every number exactly."""
    text = _tarvex.design_text([str(c) for c in design.columns], design.to_numpy(np.float64))
    with open(os.fsdecode(path), "w", encoding="utf-8", newline="") as f:
        f.write(text)


def second_level(maps, design=None, contrast="intercept", mask=None, threads=None):
    """A voxelwise OLS across subjects' maps (file names or 3-D Volumes on
    one grid): design a DataFrame of one row per map (an "intercept" column
    added when it has none; None for the intercept alone). Returns the
    contrast's {"effect", "variance", "t", "z", "p"} Volumes (p one-sided,
    P(T > t)) and "dof"."""
    import pandas as pd
    if _path_like(maps) or isinstance(maps, Volume):
        raise ValueError("maps must be a list of volumes or file names, one per subject")
    volumes = [_volume(m, "maps[%d]" % i) for i, m in enumerate(maps)]
    if len(volumes) < 2:
        raise ValueError("a second level needs at least 2 maps, not %d" % len(volumes))
    first = volumes[0]
    if first.ndim != 3:
        raise ValueError("the maps must be 3-D volumes, not %d-D" % first.ndim)
    for i, v in enumerate(volumes[1:], 1):
        if v.shape != first.shape or not np.allclose(v.affine, first.affine, atol=1e-6):
            raise ValueError("maps[%d] does not lie on the grid of maps[0]" % i)
    series = np.ascontiguousarray(np.stack([_real(v).reshape(-1) for v in volumes]),
                                  dtype=np.float64)
    if design is None:
        design = pd.DataFrame(index=range(len(volumes)))
    if not isinstance(design, pd.DataFrame):
        raise ValueError("design must be a pandas DataFrame, not %s" % type(design).__name__)
    if len(design) != len(volumes):
        raise ValueError("the design has %d rows for %d maps" % (len(design), len(volumes)))
    design = design.reset_index(drop=True).copy()
    if "intercept" not in design.columns:
        design["intercept"] = 1.0
    try:
        x = design.to_numpy(np.float64)
    except (TypeError, ValueError):
        raise ValueError("every column of the design must hold numbers") from None
    mask_values = _mask_array(mask, first.shape, list(first.dim_names), first)
    # Voxels that are not finite in some map are left out, as outside a mask.
    finite = np.all(np.isfinite(series), axis=0)
    if mask_values is None:
        mask_values = finite.astype(np.uint8)
    else:
        mask_values = mask_values & finite.astype(np.uint8)
    series = np.where(np.isfinite(series), series, 0.0)
    fit = _tarvex.LinearFit(x, [str(c) for c in design.columns], series, mask_values, "ols",
                            _threads(threads))
    model = LinearModel(design, fit, first.shape, first.affine, first.dim_names)
    result = model.contrast(contrast)
    t = np.asarray(result["t"].data)
    result["p"] = model._map(_tarvex.t_upper_p(t, model.dof))
    result["dof"] = model.dof
    return result
