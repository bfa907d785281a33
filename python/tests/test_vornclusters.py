"""vornclusters as a child process: its CSV table equal to
tarvex.cluster_table's, number for number; an empty table is the header
alone with status 0; bad input gets one line, status 1 and no table."""

import io
import os
import subprocess

import numpy as np
import pandas as pd
import pytest
from scipy import ndimage

import tarvex
from conftest import oblique_affine

PROGRAM = os.environ.get("TARVEX_VORNCLUSTERS")
pytestmark = pytest.mark.skipif(PROGRAM is None, reason="TARVEX_VORNCLUSTERS is not set")


def run(*arguments):
    return subprocess.run([PROGRAM, *map(str, arguments)], capture_output=True, text=True,
                          timeout=120)


@pytest.fixture
def files(tmp_path):
    noise = np.random.default_rng(4).normal(size=(7, 9, 11))
    values = ndimage.uniform_filter(noise, 3, mode="constant") * 5.0
    atlas = np.where(np.arange(11) < 5, 2, 6)[None, None, :] * np.ones((7, 9, 1))
    stat = tmp_path / "stat.vrn"
    labels = tmp_path / "atlas.vrn"
    names = tmp_path / "names.txt"
    tarvex.save_volume(stat, values, affine=oblique_affine(), dtype="double")
    tarvex.save_volume(labels, atlas, affine=oblique_affine(), dtype="short")
    names.write_text("2 left, lower\n6 right\n")
    return stat, labels, names


@pytest.mark.parametrize("options", [
    ["-threshold", "1.1"],
    ["-threshold", "0.9", "-two_sided", "-min_size", "3", "-connectivity", "6"],
])
def test_program_table_equals_python(files, options, tmp_path):
    stat, labels, names = files
    out_map = tmp_path / "clusters.vrn"
    done = run(stat, *options, "-labels", labels, "-names", names, "-format", "csv",
               "-map", out_map)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    table = pd.read_csv(io.StringIO(done.stdout), float_precision="round_trip",
                        keep_default_na=False)
    volume = tarvex.load_volume(stat, dtype=np.float64)
    threshold = float(options[1])
    two_sided = "-two_sided" in options
    min_size = int(options[options.index("-min_size") + 1]) if "-min_size" in options else 0
    connectivity = int(options[-1]) if "-connectivity" in options else 26
    expected, numbered = tarvex.cluster_table(
        volume, threshold, min_size=min_size, two_sided=two_sided, connectivity=connectivity,
        labels=tarvex.load_volume(labels), label_names=names, return_map=True)
    assert len(expected) > 2
    assert list(table.columns) == list(expected.columns)
    for column in expected.columns:
        assert list(table[column]) == list(expected[column]), column
    np.testing.assert_array_equal(tarvex.load_volume(out_map).data, numbered.data)


def test_an_empty_table_is_the_header_alone(files):
    stat, _, _ = files
    done = run(stat, "-threshold", "1e6", "-format", "csv")
    assert done.returncode == 0
    assert done.stdout == ",".join(tarvex._clusters.CLUSTER_COLUMNS) + "\n"
    assert run(stat, "-threshold", "1e6", "-format", "json").stdout == "[]\n"


@pytest.mark.parametrize("arguments,message", [
    (["-threshold", "nan"], "-threshold takes a number"),
    ([], "give the threshold"),
    (["-threshold", "1", "-connectivity", "8"], "-connectivity must be 6, 18 or 26"),
    (["-threshold", "1", "-format", "xml"], "-format must be text, csv or json"),
    (["-threshold", "1", "-names", "names.txt"], "-names goes with -labels"),
    (["-threshold", "1", "-labels", "missing.vrn"], "missing.vrn"),
])
def test_program_refuses_bad_input(files, arguments, message):
    stat, _, _ = files
    done = run(stat, *arguments)
    assert done.returncode == 1
    assert done.stdout == ""
    assert message in done.stderr and done.stderr.count("\n") == 1


def test_program_will_not_write_the_map_over_its_input(files):
    stat, _, _ = files
    before = stat.read_bytes()
    done = run(stat, "-threshold", "1", "-map", stat, "-overwrite")
    assert done.returncode == 1 and done.stdout == ""
    assert stat.read_bytes() == before
