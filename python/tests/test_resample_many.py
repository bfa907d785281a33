"""tarvex.dask.resample_many: one task per subject, on a local cluster of two
worker processes (the cluster fixture of test_dask.py) and on Dask's local
scheduler; failures are rows that leave no output; the table is
tarvex.resample's results in files."""

import numpy as np
import pytest

pytest.importorskip("distributed")

import tarvex
import tarvex.dask as tdask
from conftest import oblique_affine
from test_dask import client  # noqa: F401  (the module's cluster)


def write_subjects(folder, n=3):
    folder.mkdir()
    paths = []
    for i in range(n):
        values = np.random.default_rng(i).normal(100.0, 20.0, (7, 8, 9))
        path = folder / ("s%d.vrn" % i)
        tarvex.save_volume(path, values, affine=oblique_affine(), dtype="short")
        paths.append(path)
    like = folder / "like.vrn"
    affine = oblique_affine()
    affine[:3, 3] += [1.0, -0.5, 0.25]
    tarvex.save_volume(like, np.zeros((6, 7, 8)), affine=affine, dtype="byte")
    return paths, like


def turn(angle):
    m = np.eye(4)
    m[:2, :2] = [[np.cos(angle), -np.sin(angle)], [np.sin(angle), np.cos(angle)]]
    return m


@pytest.mark.parametrize("on_cluster", [True, False])
def test_each_subject_is_its_resampling_or_a_failed_row(tmp_path, client, on_cluster):
    paths, like = write_subjects(tmp_path / "in")
    tarvex.write_transform(tmp_path / "in" / "t1.xfm", turn(0.05))
    (tmp_path / "in" / "cut.vrn").write_bytes(paths[0].read_bytes()[:400])
    subjects = paths + [tmp_path / "in" / "cut.vrn", tmp_path / "in" / "none.vrn"]
    transforms = [None, tmp_path / "in" / "t1.xfm", turn(-0.03), None, None]
    out = tmp_path / "out"
    out.mkdir()
    table = tdask.resample_many(subjects, transforms, like, out, order=3,
                                client=client if on_cluster else None, progress=False)
    assert [r["path"] for r in table] == [str(p) for p in subjects]
    for path, transform, record in zip(paths, transforms, table):
        assert record["status"] == "ok", record["message"]
        assert record["seconds"] >= 0
        written = tarvex.load_volume(record["output"], dtype="stored")
        direct = tarvex.resample(path, transform, like=like, order=3)
        np.testing.assert_array_equal(written.data, direct.data)
        np.testing.assert_allclose(written.affine, direct.affine, atol=1e-9)
    for record in table[3:]:
        assert record["status"] == "failed" and record["message"]
        assert record["output"] is None
    assert sorted(p.name for p in out.iterdir()) == ["s0.vrn", "s1.vrn", "s2.vrn"]
    assert len(table.failed) == 2


def test_refusals_before_any_work(tmp_path):
    paths, like = write_subjects(tmp_path / "in", n=2)
    with pytest.raises(FileNotFoundError, match="no such directory"):
        tdask.resample_many(paths, None, like, tmp_path / "nowhere")
    with pytest.raises(ValueError, match="2 volume files"):
        tdask.resample_many(paths, [None], like, tmp_path)
    with pytest.raises(ValueError, match="over an input"):
        tdask.resample_many(paths, None, like, tmp_path / "in")
    other = tmp_path / "other"
    other.mkdir()
    (other / "s0.vrn").write_bytes(paths[0].read_bytes())
    with pytest.raises(ValueError, match="same output"):
        tdask.resample_many([paths[0], other / "s0.vrn"], None, like, tmp_path)


def test_every_option_reaches_each_subject_s_resampling(tmp_path):
    # The local processes, no cluster: nearest voxel, a fill of its own
    # where the grid lies beyond the subject, the transform taken as given,
    # floats.
    paths, like = write_subjects(tmp_path / "in", n=1)
    out = tmp_path / "out"
    out.mkdir()
    options = dict(order=0, fill=-7.0, invert=True, dtype="float")
    table = tdask.resample_many(paths, [turn(0.2)], like, out, progress=False, **options)
    assert table[0]["status"] == "ok", table[0]["message"]
    written = tarvex.load_volume(table[0]["output"], dtype="stored")
    direct = tarvex.resample(paths[0], turn(0.2), like=like, **options)
    assert written.dtype == np.float32
    np.testing.assert_array_equal(written.data, direct.data)
    assert np.any(written.data == -7.0)
    assert not np.array_equal(direct.data, tarvex.resample(paths[0], turn(0.2), like=like,
                                                          order=0, fill=-7.0).data)
