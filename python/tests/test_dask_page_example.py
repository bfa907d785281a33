"""The example of the Dask page (docs/dask.md) is the file
python/examples/dask_study.py, quoted whole; run as a script it starts its
workers once (they import it without starting more) and they end without a
word from the libraries on standard error."""

import os
import subprocess
import sys

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "dask_study.py")
PAGE = os.path.join(HERE, "..", "..", "docs", "dask.md")


def test_the_page_quotes_the_example_whole():
    with open(PAGE, encoding="utf-8") as file:
        page = file.read()
    with open(EXAMPLE, encoding="utf-8") as file:
        assert "```python\n" + file.read() + "```\n" in page


def test_the_example_runs_as_a_script_and_its_workers_end_quietly(tmp_path):
    pytest.importorskip("distributed")
    run = subprocess.run([sys.executable, EXAMPLE], cwd=tmp_path, capture_output=True,
                         text=True, timeout=600)
    assert run.returncode == 0, run.stderr
    assert run.stdout.startswith("grey means: ") and run.stdout.rstrip().endswith("[]")
    assert (tmp_path / "mean.vrn").is_file()
    # What HDF5 says when a process ends with the library's state left open.
    assert "HDF5" not in run.stderr and "infinite loop" not in run.stderr, run.stderr
