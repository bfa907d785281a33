"""Functional runs: motion correction (tarvex.realign) and the batches of
runs tarvex.dask hands out (realign_many, first_level_many), one task per
run, each leaving nothing behind when it fails."""

import numbers
import os

import numpy as np

from . import _tarvex
from ._dask_batch import record_of, run_each
from ._glm import _threads, _volume, first_level, MAPS
from ._volumes import Volume, save_volume

PARAMETER_COLUMNS = ("trans_x", "trans_y", "trans_z", "rot_x", "rot_y", "rot_z",
                     "framewise_displacement")


def _reference(reference):
    if isinstance(reference, str):
        if reference not in ("mean", "first"):
            raise ValueError('reference must be "mean", "first" or a volume\'s number, not %r'
                             % (reference,))
        return reference, 0
    if isinstance(reference, bool) or not isinstance(reference, numbers.Integral) \
            or reference < 0:
        raise ValueError('reference must be "mean", "first" or a volume\'s number from 0, '
                         'not %r' % (reference,))
    return "index", int(reference)


def realign(bold, reference="mean", interp="bspline", threads=None):
    """Motion correction of a functional run (a 4-D Volume or file): every
    volume aligned rigidly to the reference ("mean": the run's mean after a
    first pass onto its first volume; "first"; or a volume's number from
    0) and resampled onto the run's grid (interp "bspline", cubic, or
    "linear"). Returns (the corrected run as a float Volume, a pandas
    DataFrame of one row per volume: trans_x, trans_y, trans_z in mm and
    rot_x, rot_y, rot_z in radians, of the transform x' = c + t +
    Rz Ry Rx (x - c) carrying the volume's world onto the reference's, c
    the world position of the grid's centre, and framewise_displacement,
    the sum of the six's absolute changes from the volume before, the
    rotations as arcs on a 50 mm sphere)."""
    import pandas as pd
    run = _volume(bold, "bold")
    if run.ndim != 4 or "time" not in run.dim_names:
        raise ValueError("a functional run must be a 4-D volume with a time dimension, not "
                         "%d-D (%s)" % (run.ndim, ", ".join(run.dim_names)))
    kind, index = _reference(reference)
    if kind == "index" and index >= run.shape[run.dim_names.index("time")]:
        raise ValueError("the reference volume %d is not in the run of %d volumes"
                         % (index, run.shape[run.dim_names.index("time")]))
    if interp not in ("bspline", "linear"):
        raise ValueError('interp must be "bspline" or "linear", not %r' % (interp,))
    handle, table = _tarvex.correct_motion(run._handle, kind, index, interp == "bspline",
                                           _threads(threads))
    return Volume(handle), pd.DataFrame(table, columns=PARAMETER_COLUMNS)


def write_parameters(params, path):
    """The motion parameters as a TSV, 8 decimals, points whatever the
    locale."""
    params.to_csv(os.fsdecode(path), sep="\t", index=False, float_format="%.8f")


def _stem(path):
    name = os.path.basename(path)
    for ending in (".nii.gz", ".nii", ".vrn", ".gz"):
        if name.endswith(ending):
            return name[:-len(ending)]
    return os.path.splitext(name)[0]


def _realigned_outputs(path, out_dir):
    stem = os.path.join(out_dir, _stem(path))
    return (stem + "_realigned.nii.gz", stem + "_motion.tsv")


def _realign_one(path, out_dir, options):
    outputs = _realigned_outputs(path, out_dir)

    def work():
        run, params = realign(path, **options)
        save_volume(outputs[0], run, dtype="float",
                    history="tarvex.dask.realign_many: %s" % path)
        write_parameters(params, outputs[1])
        return {"realigned": outputs[0], "params": outputs[1],
                "max_fd": float(params["framewise_displacement"].max())}

    return record_of(path, work, outputs=outputs,
                     blank={"realigned": None, "params": None, "max_fd": None})


def _first_level_outputs(path, out_dir, contrasts):
    stem = os.path.join(out_dir, _stem(path))
    return tuple("%s_%s_%s.nii.gz" % (stem, name, m) for name in contrasts for m in MAPS)


