"""How tarvex.dask cuts volumes and study stacks into tasks: whole storage
chunks where the file has them, blocks that fit the workers' memory, and
enough blocks to keep every worker thread busy."""

import math
import os

import numpy as np

# What one task of open_volume reads at most when the storage's chunks are
# grown, in bytes.
TASK_BYTES = 64 * 1024 * 1024

# What one task of a study stack holds at most, every subject's part of its
# block together: bigger parts per file make opening the files cheap beside
# reading them.
STACK_TASK_BYTES = 256 * 1024 * 1024

# A stack's block takes at most this fraction of one worker thread's memory:
# Dask's own standard deviation over subjects holds the block and two float64
# temporaries twice its size, the worker itself a few hundred MiB, and Dask
# spills at 70% of the limit.
MEMORY_SHARE = 10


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


def _storage_of(info):
    """The file's storage chunks where they are the array's (no vector
    dimension averaged away), else None."""
    shape = tuple(int(n) for n in info["shape"])
    storage = info.get("chunks")
    file_shape = tuple(int(n) for n in info.get("file_shape", shape))
    if storage and len(storage) == len(shape) and file_shape == shape:
        return tuple(int(c) for c in storage)
    return None


def default_chunks(info, itemsize=4):
    """The chunks open_volume uses for a file described by volume_info:
    the storage chunks of a version 2 file grown to about TASK_BYTES per
    task, else whole slabs of slices."""
    shape = tuple(int(n) for n in info["shape"])
    storage = _storage_of(info)
    if storage:
        return _grown_chunks(shape, storage, itemsize)
    return _slab_chunks(shape, itemsize)


def stack_budget(memory_per_thread=None):
    """The bytes one task of a stack holds at most: STACK_TASK_BYTES, and
    no more than 1/MEMORY_SHARE of a worker thread's memory when known."""
    if not memory_per_thread:
        return STACK_TASK_BYTES
    return int(max(1, min(STACK_TASK_BYTES, memory_per_thread // MEMORY_SHARE)))


def stack_chunks(n_subjects, info, itemsize=4, budget=STACK_TASK_BYTES, threads=1):
    """The chunks stack_volumes uses for n_subjects volumes described by
    volume_info.

    Every subject of a block is in one task, so a mean or a standard
    deviation over subjects is computed inside the task that read the block
    (no partial sums move between workers). The block is grown from the
    fastest-varying dimension in whole storage chunks (whole rows, slices,
    then slabs for files stored in one piece) while all subjects' parts fit
    budget bytes. A study so big that one slice of every subject does not fit
    is cut along its subjects instead, never below one slice a file, so that
    no task opens thousands of files for a few rows each.

    Then, while there are fewer blocks than threads (the worker threads of
    the cluster) and the blocks hold more than one slice, the slices are
    shared out so every thread gets a block."""
    shape = tuple(int(n) for n in info["shape"])
    if not shape:
        return (int(max(1, n_subjects)),)
    n_subjects = int(max(1, n_subjects))
    storage = _storage_of(info) or (1,) * len(shape)
    block = _grown_chunks(shape, storage, itemsize * n_subjects, budget)
    if storage != (1,) * len(shape) and itemsize * n_subjects * int(np.prod(block)) > budget:
        # One storage chunk of every subject is too much: cut inside it.
        block = _grown_chunks(shape, (1,) * len(shape), itemsize * n_subjects, budget)
    slab = itemsize * int(np.prod(shape[1:]))
    if block[1:] != shape[1:] and n_subjects * slab > budget:
        # Below one slice a file, opening files would cost more than reading.
        block = (1,) + shape[1:]
    subjects = n_subjects
    if itemsize * n_subjects * int(np.prod(block)) > budget:
        subjects = int(max(1, budget // (itemsize * int(np.prod(block)))))
    block = _shared_out(shape, block, storage, math.ceil(n_subjects / subjects), threads)
    return (subjects,) + tuple(block)


def _shared_out(shape, block, storage, subject_blocks, threads):
    """block with its slices cut finer, never below one slice, until there
    are at least threads blocks (on storage chunks' edges where they are no
    longer than the cut)."""
    others = subject_blocks * int(np.prod([math.ceil(n / c) for n, c in zip(shape[1:], block[1:])]))
    if others * math.ceil(shape[0] / block[0]) >= threads or block[0] == 1:
        return block
    wanted = math.ceil(threads / others)
    # Even blocks, as few as give every thread one.
    slices = math.ceil(shape[0] / wanted)
    while slices > 1 and math.ceil(shape[0] / slices) < wanted:
        slices -= 1
    if slices >= storage[0]:
        slices -= slices % storage[0]
    return (min(block[0], slices),) + tuple(block[1:])


def cluster_resources(client=None):
    """(worker threads, bytes of memory per thread or None) of the client's
    cluster; of the default client when client is None and there is one;
    else of this machine, for Dask's local schedulers."""
    if client is None:
        try:
            from distributed import default_client
            client = default_client()
        except (ImportError, ValueError):
            client = None
    if client is not None:
        workers = client.scheduler_info().get("workers", {}).values()
        threads = sum(int(w.get("nthreads", 1)) for w in workers)
        limits = [int(w["memory_limit"]) // max(1, int(w.get("nthreads", 1)))
                  for w in workers if w.get("memory_limit")]
        return max(1, threads), (min(limits) if limits else None)
    threads = os.cpu_count() or 1
    try:
        memory = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES")
    except (ValueError, OSError, AttributeError):
        memory = 0
    return threads, (memory // threads if memory > 0 else None)
