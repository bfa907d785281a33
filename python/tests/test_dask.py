"""tarvex.dask on a local cluster of two worker processes and on Dask's local
scheduler: lazy volumes, study stacks and batches of conversions."""

import os
import pickle
import subprocess

import numpy as np
import pytest

dask = pytest.importorskip("dask")
distributed = pytest.importorskip("distributed")

import tarvex
import tarvex.dask as tdask
from conftest import oblique_affine

SPHERE = """P 0.3 0.3 0.4 10 1 4
0 0 1
1 0 0
0 1 0
-1 0 0

0 0 1
0 0 1
0 0 1
0 0 1

2
0 1 0 0 1
3 6
0 1 2 0 2 3
"""


@pytest.fixture(scope="module")
def client():
    # Tasks that end their process fail at once instead of being tried again
    # on the other worker.
    with dask.config.set({"distributed.scheduler.allowed-failures": 0}):
        cluster = distributed.LocalCluster(n_workers=2, processes=True,
                                           threads_per_worker=1,
                                           dashboard_address=":0")
        with distributed.Client(cluster) as c:
            yield c
        cluster.close()


def make_volume(path, seed, version=2, shape=(9, 10, 11)):
    values = np.random.default_rng(seed).normal(100.0, 20.0, shape)
    tarvex.save_volume(path, values, affine=oblique_affine(), dtype="short",
                       version=version)
    return path


@pytest.mark.parametrize("version", [1, 2])
def test_lazy_volume_blocks_and_whole_equal_load_volume(tmp_path, client, version):
    path = make_volume(tmp_path / "v.vrn", 1, version)
    loaded = tarvex.load_volume(path).data
    lazy = tdask.open_volume(path, chunks=(4, 5, 6))
    assert lazy.shape == loaded.shape and lazy.dtype == np.float32
    assert lazy.dim_names == ("zspace", "yspace", "xspace")
    np.testing.assert_allclose(lazy.affine, oblique_affine(), atol=1e-9)
    np.testing.assert_array_equal(client.compute(lazy).result(), loaded)
    np.testing.assert_array_equal(client.compute(lazy[3:8, :, 2]).result(),
                                  loaded[3:8, :, 2])
    # The graph names the file and the blocks; it holds no image data.
    graph = dict(lazy.__dask_graph__())
    assert not any(isinstance(v, np.ndarray) for v in graph.values())
    pickled = pickle.dumps(graph)
    assert loaded[4, 5].tobytes() not in pickled and str(path).encode() in pickled


def test_default_chunks_follow_the_storage():
    info = {"shape": (256, 256, 256), "dim_names": ("zspace", "yspace", "xspace"),
            "file_shape": (256, 256, 256), "chunks": (32, 32, 32)}
    chunks = tdask.default_chunks(info, itemsize=4)
    # Whole storage chunks, grown to about 64 MiB a task.
    assert all(c % 32 == 0 for c in chunks)
    assert chunks[1:] == (256, 256)
    assert 4 * np.prod(chunks) <= tdask.TASK_BYTES
    assert 4 * np.prod(chunks) > tdask.TASK_BYTES / 2
    slabs = tdask.default_chunks(dict(info, chunks=None), itemsize=4)
    assert slabs == (256, 256, 256)
    small = tdask.default_chunks(dict(info, chunks=None), itemsize=4 * 1024)
    assert small[1:] == (256, 256) and small[0] == 1


def test_version_2_file_is_read_in_storage_chunks(tmp_path, monkeypatch):
    monkeypatch.setenv("VORN_CHUNKING", "5")
    path = make_volume(tmp_path / "v.vrn", 2, 2)
    storage = tarvex.volume_info(path)["chunks"]
    assert storage is not None
    lazy = tdask.open_volume(path)
    assert lazy.chunksize == tdask.default_chunks(tarvex.volume_info(path))


def test_stack_chunks_keep_the_subjects_together():
    info = {"shape": (128, 128, 128), "dim_names": ("zspace", "yspace", "xspace"),
            "file_shape": (128, 128, 128), "chunks": None}
    chunks = tdask.stack_chunks(16, info, itemsize=4)
    assert chunks == (16, 64, 128, 128)
    # A big study is cut along its subjects, never below one slice.
    many = tdask.stack_chunks(5000, info, itemsize=4)
    assert many == (tdask.TASK_BYTES // (4 * 128 * 128), 1, 128, 128)


def test_stack_mean_is_the_numpy_mean_and_saves(tmp_path, client):
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i, 1 + i % 2) for i in range(4)]
    stack = tdask.stack_volumes(paths)
    assert stack.shape == (4, 9, 10, 11) and stack.chunksize[0] == 4
    small = tdask.stack_volumes(paths, chunks=(3, 4, 10, 5))
    np.testing.assert_array_equal(client.compute(small[1:4, 2:7, :, 3]).result(),
                                  client.compute(stack).result()[1:4, 2:7, :, 3])
    mean = client.compute(stack.mean(axis=0)).result()
    expected = np.mean([tarvex.load_volume(p).data for p in paths], axis=0)
    np.testing.assert_allclose(mean, expected, rtol=1e-6)
    tarvex.save_volume(tmp_path / "mean.vrn", mean, affine=stack.affine, dtype="float")
    np.testing.assert_allclose(tarvex.load_volume(tmp_path / "mean.vrn").data, mean,
                               rtol=1e-6)


