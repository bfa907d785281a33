"""The page "From the scanner" (docs/from_the_scanner.md) quotes
python/examples/from_the_scanner.py whole, and it runs; its usage line and
refusal lines are what the program says."""

import os
import runpy
import subprocess

import pytest

import dicom_series_maker as maker

HERE = os.path.dirname(os.path.abspath(__file__))
EXAMPLE = os.path.join(HERE, "..", "examples", "from_the_scanner.py")
PAGE = os.path.join(HERE, "..", "..", "docs", "from_the_scanner.md")
PROGRAM = os.environ.get("TARVEX_VORNDICOM")


def page():
    with open(PAGE, encoding="utf-8") as file:
        return file.read()


def test_the_page_quotes_the_example_whole():
    with open(EXAMPLE, encoding="utf-8") as file:
        assert "```python\n" + file.read() + "```\n" in page()


def test_the_example_runs(capsys):
    runpy.run_path(EXAMPLE, run_name="__main__")
    said = capsys.readouterr().out
    assert "['1'] ['1.json', '1.nii.gz']" in said and "vorndicom" in said


@pytest.mark.skipif(not PROGRAM, reason="TARVEX_VORNDICOM not set")
def test_the_page_says_what_the_program_says(tmp_path):
    help_text = subprocess.run([PROGRAM, "-help"], capture_output=True, text=True)
    usage = [line for line in (help_text.stdout + help_text.stderr).splitlines()
             if line.startswith("usage:")]
    assert usage and usage[0] in page()
    maker.make_series(tmp_path / "in", 8, "rest", slices=5, step=2.0, origin=(0, 0, 10.0))
    import pydicom
    name = sorted(os.listdir(tmp_path / "in"))[0]
    ds = pydicom.dcmread(tmp_path / "in" / name)
    ds.ImagePositionPatient = [0.0, 0.0, 17.0]
    ds.SOPInstanceUID = ds.SOPInstanceUID + ".9"
    ds.save_as(tmp_path / "in" / "extra.dcm")
    err = subprocess.run([PROGRAM, tmp_path / "in", tmp_path / "out"], capture_output=True,
                         text=True).stderr
    assert err == "series 8 (rest): uneven slice steps: 1.0 mm between 16.0 and 17.0 mm, " \
                  "2.0 mm elsewhere\n"
    assert err in page()
