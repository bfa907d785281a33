"""The toolkit's work on Dask: lazy volumes, study stacks, per-subject work
and batches of object files.

Every task opens its files through the library in the process that runs it:
the task graph holds file names (made absolute on the client, so workers
started in other folders or on other machines read the same files) and
block positions, never image data, so it travels to other processes and
machines. The library's state is per process and not thread-safe, so run
workers as processes with one thread each:

    from dask.distributed import Client, LocalCluster
    client = Client(LocalCluster(processes=True, threads_per_worker=1))

Without a client, Dask's local scheduler runs the same graphs, and batches
run in local processes.
"""

import errno
import os
import pickle

import numpy as np

import cloudpickle
import dask
import dask.array as da

from . import _tarvex
from ._proxy import open_volume as _open_proxy
from . import _volume_values as volume_values
# The parts of this module: how arrays are cut into tasks, and the runner of
# batches (one task per file, failures as rows) that batch calls share.
from ._dask_chunks import (MEMORY_SHARE, STACK_TASK_BYTES, TASK_BYTES, _grown_chunks,
                           _slab_chunks, cluster_resources, default_chunks, stack_budget,
                           stack_chunks)
from ._dask_batch import (ConversionTable, ResultsTable, _remove_quietly, message_of,
                          record_of, run_each)
from ._batch_tasks import (_convert_one, _map_one, _output_names, _outputs_of,
                           _register_one, _registered_outputs, _resample_one, _resampled_name)
from ._register import check_register_options
from ._dask_moments import _Moments, mean_std
# Statistics over a study's subjects: label tables and group maps.
from ._group_maps import group_map, label_stats_many
# Permutation inference: its draws split in blocks over a client's workers.
from ._inference import permutation_test
# Functional runs: motion correction and first-level models, one task per run.
from ._functional import first_level_many, realign_many

# How far two grids' steps, starts and direction cosines may differ and still
# count as the same grid.
GRID_TOLERANCE = 1e-5


def _resolved(path):
    """path as every worker must see it: absolute, from the client's folder."""
    return os.path.abspath(os.fspath(path))


def open_volume(path, chunks=None, dtype=np.float32):
    """A lazy Dask array of the real values of the volume file at path, in the
    file's dimension order. Each task reads only its block, in the process
    that runs it. A relative path is taken from the current folder here, not
    the workers'. The geometry of volume_info is attached as `.info` (and
    `.affine`, `.dim_names`). A file that cannot be read raises OSError (or
    ValueError for content of another kind) here, before any task runs."""
    proxy = _open_proxy(_resolved(path), dtype=dtype)
    info = proxy.info
    if chunks is None:
        chunks = default_chunks(info, proxy.dtype.itemsize)
    name = "tarvex-volume-" + dask.base.tokenize(proxy.path, os.stat(proxy.path).st_mtime_ns,
                                                  proxy.dtype.str, chunks)
    # The proxy holds the path and the geometry; inlined, it stands in each
    # task beside its block.
    array = da.from_array(proxy, chunks=chunks, name=name, lock=False,
                          asarray=False, fancy=False, inline_array=True)
    array.info = info
    array.affine = info["affine"]
    array.dim_names = tuple(info["dim_names"])
    return array


def _grid_of(info):
    return (tuple(info["dim_names"]), tuple(int(n) for n in info["shape"]),
            np.asarray(info["steps"], dtype=float),
            np.asarray(info["starts"], dtype=float),
            np.asarray(info["direction_cosines"], dtype=float))


def _grid_difference(a, b):
    """Why two grids differ, or None when they are the same."""
    names_a, shape_a, steps_a, starts_a, cosines_a = a
    names_b, shape_b, steps_b, starts_b, cosines_b = b
    if names_a != names_b:
        return "dimensions %s against %s" % (",".join(names_a), ",".join(names_b))
    if shape_a != shape_b:
        return "sizes %s against %s" % (shape_a, shape_b)
    for what, x, y in (("steps", steps_a, steps_b), ("starts", starts_a, starts_b),
                       ("direction cosines", cosines_a, cosines_b)):
        if x.shape != y.shape or not np.allclose(x, y, rtol=GRID_TOLERANCE,
                                                 atol=GRID_TOLERANCE):
            return "%s %s against %s" % (what, x.tolist(), y.tolist())
    return None


