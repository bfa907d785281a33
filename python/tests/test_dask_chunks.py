"""How tarvex.dask cuts volumes and stacks into tasks: pure functions of a
file's description and a cluster's threads and memory, no cluster needed."""

import math

import numpy as np
import pytest

pytest.importorskip("dask")
from hypothesis import given, settings, strategies as st

import tarvex.dask as tdask


def info_of(shape, storage=None):
    return {"shape": shape, "file_shape": shape, "chunks": storage,
            "dim_names": ("zspace", "yspace", "xspace")[-len(shape):]}


@pytest.mark.parametrize("shape, storage, itemsize, expected", [
    # Whole storage chunks grown to about 64 MiB a task.
    ((300, 256, 256), (32, 32, 32), 4, (256, 256, 256)),
    # Storage chunks that are not powers of two stay whole: 4095, not 4096.
    ((10000, 64, 64), (3, 64, 64), 4, (4095, 64, 64)),
    # One storage chunk is read whole even when it is over the budget.
    ((64, 64, 64), (64, 64, 64), 1024, (64, 64, 64)),
    # Without storage chunks: whole slices, at least one.
    ((256, 256, 256), None, 4, (256, 256, 256)),
    ((256, 256, 256), None, 4096, (1, 256, 256)),
])
def test_default_chunks(shape, storage, itemsize, expected):
    assert tdask.default_chunks(info_of(shape, storage), itemsize) == expected


def test_storage_chunks_do_not_count_when_a_dimension_was_averaged_away():
    info = dict(info_of((64, 64, 64), (8, 8, 8)), file_shape=(64, 64, 64, 3))
    assert tdask.default_chunks(info, 4) == (64, 64, 64)


@settings(max_examples=200, deadline=None, database=None)
@given(st.lists(st.tuples(st.integers(1, 600), st.integers(1, 80)), min_size=1, max_size=4),
       st.sampled_from([1, 2, 4, 8]), st.integers(1, 1 << 22))
def test_grown_chunks_are_whole_storage_chunks_within_the_budget(dims, itemsize, budget):
    shape = tuple(n for n, _ in dims)
    storage = tuple(c for _, c in dims)
    chunks = tdask._grown_chunks(shape, storage, itemsize, budget)
    for n, c, k in zip(shape, storage, chunks):
        assert 1 <= k <= n
        # A chunk ends on a storage chunk's edge, or at the volume's.
        assert k == n or k % min(c, n) == 0
    least = itemsize * int(np.prod([min(c, n) for n, c in dims]))
    assert itemsize * int(np.prod(chunks)) <= max(budget, least)


# Shapes, storage, subjects and threads of stacks, from tiny to a big study.
stacks = st.tuples(
    st.lists(st.integers(1, 300), min_size=3, max_size=3).map(tuple),
    st.one_of(st.none(), st.lists(st.integers(1, 64), min_size=3, max_size=3).map(tuple)),
    st.integers(1, 3000), st.sampled_from([4, 8]),
    st.sampled_from([1 << 16, 1 << 20, 1 << 24, 1 << 28]), st.integers(1, 64))


@settings(max_examples=300, deadline=None, database=None)
@given(stacks)
def test_stack_chunks_keep_subjects_together_within_memory(case):
    shape, storage, subjects, itemsize, budget, threads = case
    chunks = tdask.stack_chunks(subjects, info_of(shape, storage), itemsize, budget, threads)
    assert len(chunks) == 4
    assert all(1 <= c <= n for c, n in zip(chunks, (subjects,) + shape))
    block = itemsize * int(np.prod(chunks))
    one_slice_each = subjects * itemsize * int(np.prod(shape[1:]))
    if one_slice_each <= budget:
        # Every subject in one task, within the budget.
        assert chunks[0] == subjects
        assert block <= budget
    else:
        # Cut along subjects at one slice a file, within the budget unless
        # a single slice is over it.
        assert chunks[1:] == (1,) + shape[1:]
        assert block <= max(budget, itemsize * int(np.prod(shape[1:])))
    blocks = int(np.prod([math.ceil(n / c) for n, c in zip((subjects,) + shape, chunks)]))
    # Enough blocks for every thread, unless they are single slices already.
    assert blocks >= threads or chunks[1] == 1


