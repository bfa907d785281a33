"""vornglm from the command line: its maps equal tarvex.first_level's, its
design table reads back exactly, its picture shows the design, and every
refusal is one line, exit status 1 and nothing written."""

import os
import subprocess

import numpy as np
import pandas as pd
import pytest
from PIL import Image

import tarvex

import glm_fixtures as fx

PROGRAM = os.environ.get("TARVEX_VORNGLM")
pytestmark = pytest.mark.skipif(PROGRAM is None, reason="TARVEX_VORNGLM is not set")


def run(*args):
    return subprocess.run([PROGRAM] + [str(a) for a in args], capture_output=True, text=True)


@pytest.fixture
def study(tmp_path):
    design = fx.reference_design(fx.events_table())
    series = fx.synthetic_run(design)
    bold = tmp_path / "bold.nii.gz"
    tarvex.save_volume(bold, fx.run_volume(series), dtype="float")
    events = tmp_path / "events.tsv"
    fx.events_table().to_csv(events, sep="\t", index=False)
    out = tmp_path / "out"
    out.mkdir()
    return bold, events, out


def test_maps_design_and_picture(study):
    bold, events, out = study
    mask = np.zeros(fx.SHAPE, np.uint8)
    mask[:, 1:, :] = 1
    mask_path = out.parent / "mask.nii.gz"
    tarvex.save_volume(mask_path, mask)
    done = run(bold, str(out) + "/sub-", "-events", events, "-contrast",
               "diff=faces - houses", "-contrast", "both=0.5*faces + 0.5*houses",
               "-mask", mask_path, "-threads", 2)
    assert done.returncode == 0, done.stderr
    assert done.stderr == ""
    names = sorted(os.listdir(out))
    assert names == sorted(["sub-%s_%s.nii.gz" % (c, m) for c in ("diff", "both")
                            for m in ("effect", "variance", "t", "z")]
                           + ["sub-design.tsv", "sub-design.png"])
    model = tarvex.first_level(bold, events, mask=mask.astype(bool))
    for name, expr in (("diff", "faces - houses"), ("both", "0.5*faces + 0.5*houses")):
        maps = model.contrast(expr)
        for m in ("effect", "variance", "t", "z"):
            written = tarvex.load_volume(out / ("sub-%s_%s.nii.gz" % (name, m)))
            assert written.shape == fx.SHAPE
            np.testing.assert_allclose(written.data, maps[m].data, rtol=1e-6, atol=1e-6)
            assert np.isnan(written.data[:, 0, :]).all()
    design = pd.read_csv(out / "sub-design.tsv", sep="\t", float_precision="round_trip")
    assert list(design.columns) == list(model.design.columns)
    np.testing.assert_array_equal(design.to_numpy(), model.design.to_numpy())
    picture = np.asarray(Image.open(out / "sub-design.png").convert("RGB"))
    p = len(design.columns)
    assert picture.shape[1] == 12 + 24 * p
    bottom = picture.shape[0] - 6 - 1
    # The intercept is white all the way down; faces goes from black to white.
    intercept = picture[bottom - 300:bottom, 6 + 24 * (p - 1) + 12]
    assert (intercept == 255).all()
    faces = picture[bottom - 300:bottom, 6 + 12, 0]
    assert faces.min() < 20 and faces.max() > 235
    # The names are written above the columns.
    assert (picture[:bottom - 4 * fx.N, 6:6 + 24 * p] < 128).any()


def _tsv(path, text):
    path.write_text(text)
    return path


@pytest.mark.parametrize("case", [
    "3-D run", "tr disagrees", "condition after the run", "unknown name", "rank-deficient",
    "bad events", "bad contrast option", "no contrast"])
def test_refusals_say_why_in_one_line_and_write_nothing(study, case):
    bold, events, out = study
    args = [bold, str(out) + "/", "-events", events, "-contrast", "c=faces"]
    why = None
    if case == "3-D run":
        flat = out.parent / "flat.nii.gz"
        tarvex.save_volume(flat, np.ones((4, 5, 6), np.float32))
        args[0], why = flat, "4-D volume with a time dimension"
    elif case == "tr disagrees":
        args += ["-tr", 2.5]
        why = "-tr 2.5 disagrees with the run's time step of 2 s"
    elif case == "condition after the run":
        args[3] = _tsv(out.parent / "late.tsv",
                       "onset\tduration\ttrial_type\n10\t5\tfaces\n900\t5\thouses\n")
        why = '"houses" has no onset inside the run'
    elif case == "unknown name":
        args[5] = "c=faces - chairs"
        why = 'no column is named "chairs"'
    elif case == "rank-deficient":
        design = tarvex.first_level(bold, events, noise="ols").design
        confounds = pd.DataFrame({"twice": 2 * design["houses"]})
        path = out.parent / "confounds.tsv"
        confounds.to_csv(path, sep="\t", index=False, float_format="%.17g")
        args += ["-confounds", path]
        why = 'rank-deficient: the column "twice"'
    elif case == "bad events":
        args[3] = _tsv(out.parent / "bad.tsv", "onset\tduration\ttrial_type\nten\t5\tfaces\n")
        why = 'the onset "ten" is not a number'
    elif case == "bad contrast option":
        args[5] = "faces"
        why = "-contrast takes NAME=EXPR"
    elif case == "no contrast":
        args = args[:4]
        why = "give at least one -contrast"
    done = run(*args)
    assert done.returncode == 1
    assert done.stderr.startswith("vornglm: ") and done.stderr.count("\n") == 1, done.stderr
    assert why in done.stderr
    assert os.listdir(out) == []


def test_outputs_are_not_written_over(study):
    bold, events, out = study
    (out / "design.tsv").write_text("mine\n")
    done = run(bold, str(out) + "/", "-events", events, "-contrast", "c=faces")
    assert done.returncode == 1 and "exists" in done.stderr
    assert (out / "design.tsv").read_text() == "mine\n"
    assert sorted(os.listdir(out)) == ["design.tsv"]
