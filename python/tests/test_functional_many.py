"""tarvex.dask.first_level_many and realign_many: one task per run on a
local cluster of two worker processes (the cluster fixture of
test_dask.py); each run's maps equal a single call's; a failed run is a
failed row that leaves nothing behind."""

import os

import numpy as np
import pandas as pd
import pytest

pytest.importorskip("distributed")

import tarvex
import tarvex.dask as tdask
from test_dask import client  # noqa: F401  (the module's cluster)

import glm_fixtures as fx

CONTRASTS = {"diff": "faces - houses", "faces": "faces"}


def write_runs(folder):
    design = fx.reference_design(fx.events_table())
    fx.events_table().to_csv(folder / "events.tsv", sep="\t", index=False)
    runs = []
    for seed in (1, 2):
        path = folder / ("sub-%d_bold.nii.gz" % seed)
        tarvex.save_volume(path, fx.run_volume(fx.synthetic_run(design, seed=seed)),
                           dtype="float")
        runs.append((path, folder / "events.tsv"))
    late = folder / "late.tsv"
    late.write_text("onset\tduration\ttrial_type\n10\t5\tfaces\n5000\t5\thouses\n")
    runs.append((runs[0][0], late))
    return runs


def test_first_level_many_equals_single_calls(tmp_path, client):
    runs = write_runs(tmp_path)
    out = tmp_path / "out"
    out.mkdir()
    # The third run repeats the first's name: refused before anything runs.
    with pytest.raises(ValueError, match="same name"):
        tdask.first_level_many(runs, out, CONTRASTS, client=client)
    bad = tmp_path / "sub-3_bold.nii.gz"
    os.link(runs[0][0], bad)
    runs[2] = (bad, runs[2][1])
    table = tdask.first_level_many(runs, out, CONTRASTS, client=client, noise="ar1")
    assert [row["status"] for row in table] == ["ok", "ok", "failed"]
    assert '"houses" has no onset inside the run' in table[2]["message"]
    assert table[2]["maps"] is None
    assert sorted(os.listdir(out)) == sorted(
        "sub-%d_bold_%s_%s.nii.gz" % (s, c, m) for s in (1, 2) for c in CONTRASTS
        for m in ("effect", "variance", "t", "z"))
    for (bold, events), row in zip(runs[:2], table):
        model = tarvex.first_level(bold, events)
        assert row["dof"] == model.dof
        for name, expr in CONTRASTS.items():
            maps = model.contrast(expr)
            for m in ("effect", "variance", "t", "z"):
                written = tarvex.load_volume(row["maps"]["%s_%s" % (name, m)])
                np.testing.assert_allclose(written.data, maps[m].data, rtol=1e-6, atol=1e-6)
    with pytest.raises(ValueError, match="contrasts must be a dict"):
        tdask.first_level_many(runs, out, {}, client=client)


def test_realign_many_writes_each_run_or_a_failed_row(tmp_path, client):
    from test_realign import moved_run
    affine4 = np.zeros((4, 5))
    affine4[:3, 1:4] = np.diag([2.0, 2.0, 2.0])[::-1]
    affine4[3, 4] = 1
    good = tmp_path / "a.nii.gz"
    tarvex.save_volume(good, moved_run(), affine=affine4,
                       dim_names=("time", "zspace", "yspace", "xspace"), time=(0, 2.0))
    flat = tmp_path / "b.nii.gz"
    tarvex.save_volume(flat, np.ones((4, 5, 6), np.float32))
    out = tmp_path / "out"
    out.mkdir()
    table = tdask.realign_many([good, flat], out, client=client, reference="first")
    assert [row["status"] for row in table] == ["ok", "failed"]
    assert "4-D volume" in table[1]["message"]
    assert sorted(os.listdir(out)) == ["a_motion.tsv", "a_realigned.nii.gz"]
    _, single = tarvex.realign(good, reference="first")
    written = pd.read_csv(out / "a_motion.tsv", sep="\t")
    np.testing.assert_allclose(written.to_numpy(), single.to_numpy(), atol=1e-7)
