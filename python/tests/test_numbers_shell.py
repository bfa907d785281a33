"""The shell lines of docs/numbers.md run as they are written, on files made
here (a 4-D bold.vrn among them), each exiting 0 and writing what it
says."""

import os
import re
import shlex
import subprocess

import numpy as np

import tarvex

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs")


def shell_lines():
    with open(os.path.join(DOCS, "numbers.md"), encoding="utf-8") as file:
        page = file.read()
    block = re.search(r"## In the shell\n\n```sh\n(.*?)```", page, re.S).group(1)
    return [re.sub(r"\s+#.*$", "", line).strip() for line in block.splitlines() if line.strip()]


def make_files():
    rng = np.random.default_rng(7)
    affine = np.diag([2.0, 2.0, 2.5, 1.0])
    shape = (6, 7, 8)
    for name in ("t1", "flair", "pet", "tmap"):
        tarvex.save_volume(name + ".vrn", tarvex.Volume.from_array(
            rng.normal(100.0, 30.0, size=shape), affine=affine))
    atlas = np.zeros(shape, dtype=np.int16)
    atlas[:3, :4] = 17
    atlas[3:, 2:] = 5
    tarvex.save_volume("atlas.vrn", tarvex.Volume.from_array(atlas, affine=affine))
    tarvex.save_volume("brain.vrn", tarvex.Volume.from_array(
        (atlas > 0).astype(np.uint8), affine=affine))
    with open("atlas.txt", "w", encoding="utf-8") as file:
        file.write("5 cortex\n17 thalamus\n")
    bold_affine = np.zeros((4, 5))  # the time column moves nothing in space
    bold_affine[:, 1:] = affine
    tarvex.save_volume("bold.vrn", tarvex.Volume.from_array(
        rng.normal(500.0, 20.0, size=(5,) + shape), affine=bold_affine, time=(0.0, 2.0)))


def test_every_shell_line_of_the_page_runs(tmp_path):
    make_files()
    bin_dir = os.path.dirname(os.environ["TARVEX_CONVERTER"])
    lines = shell_lines()
    assert any(line.startswith("vornsmooth bold.vrn") for line in lines)
    for line in lines:
        words = shlex.split(line)
        out = None
        if ">" in words:
            out = words[words.index(">") + 1]
            words = words[:words.index(">")]
        result = subprocess.run([os.path.join(bin_dir, words[0])] + words[1:],
                                capture_output=True, text=True, check=False)
        assert result.returncode == 0, (line, result.stderr)
        assert result.stderr == "", (line, result.stderr)
        if out is not None:
            with open(out, "w", encoding="utf-8") as file:
                file.write(result.stdout)
            assert result.stdout.count("\n") > 1
    smoothed = tarvex.load_volume("bold_6mm.vrn")
    assert tuple(smoothed.dim_names) == ("time", "zspace", "yspace", "xspace")
    assert smoothed.shape == (5, 6, 7, 8)
    assert smoothed.time[1] == 2.0
    with open("means.csv", encoding="utf-8") as file:
        assert file.readline().strip() == "volume,frame,5,17"
