"""The example of the Python page (docs/python.md) is the file
python/examples/round_trips.py, quoted whole, and it runs."""

import os
import runpy

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "round_trips.py")
PAGE = os.path.join(HERE, "..", "..", "docs", "python.md")


def test_the_page_quotes_the_example_whole():
    with open(PAGE, encoding="utf-8") as file:
        page = file.read()
    with open(EXAMPLE, encoding="utf-8") as file:
        assert "```python\n" + file.read() + "```\n" in page


def test_the_example_runs():
    pytest.importorskip("nibabel")
    runpy.run_path(EXAMPLE, run_name="__main__")
    for name in ("labels.vrn", "labels.nii", "bold.vrn", "bold.nii", "t.vrn", "t.nii"):
        assert os.path.isfile(name)


def test_the_three_ways_example_runs():
    pytest.importorskip("nibabel")
    runpy.run_path(os.path.join(HERE, "..", "examples", "one_volume_three_ways.py"),
                   run_name="__main__")
    assert os.path.isfile("scaled.vrn")