def test_stack_refuses_different_grids_naming_the_pair(tmp_path):
    a = make_volume(tmp_path / "a.vrn", 1)
    b = make_volume(tmp_path / "b.vrn", 2)
    c = tmp_path / "c.vrn"
    shifted = oblique_affine()
    shifted[:3, 3] += 0.5
    tarvex.save_volume(c, np.zeros((9, 10, 11)), affine=shifted)
    d = make_volume(tmp_path / "d.vrn", 3, shape=(9, 10, 12))
    with pytest.raises(ValueError, match=r"a\.vrn and .*c\.vrn .*starts"):
        tdask.stack_volumes([a, b, c, d])
    with pytest.raises(ValueError, match=r"d\.vrn .*sizes"):
        tdask.stack_volumes([a, d])
    with pytest.raises(ValueError):
        tdask.stack_volumes([])


def write_batch(folder):
    """Three good object files and two damaged ones."""
    folder.mkdir()
    good = []
    for i in range(3):
        path = folder / ("good%d.obj" % i)
        path.write_text(SPHERE)
        good.append(path)
    cut = folder / "cut.obj"
    cut.write_text(SPHERE[:60])
    missing = folder / "missing.obj"
    return good, [cut, missing]


def program_scene(obj_path, out_dir):
    scene = out_dir / (obj_path.stem + "_program.iv")
    subprocess.run([os.environ["TARVEX_CONVERTER"], str(obj_path), "-out_file", str(scene)],
                   check=True)
    return scene.read_bytes()


@pytest.mark.parametrize("on_cluster", [True, False])
def test_convert_many_reports_each_file(tmp_path, client, on_cluster):
    good, damaged = write_batch(tmp_path / "in")
    out = tmp_path / "out"
    out.mkdir()
    table = tdask.convert_many(good + damaged, out, client=client if on_cluster else None,
                               progress=False)
    assert [r["path"] for r in table] == [str(p) for p in good + damaged]
    for path, record in zip(good, table):
        assert record["status"] == "ok", record["message"]
        assert record["seconds"] >= 0
        assert (out / (path.stem + ".iv")).read_bytes() == program_scene(path, tmp_path)
    for path, record in zip(damaged, table[3:]):
        assert record["status"] == "failed" and record["message"]
        assert not (out / (path.stem + ".iv")).exists()
    assert len(table.failed) == 2
    pandas = pytest.importorskip("pandas")
    frame = table.to_pandas()
    assert isinstance(frame, pandas.DataFrame)
    assert list(frame["status"]) == ["ok"] * 3 + ["failed"] * 2


def test_convert_many_with_pictures(tmp_path, client):
    good, _ = write_batch(tmp_path / "in")
    out = tmp_path / "out"
    out.mkdir()
    table = tdask.convert_many(good[:1], out, pictures=True, client=client, progress=False)
    assert table[0]["status"] == "ok", table[0]["message"]
    assert (out / "good0.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"


def test_a_killed_worker_leaves_the_other_results(tmp_path, client):
    good, _ = write_batch(tmp_path / "in")
    out = tmp_path / "out"
    out.mkdir()
    victim = str(good[1])

    def task(path, out_dir, pictures):
        from tarvex.dask import _convert_one
        if path == victim:
            os._exit(3)
        return _convert_one(path, out_dir, pictures)

    table = tdask.convert_many(good, out, client=client, progress=False, _task=task)
    assert [r["status"] for r in table] == ["ok", "failed", "ok"]
    assert "Killed" in table[1]["message"] or "died" in table[1]["message"]
    assert (out / "good0.iv").exists() and (out / "good2.iv").exists()
    assert not (out / "good1.iv").exists()
    # The cluster goes on working after the loss.
    client.wait_for_workers(2, timeout=60)


def test_local_scheduler_runs_the_same_graph(tmp_path):
    path = make_volume(tmp_path / "v.vrn", 5, 2)
    lazy = tdask.open_volume(path, chunks=(3, 10, 11))
    np.testing.assert_array_equal(lazy.compute(), tarvex.load_volume(path).data)
    assert float(lazy.sum().compute()) == pytest.approx(
        float(tarvex.load_volume(path).data.sum(dtype=np.float64)), rel=1e-5)


def test_bad_arguments(tmp_path):
    with pytest.raises(OSError):
        tdask.open_volume(tmp_path / "none.vrn")
    with pytest.raises(OSError, match="no such directory"):
        tdask.convert_many([], tmp_path / "nowhere")
    with pytest.raises(ValueError, match="same name"):
        tdask.convert_many([tmp_path / "a" / "x.obj", tmp_path / "b" / "x.obj"], tmp_path)
