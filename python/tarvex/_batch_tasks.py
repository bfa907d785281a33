"""The per-file work of convert_many, map_volumes, resample_many and register_many, as it
runs in the worker processes: each gives the file's row (see _dask_batch.record_of).
Nothing here imports Dask, so local processes start quickly."""

import os
import pickle

import cloudpickle
import numpy as np

from . import _tarvex
from ._dask_batch import record_of
from ._proxy import open_volume
from ._register import register
from ._resample import resample
from ._scenes import convert, snapshot
from ._transforms import write_transform
from ._volumes import load_volume


# The last payload of map_volumes this process unpickled, kept with it:
# every task of a batch gets the same object, sent once, and unpickling a
# mask each time would cost more than the task.
_unpickled = (None, None)


def _function_and_kwargs(payload):
    global _unpickled
    if _unpickled[0] is not payload:
        _unpickled = (payload, pickle.loads(payload))
    return _unpickled[1]


def _map_one(path, lazy, dtype, payload):
    """One subject's function call, in the worker: its row, with the result
    pickled here so that a result that cannot travel fails its own row."""

    def work():
        function, kwargs = _function_and_kwargs(payload)
        if lazy:
            volume = open_volume(path, dtype=np.float32 if dtype is None else dtype)
        else:
            volume = load_volume(path, dtype=dtype)
        result = function(volume, **kwargs)
        try:
            return {"result": cloudpickle.dumps(result)}
        except Exception as error:
            raise TypeError("the result (%s) cannot be pickled: %s"
                            % (type(result).__name__, error)) from None

    return record_of(path, work, blank={"result": None})


def _output_names(obj_path, out_dir):
    stem = os.path.splitext(os.path.basename(obj_path))[0]
    if stem.endswith(".obj"):  # brain.obj.gz
        stem = stem[:-4]
    return os.path.join(out_dir, stem + ".iv"), os.path.join(out_dir, stem + ".png")


def _outputs_of(obj_path, out_dir, pictures):
    scene, picture = _output_names(obj_path, out_dir)
    return (scene, picture) if pictures else (scene,)


def _convert_one(obj_path, out_dir, pictures):
    """One file's conversion, in the worker: its row. A failure leaves no
    output of that file behind."""
    scene, picture = _output_names(obj_path, out_dir)

    def work():
        convert(obj_path, scene)
        if pictures:
            snapshot(scene, picture)
        return {"scene": scene, "picture": picture if pictures else None}

    return record_of(obj_path, work, outputs=_outputs_of(obj_path, out_dir, pictures),
                     blank={"scene": None, "picture": None})


def _resampled_name(path, out_dir):
    return os.path.join(out_dir, os.path.basename(path))


def _write_resampled(volume, out_path, history):
    """A resampled volume in its own type and mapping (type 0), the whole
    voxel range, as a version 2 file."""
    _tarvex.write_volume(volume._handle, out_path, 0, False, None, None, 2, None, history)


def _resample_one(path, transform, like, out_path, options):
    """One subject's resampling, in the worker: its row. A failure leaves no
    output behind."""

    def work():
        volume = resample(path, transform, like=like, **options)
        _write_resampled(volume, out_path, "tarvex.dask.resample_many onto %s\n" % like)
        return {"output": out_path}

    return record_of(path, work, outputs=(out_path,), blank={"output": None})


def _transform_name(path, out_dir):
    """out_dir/<name>.xfm for the volume file at path (its name without
    the volume's ending, .gz included)."""
    name = os.path.basename(path)
    for ending in (".gz", ".bz2", ".z", ".Z"):
        if name.endswith(ending):
            name = name[:-len(ending)]
            break
    return os.path.join(out_dir, os.path.splitext(name)[0] + ".xfm")


def _registered_outputs(path, out_dir, resampled):
    transform = _transform_name(path, out_dir)
    return (transform, _resampled_name(path, out_dir)) if resampled else (transform,)


def _register_one(path, target, out_dir, resampled, options):
    """One subject's registration onto target, in the worker: its row (the
    transform file, the resampled volume when asked, the final cost). A
    failure leaves no output behind."""
    outputs = _registered_outputs(path, out_dir, resampled)

    def work():
        source = load_volume(path)
        reference = load_volume(target)
        transform = register(source, reference, **options)
        report = transform.report
        if options.get("model") == "nonlinear":
            # The deformation: its transform file and displacement volume.
            cost = report["similarity"][-1]
            transform = transform.transform
            write_transform(outputs[0], transform,
                            "tarvex.dask.register_many: %s onto %s\nnonlinear, similarity %.6g"
                            % (path, target, cost))
        else:
            cost = report.final_cost
            write_transform(outputs[0], transform,
                            "tarvex.dask.register_many: %s onto %s\n%s model, %s cost %.6g"
                            % (path, target, report.model, report.cost, report.final_cost))
        if resampled:
            volume = resample(source, transform, like=reference)
            _write_resampled(volume, outputs[1], "tarvex.dask.register_many onto %s\n" % target)
        return {"transform": outputs[0], "resampled": outputs[1] if resampled else None,
                "cost": cost}

    if options.get("model") == "nonlinear":
        # A failure removes the displacement volume beside the transform too.
        outputs = outputs + (os.path.splitext(outputs[0])[0] + "_grid_0.vrn",)
    return record_of(path, work, outputs=outputs,
                     blank={"transform": None, "resampled": None, "cost": None})