@pytest.mark.parametrize("subjects, shape, storage, budget, threads, expected", [
    # A small study on two threads: two blocks of every subject, not one.
    (20, (64, 64, 64), None, 256 << 20, 2, (20, 32, 64, 64)),
    # Never below one slice a block.
    (20, (1, 64, 64), None, 256 << 20, 8, (20, 1, 64, 64)),
    # Cut on storage chunks when that still gives every thread a block.
    (20, (64, 64, 64), (16, 64, 64), 256 << 20, 3, (20, 16, 64, 64)),
    # The study of the benchmark in 1.5 GiB workers: 9 slices of 64 files.
    (64, (256, 256, 256), None, tdask.stack_budget(1536 << 20), 2, (64, 9, 256, 256)),
    # Compressed files: whole 32-cubed storage chunks of every subject.
    (64, (256, 256, 256), (32, 32, 32), 64 << 20, 2, (64, 32, 32, 256)),
    # A big study: cut along subjects, one slice a file.
    (5000, (128, 128, 128), None, 64 << 20, 2, (1024, 1, 128, 128)),
])
def test_stack_chunks(subjects, shape, storage, budget, threads, expected):
    assert tdask.stack_chunks(subjects, info_of(shape, storage), 4, budget, threads) == expected


class FakeClient:
    def __init__(self, workers):
        self.workers = workers

    def scheduler_info(self):
        return {"workers": {"tcp://w%d" % i: w for i, w in enumerate(self.workers)}}


def test_memory_and_threads_come_from_the_cluster():
    gib = 1 << 30
    client = FakeClient([{"nthreads": 1, "memory_limit": 3 * gib // 2},
                         {"nthreads": 2, "memory_limit": 4 * gib}])
    # The tightest thread's share of its worker's limit.
    assert tdask.cluster_resources(client) == (3, 3 * gib // 2)
    assert tdask.stack_budget(3 * gib // 2) == 3 * gib // 2 // tdask.MEMORY_SHARE
    assert tdask.stack_budget(64 * gib) == tdask.STACK_TASK_BYTES
    assert tdask.stack_budget(None) == tdask.STACK_TASK_BYTES
    # No limit set (0): the budget alone.
    assert tdask.cluster_resources(FakeClient([{"nthreads": 4, "memory_limit": 0}])) == (4, None)


@pytest.mark.parametrize("chunks, factor, expected", [
    ((9, 4), 1, (9, 4)),
    ((9, 4), 3, (3, 3, 3, 1, 1, 1, 1)),
    ((10,), 3, (3, 3, 3, 1)),
    # Never below one slice.
    ((2, 1), 8, (1, 1, 1)),
])
def test_mean_std_cuts_blocks_of_few_subjects_along_the_slices(chunks, factor, expected):
    from tarvex._dask_moments import _cut_slices
    assert _cut_slices(chunks, factor) == expected


@pytest.mark.parametrize("n_slices, most, unit, threads, expected", [
    (9, 4, 1, 1, (3, 3, 3)),
    # Whole rounds of threads, no small last block.
    (256, 36, 1, 2, (32,) * 8),
    (10, 4, 1, 2, (3, 3, 2, 2)),
    # Whole storage chunks; the last one cut at the volume's end.
    (10, 6, 3, 1, (6, 4)),
    (10, 7, 3, 2, (6, 4)),
    # A storage chunk bigger than most: one chunk a block.
    (9, 2, 3, 1, (3, 3, 3)),
    # Never more blocks than units.
    (3, 1, 1, 8, (1, 1, 1)),
    # A last storage chunk cut short still counts as a unit.
    (11, 8, 4, 2, (8, 3)),
    (7, 4, 4, 1, (4, 3)),
])
def test_mean_std_slabs_are_even_over_the_threads(n_slices, most, unit, threads, expected):
    from tarvex._dask_moments import _even_slabs
    assert _even_slabs(n_slices, most, unit, threads) == expected


@settings(max_examples=300, deadline=None)
@given(n_slices=st.integers(1, 300), most=st.integers(1, 64), unit=st.integers(1, 16),
       threads=st.integers(1, 8))
def test_mean_std_slabs_cover_the_slices_within_the_limit(n_slices, most, unit, threads):
    from tarvex._dask_moments import _even_slabs
    slabs = _even_slabs(n_slices, most, unit, threads)
    units = math.ceil(n_slices / unit)
    limit = max(1, most // unit) * unit  # slices a slab may hold: whole units
    assert sum(slabs) == n_slices and min(slabs) > 0
    # Whole units but the last, which ends at the volume's end.
    assert all(s % unit == 0 for s in slabs[:-1])
    assert max(slabs) <= limit
    assert max(slabs) - min(slabs[:-1] or slabs) <= unit  # even
    # Whole rounds of threads where there are units enough, and no round
    # fewer would do.
    assert len(slabs) == units or len(slabs) % threads == 0
    if len(slabs) > threads:
        assert math.ceil(units / (len(slabs) - threads)) * unit > limit
