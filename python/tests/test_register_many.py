"""tarvex.dask.register_many: one task per subject, on a local cluster of two
worker processes (the cluster fixture of test_dask.py) and in local
processes; failures are rows that leave no output; the files written are
tarvex.register's and tarvex.resample's results."""

import nibabel
import numpy as np
import pytest

pytest.importorskip("distributed")

import tarvex
import tarvex.dask as tdask
from test_dask import client  # noqa: F401  (the module's cluster)
from test_register import ANATOMICAL, moved, shift, turn

OPTIONS = dict(model="rigid", cost="nc", levels=[8, 4], samples=3000)


def write_subjects(folder):
    """A template (nibabel's anatomical.nii at 4 mm) and three subjects,
    each the template moved a little."""
    folder.mkdir()
    anatomy = tarvex.from_nibabel(nibabel.load(ANATOMICAL))
    affine = np.diag([4.0, 4.0, -4.0, 1.0])[[2, 1, 0, 3]]
    affine[:3, 3] = (anatomy.affine @ [0, 0, 0, 1])[:3]
    template = tarvex.resample(anatomy, None, affine=affine, shape=(12, 20, 16), dtype="float")
    tarvex.save_volume(folder / "template.vrn", template.real_values(), affine=template.affine,
                       dtype="float")
    paths = []
    for i, truth in enumerate([shift(3, 0, 0), turn(2, 6), shift(0, -2, 4) @ turn(0, -5)]):
        path = folder / ("s%d.vrn" % i)
        subject = moved(template, truth)
        tarvex.save_volume(path, subject.real_values(), affine=subject.affine, dtype="float")
        paths.append(path)
    return paths, folder / "template.vrn"


@pytest.mark.parametrize("on_cluster", [True, False])
def test_each_subject_is_its_registration_or_a_failed_row(tmp_path, client, on_cluster):
    paths, template = write_subjects(tmp_path / "in")
    (tmp_path / "in" / "cut.vrn").write_bytes(paths[0].read_bytes()[:400])
    flat = tmp_path / "in" / "flat.vrn"
    tarvex.save_volume(flat, np.full((6, 7, 8), 3.0), dtype="float")
    subjects = paths + [tmp_path / "in" / "cut.vrn", flat, tmp_path / "in" / "none.vrn"]
    out = tmp_path / "out"
    out.mkdir()
    table = tdask.register_many(subjects, template, out, resampled=True,
                                client=client if on_cluster else None, progress=False,
                                **OPTIONS)
    assert [r["path"] for r in table] == [str(p) for p in subjects]
    for path, record in zip(paths, table):
        assert record["status"] == "ok", record["message"]
        direct = tarvex.register(path, template, threads=1, **OPTIONS)
        written = tarvex.read_transform(record["transform"])
        np.testing.assert_array_equal(written.matrix, direct.matrix)
        assert record["cost"] == direct.report.final_cost
        image = tarvex.load_volume(record["resampled"])
        np.testing.assert_array_equal(
            image.real_values(), tarvex.resample(path, direct, like=template).real_values())
    for record in table[3:]:
        assert record["status"] == "failed" and record["message"]
        assert record["transform"] is None and record["resampled"] is None
    assert "constant" in table[4]["message"]
    assert sorted(p.name for p in out.iterdir()) == [
        "s0.vrn", "s0.xfm", "s1.vrn", "s1.xfm", "s2.vrn", "s2.xfm"]


def test_refusals_before_anything_runs(tmp_path):
    paths, template = write_subjects(tmp_path / "in")
    out = tmp_path / "out"
    with pytest.raises(FileNotFoundError):
        tdask.register_many(paths, template, out)
    out.mkdir()
    with pytest.raises(TypeError, match="no option"):
        tdask.register_many(paths, template, out, order=3)
    with pytest.raises(ValueError, match="model"):
        tdask.register_many(paths, template, out, model="bent")
    with pytest.raises(ValueError, match="same output"):
        tdask.register_many([paths[0], paths[0]], template, out)
    with pytest.raises(ValueError, match="over an input"):
        tdask.register_many(paths, template, tmp_path / "in", resampled=True)
    with pytest.raises(ValueError, match="volume file"):
        tdask.register_many(paths, template, out, target_mask=np.ones((2, 2, 2)))
    assert list(out.iterdir()) == []


def test_a_failed_registration_is_a_failed_row(tmp_path):
    """A subject whose registration is refused as failed (a scale beyond
    max_scale) is a failed row with the reason, and leaves no output; the
    other is registered."""
    paths, template = write_subjects(tmp_path / "in")
    stretched = tmp_path / "in" / "stretched.vrn"
    subject = moved(tarvex.load_volume(template, dtype="float"), np.diag([1.0, 1.0, 1.3, 1.0]))
    tarvex.save_volume(stretched, subject.real_values(), affine=subject.affine, dtype="float")
    out = tmp_path / "out"
    out.mkdir()
    options = dict(OPTIONS, model="affine", max_scale=1.15)
    table = tdask.register_many([paths[1], stretched], template, out, progress=False, **options)
    assert table[0]["status"] == "ok", table[0]["message"]
    assert table[1]["status"] == "failed"
    assert "the registration failed" in table[1]["message"]
    assert "scales z by" in table[1]["message"]
    assert sorted(p.name for p in out.iterdir()) == ["s1.xfm"]
    with pytest.raises(ValueError, match="max_scale"):
        tdask.register_many(paths, template, out, max_scale=0.5)
