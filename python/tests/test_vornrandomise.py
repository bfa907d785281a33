"""vornrandomise as a child process: its maps equal tarvex.permutation_test's
for the same seed (one library does both); bad input gets one line,
status 1 and no output files."""

import os
import subprocess

import numpy as np
import pytest

import tarvex
from conftest import oblique_affine

PROGRAM = os.environ.get("TARVEX_VORNRANDOMISE")
pytestmark = pytest.mark.skipif(PROGRAM is None, reason="TARVEX_VORNRANDOMISE is not set")


def run(*arguments):
    return subprocess.run([PROGRAM, *map(str, arguments)], capture_output=True, text=True,
                          timeout=300)


@pytest.fixture
def maps(tmp_path):
    rng = np.random.default_rng(12)
    paths, arrays = [], []
    for i in range(9):
        values = rng.normal(size=(4, 5, 6))
        values[1:3, 1:4, 1:4] += 1.0
        path = tmp_path / ("sub%d.vrn" % i)
        tarvex.save_volume(path, values, affine=oblique_affine(), dtype="double")
        paths.append(path)
        arrays.append(values)
    mask = np.ones((4, 5, 6), dtype=np.uint8)
    mask[0] = 0
    tarvex.save_volume(tmp_path / "mask.vrn", mask, affine=oblique_affine())
    return paths, arrays, tmp_path / "mask.vrn"


def test_program_maps_equal_python(maps, tmp_path):
    paths, arrays, mask = maps
    prefix = tmp_path / "out"
    done = run(*paths, "-out", prefix, "-mask", mask, "-n", 300, "-seed", 5, "-two_sided",
               "-cluster_threshold", 2.0, "-tfce")
    assert done.returncode == 0, done.stderr
    volumes = [tarvex.load_volume(p, dtype=np.float64) for p in paths]
    expected = tarvex.permutation_test(volumes, n_permutations=300, seed=5, two_sided=True,
                                       cluster_threshold=2.0, tfce=True,
                                       mask=tarvex.load_volume(mask))
    for key in ("t", "p_fwe", "p_cluster_fwe", "tfce", "p_tfce_fwe"):
        written = tarvex.load_volume("%s_%s.vrn" % (prefix, key), dtype=np.float64)
        np.testing.assert_array_equal(written.data, expected[key].data, err_msg=key)
        np.testing.assert_allclose(written.affine, oblique_affine(), atol=1e-6)
    assert np.nanmin(expected["p_fwe"].data) < 0.05


@pytest.mark.parametrize("arguments,message", [
    (["-n", "0"], "-n takes 1 or more"),
    (["-cluster_threshold", "x"], "-cluster_threshold takes a t value"),
    (["-mask", "missing.vrn"], "missing.vrn"),
])
def test_program_refuses_bad_input(maps, tmp_path, arguments, message):
    paths, _, _ = maps
    done = run(*paths, "-out", tmp_path / "out", *arguments)
    assert done.returncode == 1 and message in done.stderr
    assert done.stderr.count("\n") == 1
    assert not list(tmp_path.glob("out_*"))


def test_program_refuses_maps_on_other_grids(maps, tmp_path):
    paths, _, _ = maps
    other = tmp_path / "other.vrn"
    tarvex.save_volume(other, np.zeros((4, 5, 7)), dtype="double")
    done = run(*paths, other, "-out", tmp_path / "out")
    assert done.returncode == 1 and "one grid" in done.stderr
    assert not list(tmp_path.glob("out_*"))