def _first_level_one(path, events, out_dir, contrasts, options):
    outputs = _first_level_outputs(path, out_dir, contrasts)

    def work():
        model = first_level(path, events, **options)
        # Every contrast is parsed before anything is written.
        for expr in contrasts.values():
            model.weights(expr)
        written = {}
        at = 0
        for name, expr in contrasts.items():
            maps = model.contrast(expr)
            for m in MAPS:
                save_volume(outputs[at], maps[m].data.astype(np.float32), dtype="float",
                            affine=maps[m].affine, dim_names=maps[m].dim_names,
                            history="tarvex.dask.first_level_many: %s %s" % (path, name))
                written["%s_%s" % (name, m)] = outputs[at]
                at += 1
        return {"maps": written, "dof": model.dof}

    return record_of(path, work, outputs=outputs, blank={"maps": None, "dof": None})


def _checked_runs(runs):
    pairs = []
    for item in runs:
        try:
            bold, events = item
        except (TypeError, ValueError):
            raise ValueError("runs must be (bold, events) pairs of file names") from None
        pairs.append((os.path.abspath(os.fspath(bold)), os.path.abspath(os.fspath(events))))
    return pairs


def realign_many(paths, out_dir, client=None, progress=None, **options):
    """Motion correction of every run (4-D volume files; tarvex.realign's
    options), one task per run on the client's cluster or, without one, in
    local processes. Each run gives out_dir/<name>_realigned.nii.gz and
    out_dir/<name>_motion.tsv. Returns the ResultsTable of path, status,
    message, seconds, realigned, params and max_fd; a failed run is a
    failed row and leaves nothing behind."""
    from .dask import _checked_out_dir, _refuse_replacing_inputs
    paths = [os.path.abspath(os.fspath(p)) for p in paths]
    out_dir = os.path.abspath(os.fspath(out_dir))
    _checked_out_dir(out_dir)
    options.setdefault("threads", 1)
    _reference(options.get("reference", "mean"))
    written = [o for p in paths for o in _realigned_outputs(p, out_dir)]
    if len(set(written)) != len(written):
        raise ValueError("runs of the same name would write the same outputs")
    _refuse_replacing_inputs(paths, written)
    return run_each(_realign_one, [(p, out_dir, options) for p in paths], client=client,
                    progress=progress, outputs=lambda item: _realigned_outputs(item[0], item[1]),
                    blank={"realigned": None, "params": None, "max_fd": None})


def first_level_many(runs, out_dir, contrasts, client=None, progress=None, **options):
    """The first-level model of every run, given as (bold, events) pairs of
    file names (tarvex.first_level's options), one task per run on the
    client's cluster or, without one, in local processes. contrasts is a
    dict {NAME: expression}; each run writes
    out_dir/<bold name>_<NAME>_<map>.nii.gz for the maps effect, variance,
    t and z. Returns the ResultsTable of path, status, message, seconds,
    maps (a dict of what was written) and dof; a failed run is a failed
    row and leaves nothing behind."""
    from .dask import _checked_out_dir, _refuse_replacing_inputs
    pairs = _checked_runs(runs)
    out_dir = os.path.abspath(os.fspath(out_dir))
    _checked_out_dir(out_dir)
    if not isinstance(contrasts, dict) or not contrasts:
        raise ValueError("contrasts must be a dict {NAME: expression} of one or more")
    for name, expr in contrasts.items():
        if not isinstance(name, str) or not name or "/" in name or not isinstance(expr, str):
            raise ValueError("each contrast is NAME: expression, both text, not %r: %r"
                             % (name, expr))
    options.setdefault("threads", 1)
    written = [o for bold, _ in pairs for o in _first_level_outputs(bold, out_dir, contrasts)]
    if len(set(written)) != len(written):
        raise ValueError("runs of the same name would write the same outputs")
    _refuse_replacing_inputs([p for pair in pairs for p in pair], written)
    return run_each(_first_level_one,
                    [(bold, events, out_dir, dict(contrasts), options) for bold, events in pairs],
                    client=client, progress=progress,
                    outputs=lambda item: _first_level_outputs(item[0], item[2], item[3]),
                    blank={"maps": None, "dof": None})