class _StackProxy:
    """Volume files on one grid as one array-like with a leading subject
    axis; a block reads its part of each subject's file into one array.
    Picklable and small: it holds the paths, the shape and the type."""

    def __init__(self, paths, shape, dtype):
        self.paths = tuple(paths)
        self.shape = (len(self.paths),) + tuple(int(n) for n in shape)
        self.dtype = np.dtype(dtype)
        self.ndim = len(self.shape)

    def __getitem__(self, key):
        # Dask asks for blocks as slices; integers and steps are taken too.
        key = key if isinstance(key, tuple) else (key,)
        if len(key) > self.ndim:
            raise IndexError("too many indices for a stack of %d dimensions" % self.ndim)
        key = key + (slice(None),) * (self.ndim - len(key))
        picked = [range(n)[k] for k, n in zip(key, self.shape)]
        subjects, spans = picked[0], picked[1:]
        start = [s if isinstance(s, int) else min(s, default=0) for s in spans]
        count = [1 if isinstance(s, int) else (max(s) - min(s) + 1 if s else 0) for s in spans]
        after = tuple(0 if isinstance(s, int) else slice(None, None, s.step) for s in spans)
        shape = tuple(len(s) for s in picked if not isinstance(s, int))
        if isinstance(subjects, int):
            subjects = [subjects]
        block = np.empty((len(subjects),) + tuple(count), self.dtype)
        if block.size:
            for i, subject in enumerate(subjects):
                _tarvex.read_block(self.paths[subject], start, count, self.dtype == np.float64,
                                   out=block[i])
        return block[(slice(None),) + after].reshape(shape)


def stack_volumes(paths, chunks=None, dtype=np.float32, client=None):
    """Many subjects' volumes as one lazy array with a leading subject axis.
    Every volume must lie on the same grid (sizes, steps, starts and
    direction cosines within GRID_TOLERANCE): ValueError names the first pair
    that differs; a file that cannot be read raises OSError here. Relative
    paths are taken from the current folder here, not the workers'.

    Default chunks (see stack_chunks) hold every subject of a block in one
    task, so a mean or a standard deviation over subjects is computed where
    the block was read; a block takes at most 1/MEMORY_SHARE of a worker
    thread's memory limit, and there are at least as many blocks as worker
    threads (never below one slice a block). The limits and threads are
    those of client's cluster, or of the default client when there is one,
    else this machine's. chunks= chooses otherwise, as Dask takes it."""
    paths = [_resolved(p) for p in paths]
    if not paths:
        raise ValueError("stack_volumes needs at least one volume file")
    proxies = [_open_proxy(p, dtype=dtype) for p in paths]
    first = _grid_of(proxies[0].info)
    for path, proxy in zip(paths[1:], proxies[1:]):
        why = _grid_difference(first, _grid_of(proxy.info))
        if why is not None:
            raise ValueError("%s and %s lie on different grids: %s" % (paths[0], path, why))
    stacked = _StackProxy(paths, proxies[0].shape, proxies[0].dtype)
    threads = None
    if chunks is None:
        threads, memory = cluster_resources(client)
        chunks = stack_chunks(len(paths), proxies[0].info, stacked.dtype.itemsize,
                              stack_budget(memory), threads)
    name = "tarvex-stack-" + dask.base.tokenize(
        [(p, os.stat(p).st_mtime_ns) for p in paths], stacked.dtype.str, chunks)
    stack = da.from_array(stacked, chunks=chunks, name=name, lock=False, asarray=False,
                          fancy=False, inline_array=True)
    info = proxies[0].info
    stack.info = info
    stack.affine = info["affine"]
    stack.dim_names = ("subject",) + tuple(info["dim_names"])
    stack.paths = tuple(paths)
    # The worker threads the default chunks were cut for (None for chunks
    # of the caller's choosing, which mean_std keeps).
    stack.threads = threads
    return stack


def map_volumes(function, paths, lazy=False, dtype=None, client=None, progress=None,
                **kwargs):
    """Runs function(volume, **kwargs) on each volume file, one task per
    file, on client's cluster or, without one, in local processes. volume is
    tarvex.load_volume(path, dtype=dtype) or, with lazy=True, the lazy proxy
    tarvex.open_volume(path) (float32, or dtype float64), which reads only
    the blocks function slices.

    function and kwargs travel to the workers by pickle (cloudpickle:
    lambdas and closures too), once to each worker, so a mask array is sent
    and unpickled once, not once a file (a worker's calls share kwargs: do
    not change them). They must not hold open files, locks or tarvex objects
    read from files (pass paths or arrays). If they cannot be pickled,
    TypeError is raised before any task runs.

    Gives a ResultsTable, one row per file in the order given: path, status,
    message, seconds and result (function's return value, None when it
    failed). A file that cannot be read, a function that raises, a result
    that cannot be pickled or a worker that dies is a "failed" row with its
    message; the others go on. Relative paths are taken from the current
    folder here, not the workers'. progress: a line on standard error
    counting the files done; None (the default) only when standard error is
    a terminal."""
    if not callable(function):
        raise TypeError("map_volumes needs a function, not %s" % type(function).__name__)
    if not lazy:
        volume_values.read_request(dtype)  # ValueError for a type load_volume does not take
    elif dtype is not None and dtype not in (np.float32, np.float64, "float32", "float64"):
        raise ValueError("lazy volumes are read as float32 or float64, not %r" % (dtype,))
    paths = [_resolved(p) for p in paths]
    try:
        payload = cloudpickle.dumps((function, kwargs))
    except Exception as error:
        raise TypeError("map_volumes sends function and its keyword arguments to other "
                        "processes, and they cannot be pickled: %s" % error) from None
    table = run_each(_map_one, [(p, bool(lazy), dtype) for p in paths], client=client,
                     progress=progress, blank={"result": None}, shared=payload)
    for row in table:
        if row["status"] == "ok":
            try:
                row["result"] = pickle.loads(row["result"])
            except Exception as error:  # its class is not importable here
                row.update(status="failed", result=None,
                           message="the result cannot be unpickled here: %s"
                           % message_of(error))
    return table


