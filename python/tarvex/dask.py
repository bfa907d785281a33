"""The toolkit's work on Dask: lazy volumes, study stacks and batches of
object files.

Every task opens its files through the library in the process that runs it:
the task graph holds file names and block positions, never image data, so it
travels to other processes and machines. The library's state is per process
and not thread-safe, so run workers as processes with one thread each:

    from dask.distributed import Client, LocalCluster
    client = Client(LocalCluster(processes=True, threads_per_worker=1))

Without a client, Dask's local scheduler runs the same graphs.
"""

import os
import time

import numpy as np

import dask
import dask.array as da

from ._proxy import open_volume as _open_proxy
from ._volumes import volume_info

# What one task reads at most when the storage's chunks are grown, in bytes.
TASK_BYTES = 64 * 1024 * 1024

# How far two grids' steps, starts and direction cosines may differ and still
# count as the same grid.
GRID_TOLERANCE = 1e-5


def _grown_chunks(shape, storage, itemsize, budget=TASK_BYTES):
    """Chunks that are whole multiples of the storage chunks, grown from the
    fastest-varying dimension outwards until a task reads about budget
    bytes."""
    chunks = [min(max(int(c), 1), int(n)) for c, n in zip(storage, shape)]
    for d in reversed(range(len(shape))):
        per_unit = itemsize * int(np.prod(chunks)) // chunks[d]
        if per_unit == 0:
            continue
        fit = max(budget // per_unit, chunks[d])
        # Whole storage chunks only, so no chunk is read by two tasks.
        fit = max(chunks[d], (fit // chunks[d]) * chunks[d])
        grown = min(int(shape[d]), fit)
        chunks[d] = grown
        if grown < shape[d]:
            break
    return tuple(chunks)


def _slab_chunks(shape, itemsize, budget=TASK_BYTES):
    """Whole slabs of slices along the first dimension, about budget bytes
    each (at least one slice)."""
    if not shape:
        return ()
    per_slice = itemsize * int(np.prod(shape[1:]))
    slices = max(1, budget // max(per_slice, 1))
    return (min(int(shape[0]), slices),) + tuple(int(n) for n in shape[1:])


def default_chunks(info, itemsize=4):
    """The chunks open_volume uses for a file described by volume_info:
    the storage chunks of a version 2 file grown to about TASK_BYTES per
    task, else whole slabs of slices."""
    shape = tuple(int(n) for n in info["shape"])
    storage = info.get("chunks")
    # The storage chunks count only where the file's dimensions are the
    # array's (no vector dimension averaged away).
    file_shape = tuple(int(n) for n in info.get("file_shape", shape))
    if storage and len(storage) == len(shape) and file_shape == shape:
        return _grown_chunks(shape, storage, itemsize)
    return _slab_chunks(shape, itemsize)


def open_volume(path, chunks=None, dtype=np.float32):
    """A lazy Dask array of the real values of the volume file at path, in the
    file's dimension order. Each task reads only its block, in the process
    that runs it. The geometry of volume_info is attached as `.info` (and
    `.affine`, `.dim_names`)."""
    proxy = _open_proxy(path, dtype=dtype)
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
    """Many volume proxies on one grid as one array-like with a leading
    subject axis; a block reads its part of each subject's file. Picklable:
    it holds the proxies, which hold paths and geometry."""

    def __init__(self, proxies):
        self.proxies = list(proxies)
        self.shape = (len(self.proxies),) + tuple(self.proxies[0].shape)
        self.dtype = self.proxies[0].dtype
        self.ndim = len(self.shape)

    def __getitem__(self, key):
        key = key if isinstance(key, tuple) else (key,)
        subjects = range(len(self.proxies))[key[0]]
        rest = tuple(key[1:])
        if isinstance(subjects, int):
            return self.proxies[subjects][rest]
        blocks = [self.proxies[i][rest] for i in subjects]
        if not blocks:
            return np.empty((0,) + np.empty(self.shape[1:])[rest].shape, self.dtype)
        return np.stack(blocks)


def stack_chunks(n_subjects, info, itemsize=4, budget=TASK_BYTES):
    """The chunks stack_volumes uses: every subject in one task where the
    budget allows, so that reductions over subjects (a study's mean) stay
    inside their tasks. Each volume's part is its default chunks cut along
    the slowest dimension until all subjects fit the budget, but never below
    one slice: a bigger study is cut along its subjects instead, so that no
    task opens thousands of files for a few rows each."""
    chunks = list(default_chunks(info, itemsize))
    if chunks:
        per_subject = max(budget // max(n_subjects, 1), 1)
        slice_bytes = itemsize * int(np.prod(chunks[1:]))
        chunks[0] = int(max(1, min(chunks[0], per_subject // max(slice_bytes, 1))))
    subjects = int(max(1, min(n_subjects, budget // (itemsize * int(np.prod(chunks))))))
    return (subjects,) + tuple(chunks)


def stack_volumes(paths, chunks=None, dtype=np.float32):
    """Many subjects' volumes as one lazy array with a leading subject axis.
    Every volume must lie on the same grid (sizes, steps, starts and
    direction cosines within GRID_TOLERANCE): ValueError names the first pair
    that differs. Default chunks hold every subject where the budget allows
    (see stack_chunks)."""
    paths = [os.fspath(p) for p in paths]
    if not paths:
        raise ValueError("stack_volumes needs at least one volume file")
    proxies = [_open_proxy(p, dtype=dtype) for p in paths]
    first = _grid_of(proxies[0].info)
    for path, proxy in zip(paths[1:], proxies[1:]):
        why = _grid_difference(first, _grid_of(proxy.info))
        if why is not None:
            raise ValueError("%s and %s lie on different grids: %s" % (paths[0], path, why))
    stacked = _StackProxy(proxies)
    if chunks is None:
        chunks = stack_chunks(len(paths), proxies[0].info, stacked.dtype.itemsize)
    name = "tarvex-stack-" + dask.base.tokenize(
        [(p, os.stat(p).st_mtime_ns) for p in paths], stacked.dtype.str, chunks)
    stack = da.from_array(stacked, chunks=chunks, name=name, lock=False, asarray=False,
                          fancy=False, inline_array=True)
    info = proxies[0].info
    stack.info = info
    stack.affine = info["affine"]
    stack.dim_names = ("subject",) + tuple(info["dim_names"])
    stack.paths = tuple(paths)
    return stack


def _remove_quietly(path):
    try:
        os.remove(path)
    except FileNotFoundError:
        pass


def _output_names(obj_path, out_dir):
    stem = os.path.splitext(os.path.basename(obj_path))[0]
    if stem.endswith(".obj"):  # brain.obj.gz
        stem = stem[:-4]
    return os.path.join(out_dir, stem + ".iv"), os.path.join(out_dir, stem + ".png")


def _convert_one(obj_path, out_dir, pictures):
    """One file's conversion, in the worker: its record. A failure leaves no
    output of that file behind."""
    import tarvex

    began = time.perf_counter()
    scene, picture = _output_names(obj_path, out_dir)
    record = {"path": obj_path, "status": "ok", "message": "", "scene": scene,
              "picture": picture if pictures else None}
    try:
        tarvex.convert(obj_path, scene)
        if pictures:
            tarvex.snapshot(scene, picture)
    except Exception as error:  # one file's failure is its row, not the batch's
        _remove_quietly(scene)
        if pictures:
            _remove_quietly(picture)
        record.update(status="failed", message=str(error) or type(error).__name__,
                      scene=None, picture=None)
    record["seconds"] = time.perf_counter() - began
    return record


def _failure_record(obj_path, error):
    return {"path": obj_path, "status": "failed",
            "message": "%s: %s" % (type(error).__name__, error), "scene": None,
            "picture": None, "seconds": float("nan")}


class ConversionTable(list):
    """The records of convert_many, one per file in the order given: path,
    status ("ok" or "failed"), message, seconds, scene and picture."""

    @property
    def failed(self):
        return [r for r in self if r["status"] != "ok"]

    def to_pandas(self):
        import pandas
        return pandas.DataFrame(list(self))


def convert_many(obj_paths, out_dir, pictures=False, client=None, progress=True,
                 _task=None):
    """Converts every object file to its scene in out_dir (and, with
    pictures=True, its picture), one task per file, on the client's cluster
    or, without one, on Dask's local scheduler. A file that fails, or whose
    worker dies, does not stop the others: the result is a table of path,
    status, message and seconds (a ConversionTable; .to_pandas() when pandas
    is installed), and failed files leave no output."""
    task = _task or _convert_one
    obj_paths = [os.fspath(p) for p in obj_paths]
    out_dir = os.fspath(out_dir)
    if not os.path.isdir(out_dir):
        raise OSError("no such directory: %s" % out_dir)
    scenes = [_output_names(p, out_dir)[0] for p in obj_paths]
    if len(set(scenes)) != len(scenes):
        twice = sorted(s for s in set(scenes) if scenes.count(s) > 1)
        raise ValueError("files of the same name would write the same scene: %s"
                         % ", ".join(twice))
    if client is None:
        records = _convert_locally(task, obj_paths, out_dir, pictures, progress)
    else:
        records = _convert_on(client, task, obj_paths, out_dir, pictures, progress)
    return ConversionTable(records)


def _convert_locally(task, obj_paths, out_dir, pictures, progress):
    tasks = [dask.delayed(task, pure=False)(p, out_dir, pictures) for p in obj_paths]
    # Processes, one library per process, as on a cluster.
    if progress:
        from dask.diagnostics import ProgressBar
        with ProgressBar():
            return list(dask.compute(*tasks, scheduler="processes"))
    return list(dask.compute(*tasks, scheduler="processes"))


def _convert_on(client, task, obj_paths, out_dir, pictures, progress):
    futures = client.map(task, obj_paths, out_dir=out_dir, pictures=pictures, pure=False)
    if progress:
        from distributed import progress as show_progress
        show_progress(futures)
    records = []
    for path, future in zip(obj_paths, futures):
        try:
            records.append(future.result())
        except Exception as error:  # a worker that died with the task
            records.append(_failure_record(path, error))
        for output in _output_names(path, out_dir):
            if records[-1]["status"] != "ok":
                _remove_quietly(output)
    return records


# ---- Resampling many subjects ----------------------------------------------

def _resampled_name(path, out_dir):
    return os.path.join(out_dir, os.path.basename(path))


def _resample_one(path, transform, like, out_path, options):
    """One subject's resampling, in the worker: its record. A failure leaves
    no output behind."""
    import tarvex
    from . import _tarvex

    began = time.perf_counter()
    record = {"path": path, "status": "ok", "message": "", "output": out_path}
    try:
        volume = tarvex.resample(path, transform, like=like, **options)
        _tarvex.write_volume(volume._handle, out_path, 0, False, None, 2, None,
                             "tarvex.dask.resample_many onto %s\n" % like)
    except Exception as error:  # one subject's failure is its row, not the batch's
        _remove_quietly(out_path)
        record.update(status="failed", message=str(error) or type(error).__name__, output=None)
    record["seconds"] = time.perf_counter() - began
    return record


def _same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def resample_many(paths, transforms, like, out_dir, order=1, fill=0.0, invert=False,
                  dtype=None, client=None, progress=True):
    """Resamples every volume file onto the grid of the volume file like
    (see tarvex.resample), each through its transform (a transform file, a
    4 by 4 matrix or None; one per path, or one None for all), into a file of
    the same name in out_dir, one task per subject on the client's cluster
    or, without one, on Dask's local scheduler in processes. Subjects that
    fail, or whose worker dies, leave no output and do not stop the others:
    the result is a table (ConversionTable) of path, status, message,
    seconds and output."""
    paths = [os.fspath(p) for p in paths]
    out_dir = os.fspath(out_dir)
    like = os.fspath(like)
    if transforms is None:
        transforms = [None] * len(paths)
    transforms = [t if t is None or isinstance(t, str) else
                  os.fspath(t) if isinstance(t, os.PathLike) else np.asarray(t, dtype=float)
                  for t in transforms]
    if len(transforms) != len(paths):
        raise ValueError("%d transforms for %d volume files" % (len(transforms), len(paths)))
    if not os.path.isdir(out_dir):
        raise OSError("no such directory: %s" % out_dir)
    outputs = [_resampled_name(p, out_dir) for p in paths]
    if len(set(outputs)) != len(outputs):
        twice = sorted(o for o in set(outputs) if outputs.count(o) > 1)
        raise ValueError("files of the same name would write the same output: %s"
                         % ", ".join(twice))
    for path, output in zip(paths, outputs):
        if _same_file(path, output) or _same_file(like, output):
            raise ValueError("the output %s would replace an input" % output)
    options = {"order": order, "fill": fill, "invert": invert, "dtype": dtype, "threads": 1}
    if client is None:
        tasks = [dask.delayed(_resample_one, pure=False)(p, t, like, o, options)
                 for p, t, o in zip(paths, transforms, outputs)]
        if progress:
            from dask.diagnostics import ProgressBar
            with ProgressBar():
                records = list(dask.compute(*tasks, scheduler="processes"))
        else:
            records = list(dask.compute(*tasks, scheduler="processes"))
        return ConversionTable(records)
    futures = client.map(_resample_one, paths, transforms, [like] * len(paths), outputs,
                         [options] * len(paths), pure=False)
    if progress:
        from distributed import progress as show_progress
        show_progress(futures)
    records = []
    for path, output, future in zip(paths, outputs, futures):
        try:
            records.append(future.result())
        except Exception as error:  # a worker that died with the task
            _remove_quietly(output)
            records.append({"path": path, "status": "failed",
                            "message": "%s: %s" % (type(error).__name__, error),
                            "output": None, "seconds": float("nan")})
    return ConversionTable(records)
