"""Shared fixtures of the package's tests: every test works in its own
temporary directory with HOME and TMPDIR pointing into it."""

import threading
import time

import numpy as np
import pytest


@pytest.fixture(autouse=True)
def private_home(tmp_path, monkeypatch):
    home = tmp_path / "home"
    home.mkdir()
    monkeypatch.setenv("HOME", str(home))
    monkeypatch.setenv("TMPDIR", str(tmp_path))
    monkeypatch.chdir(tmp_path)


def oblique_affine():
    """A 4 by 4 affine with steps of 2, 1.5 and -0.5 mm along rotated axes,
    columns in the order zspace, yspace, xspace."""
    angle = 0.3
    rotation = np.array([[np.cos(angle), -np.sin(angle), 0.0],
                         [np.sin(angle), np.cos(angle), 0.0],
                         [0.0, 0.0, 1.0]])
    affine = np.eye(4)
    # Array axis 0 is z, 1 is y, 2 is x.
    affine[:3, 0] = rotation[:, 2] * 2.0
    affine[:3, 1] = rotation[:, 1] * 1.5
    affine[:3, 2] = rotation[:, 0] * -0.5
    affine[:3, 3] = [-10.0, 20.0, 5.5]
    return affine


@pytest.fixture
def small_array():
    """A 4x5x6 ramp with a negative part, distinct values everywhere."""
    return (np.arange(4 * 5 * 6, dtype=np.float64).reshape(4, 5, 6) - 30.0) * 0.5


def ticks_while(work):
    """Runs work() in another thread while this one ticks every millisecond;
    gives the seconds work took and how many ticks fell while it ran (5 ms
    from its ends), which stays near 0 if work holds the interpreter lock."""
    times = {}

    def timed():
        times["start"] = time.perf_counter()
        work()
        times["end"] = time.perf_counter()

    worker = threading.Thread(target=timed)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
        time.sleep(0.001)
    worker.join()
    during = [t for t in ticks if times["start"] + 0.005 < t < times["end"] - 0.005]
    return times["end"] - times["start"], len(during)