def _checked_out_dir(out_dir):
    if not os.path.exists(out_dir):
        raise FileNotFoundError(errno.ENOENT, "no such directory", out_dir)
    if not os.path.isdir(out_dir):
        raise NotADirectoryError(errno.ENOTDIR, "not a directory", out_dir)


def _refuse_replacing_inputs(inputs, outputs):
    """ValueError when an output would be written over one of the inputs
    (a failed task would then remove it)."""
    def identity(path):
        try:
            status = os.stat(path)
            return (status.st_dev, status.st_ino)
        except OSError:
            return None

    known = set(inputs) | {identity(p) for p in inputs} - {None}
    for output in outputs:
        if output in known or identity(output) in known:
            raise ValueError("the output %s would be written over an input" % output)


def convert_many(obj_paths, out_dir, pictures=False, client=None, progress=None,
                 _task=None):
    """Converts every object file to its scene in out_dir (and, with
    pictures=True, its picture), one task per file, on the client's cluster
    or, without one, in local processes. A file that fails, or whose worker
    dies, does not stop the others: the result is a table of path, status,
    message, seconds, scene and picture (a ResultsTable; .to_pandas() when
    pandas is installed), and failed files leave no output. Relative paths
    are taken from the current folder here, not the workers'. A missing
    out_dir raises FileNotFoundError (NotADirectoryError for a file); two
    inputs that would write the same scene, or an output that would replace
    an input, raise ValueError before anything runs. progress as for
    map_volumes."""
    obj_paths = [_resolved(p) for p in obj_paths]
    out_dir = _resolved(out_dir)
    _checked_out_dir(out_dir)
    scenes = [_output_names(p, out_dir)[0] for p in obj_paths]
    if len(set(scenes)) != len(scenes):
        twice = sorted(s for s in set(scenes) if scenes.count(s) > 1)
        raise ValueError("files of the same name would write the same scene: %s"
                         % ", ".join(twice))
    _refuse_replacing_inputs(obj_paths, [o for p in obj_paths
                                         for o in _outputs_of(p, out_dir, pictures)])
    return run_each(_task or _convert_one, [(p, out_dir, bool(pictures)) for p in obj_paths],
                    client=client, progress=progress,
                    outputs=lambda item: _outputs_of(*item),
                    blank={"scene": None, "picture": None})


# ---- Resampling many subjects ----------------------------------------------

def resample_many(paths, transforms, like, out_dir, order=1, fill=0.0, invert=False,
                  dtype=None, client=None, progress=None):
    """Resamples every volume file onto the grid of the volume file like
    (see tarvex.resample), each through its transform (a transform file, a
    4 by 4 matrix or None; one per path, or None for all), into a file of
    the same name in out_dir, one task per subject on the client's cluster
    or, without one, in local processes. Subjects that fail, or whose worker
    dies, leave no output and do not stop the others: the result is a table
    (ResultsTable) of path, status, message, seconds and output. Relative
    paths are taken from the current folder here, not the workers'. A
    missing out_dir raises FileNotFoundError (NotADirectoryError for a
    file); two inputs of the same name, or an output that would replace an
    input, raise ValueError before anything runs. progress as for
    map_volumes."""
    paths = [_resolved(p) for p in paths]
    out_dir = _resolved(out_dir)
    like = _resolved(like)
    if transforms is None:
        transforms = [None] * len(paths)
    transforms = [t if t is None else
                  _resolved(t) if isinstance(t, (str, os.PathLike)) else np.asarray(t, dtype=float)
                  for t in transforms]
    if len(transforms) != len(paths):
        raise ValueError("%d transforms for %d volume files" % (len(transforms), len(paths)))
    _checked_out_dir(out_dir)
    outputs = [_resampled_name(p, out_dir) for p in paths]
    if len(set(outputs)) != len(outputs):
        twice = sorted(o for o in set(outputs) if outputs.count(o) > 1)
        raise ValueError("files of the same name would write the same output: %s"
                         % ", ".join(twice))
    inputs = paths + [like] + [t for t in transforms if isinstance(t, str)]
    _refuse_replacing_inputs(inputs, outputs)
    options = {"order": order, "fill": fill, "invert": invert, "dtype": dtype, "threads": 1}
    return run_each(_resample_one, [(p, t, like, o, options)
                                     for p, t, o in zip(paths, transforms, outputs)],
                    client=client, progress=progress, outputs=lambda item: (item[3],),
                    blank={"output": None})


