"""Timing shared by the Python benchmarks."""

import time


def best_of(repeats, work):
    """The best wall-clock seconds of repeats calls of work()."""
    best = float("inf")
    for _ in range(repeats):
        start = time.perf_counter()
        work()
        best = min(best, time.perf_counter() - start)
    return best
