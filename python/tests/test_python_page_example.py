"""The examples of the Python page (docs/python.md) are the files
python/examples/round_trips.py and one_volume_three_ways.py, quoted whole,
and they run."""

import os
import runpy

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "round_trips.py")
THREE_WAYS = os.path.join(HERE, "..", "examples", "one_volume_three_ways.py")
PAGE = os.path.join(HERE, "..", "..", "docs", "python.md")


@pytest.mark.parametrize("example", [EXAMPLE, THREE_WAYS])
def test_the_page_quotes_the_example_whole(example):
    with open(PAGE, encoding="utf-8") as file:
        page = file.read()
    with open(example, encoding="utf-8") as file:
        assert "```python\n" + file.read() + "```\n" in page


def test_the_example_runs():
    pytest.importorskip("nibabel")
    runpy.run_path(EXAMPLE, run_name="__main__")
    for name in ("labels.vrn", "labels.nii", "bold.vrn", "bold.nii", "t.vrn", "t.nii"):
        assert os.path.isfile(name)


def test_the_three_ways_example_runs():
    pytest.importorskip("nibabel")
    runpy.run_path(THREE_WAYS, run_name="__main__")
    assert os.path.isfile("scaled.vrn")