# ---- Registering many subjects ---------------------------------------------

def register_many(paths, target, out_dir, resampled=False, client=None, progress=None,
                  **options):
    """Registers every volume file onto the volume file target (see
    tarvex.register, whose keyword options it takes: model, cost, masks as
    volume files, levels, init, ...), one task per subject on the client's
    cluster or, without one, in local processes, each task on one thread
    unless threads= says otherwise. Each subject's transform goes to
    out_dir/<name>.xfm and, with resampled=True, the subject carried onto
    the target's grid to a file of its own name in out_dir.

    Subjects that fail, or whose worker dies, leave no output and do not
    stop the others: the result is a table (ResultsTable) of path, status,
    message, seconds, transform, resampled and cost (the final cost).
    Relative paths are taken from the current folder here, not the
    workers'. A missing out_dir raises FileNotFoundError
    (NotADirectoryError for a file); options register would refuse, two
    inputs of the same name, or an output that would replace an input,
    raise ValueError (TypeError for an unknown option) before anything
    runs. progress as for map_volumes (by default only on a terminal)."""
    paths = [_resolved(p) for p in paths]
    target = _resolved(target)
    out_dir = _resolved(out_dir)
    for mask in ("source_mask", "target_mask"):
        if options.get(mask) is not None:
            if not isinstance(options[mask], (str, os.PathLike)):
                raise ValueError("register_many takes %s as a volume file" % mask)
            options[mask] = _resolved(options[mask])
    if hasattr(options.get("init"), "matrix"):  # a Transform travels as its matrix
        options["init"] = options["init"].matrix
    if isinstance(options.get("init"), os.PathLike) or (
            isinstance(options.get("init"), str) and options["init"] not in ("none", "centres")):
        options["init"] = _resolved(options["init"])
    options.setdefault("threads", 1)
    check_register_options(**options)
    _checked_out_dir(out_dir)
    outputs = [_registered_outputs(p, out_dir, resampled) for p in paths]
    written = [o for per_path in outputs for o in per_path]
    if len(set(written)) != len(written):
        twice = sorted(o for o in set(written) if written.count(o) > 1)
        raise ValueError("files of the same name would write the same output: %s"
                         % ", ".join(twice))
    inputs = paths + [target] + [options[m] for m in ("source_mask", "target_mask")
                                 if options.get(m) is not None]
    _refuse_replacing_inputs(inputs, written)
    return run_each(_register_one, [(p, target, out_dir, bool(resampled), options)
                                     for p in paths],
                    client=client, progress=progress,
                    outputs=lambda item: _registered_outputs(item[0], item[2], item[3]),
                    blank={"transform": None, "resampled": None, "cost": None})


# ---- DICOM studies ----------------------------------------------------------

def convert_dicom_many(folders, out_dir, format="nii.gz", overwrite=False, client=None,
                       progress=None):
    """Converts a study's DICOM folders, one task per subject folder (on the
    client's cluster or, without one, in local processes), each into
    out_dir/<the folder's name>/ as tarvex.convert_dicom does. The result is
    a ResultsTable of path, status, message, seconds, output and written
    (the series' names). A subject with a refused series is "failed", its
    message naming the series; its other series are still written. A
    missing out_dir raises FileNotFoundError; two folders of the same name
    raise ValueError before anything runs."""
    from ._dicom import FORMATS, _convert_subject
    folders = [_resolved(f) for f in folders]
    out_dir = _resolved(out_dir)
    if format not in FORMATS:
        raise ValueError("format must be one of %s, not %r" % (", ".join(FORMATS), format))
    _checked_out_dir(out_dir)
    outputs = [os.path.join(out_dir, os.path.basename(f.rstrip("/"))) for f in folders]
    if len(set(outputs)) != len(outputs):
        twice = sorted(o for o in set(outputs) if outputs.count(o) > 1)
        raise ValueError("folders of the same name would write the same output: %s"
                         % ", ".join(twice))
    for folder, output in zip(folders, outputs):
        if output == folder:
            raise ValueError("the output folder %s is the input folder" % output)
    return run_each(_convert_subject, [(f, o, format, bool(overwrite))
                                       for f, o in zip(folders, outputs)],
                    client=client, progress=progress, blank={"output": None, "written": None})
