"""tarvex.dask on a local cluster of two worker processes, on Dask's local
scheduler and in local processes: lazy volumes, study stacks, per-subject
work and batches of conversions, their failures included."""

import os
import pickle
import shutil
import subprocess
import threading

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

GIB = 1 << 30


@pytest.fixture(scope="module")
def client():
    # Tasks that end their process fail at once instead of being tried again
    # on the other worker, and a worker holds only the task it runs (so only
    # that one fails with it). The module's tests share the one cluster: it
    # costs seconds to start.
    with dask.config.set({"distributed.scheduler.allowed-failures": 0,
                          "distributed.scheduler.worker-saturation": 1.0}):
        cluster = distributed.LocalCluster(n_workers=2, processes=True,
                                           threads_per_worker=1, memory_limit=4 * GIB,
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


def test_version_2_file_is_read_in_storage_chunks(tmp_path, monkeypatch):
    monkeypatch.setenv("VORN_CHUNKING", "5")
    path = make_volume(tmp_path / "v.vrn", 2, 2)
    storage = tarvex.volume_info(path)["chunks"]
    assert storage is not None
    lazy = tdask.open_volume(path)
    assert lazy.chunksize == tdask.default_chunks(tarvex.volume_info(path))


def shape_of(volume):
    return volume.shape


def test_relative_paths_are_taken_from_the_client_s_folder(tmp_path, client):
    # The workers were started in another folder, as on other machines.
    assert os.getcwd() not in set(client.run(os.getcwd).values())
    make_volume("a.vrn", 1)
    make_volume("b.vrn", 2)
    good, _ = write_batch(tmp_path / "in")
    os.mkdir("out")
    loaded = [tarvex.load_volume(p).data for p in ("a.vrn", "b.vrn")]
    np.testing.assert_array_equal(client.compute(tdask.open_volume("a.vrn")).result(),
                                  loaded[0])
    stack = tdask.stack_volumes(["a.vrn", "b.vrn"], client=client)
    np.testing.assert_array_equal(client.compute(stack).result(), np.stack(loaded))
    table = tdask.convert_many([os.path.join("in", good[0].name)], "out", client=client,
                               progress=False)
    assert table[0]["status"] == "ok", table[0]["message"]
    assert table[0]["path"] == str(good[0]) and (tmp_path / "out" / "good0.iv").exists()
    table = tdask.map_volumes(shape_of, ["a.vrn"], client=client, progress=False)
    assert table[0]["result"] == (9, 10, 11), table[0]["message"]


class _Terminal:
    """A standard error that says it is a terminal, and keeps what is
    written to it."""

    def __init__(self):
        self.text = ""

    def write(self, text):
        self.text += text

    def flush(self):
        pass

    def isatty(self):
        return True


def test_progress_goes_to_stderr_on_a_terminal_or_when_asked(tmp_path, client, capfd,
                                                           monkeypatch):
    paths = [make_volume(tmp_path / "a.vrn", 1), make_volume(tmp_path / "b.vrn", 2)]
    # pytest's standard error is no terminal: nothing by default.
    tdask.map_volumes(shape_of, paths, client=client)
    out, err = capfd.readouterr()
    assert out == "" and "files done" not in err
    tdask.map_volumes(shape_of, paths, client=client, progress=True)
    out, err = capfd.readouterr()
    assert out == "" and "2 of 2 files done" in err
    terminal = _Terminal()
    monkeypatch.setattr("sys.stderr", terminal)
    tdask.map_volumes(shape_of, paths, client=client)
    tdask.map_volumes(shape_of, paths, client=client, progress=False)
    assert terminal.text.count("2 of 2 files done") == 1
    assert capfd.readouterr().out == ""


@pytest.mark.parametrize("batch", ["label_stats_many", "register_many"])
def test_every_batch_shows_progress_only_on_a_terminal_by_default(tmp_path, client, capfd,
                                                                  monkeypatch, batch):
    paths = [make_volume(tmp_path / "a.vrn", 1), make_volume(tmp_path / "b.vrn", 2)]
    missing = str(tmp_path / "missing.vrn")  # fails at once: its row is counted all the same
    run = {"label_stats_many": lambda: tdask.label_stats_many(
               paths, paths[0], client=client, errors="skip"),
           "register_many": lambda: tdask.register_many(
               [missing], paths[0], str(tmp_path), client=client)}[batch]
    run()
    assert "files done" not in capfd.readouterr().err
    terminal = _Terminal()
    monkeypatch.setattr("sys.stderr", terminal)
    run()
    assert "files done" in terminal.text


def test_stack_mean_and_std_are_numpy_s_one_task_a_block(tmp_path, client):
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i, 1 + i % 2) for i in range(4)]
    stack = tdask.stack_volumes(paths, client=client)
    # Every subject in each block, so nothing but results leaves a task; and
    # as many blocks as the cluster has worker threads.
    assert stack.shape == (4, 9, 10, 11) and stack.chunks[0] == (4,)
    assert stack.numblocks[1] == 2
    # The blocks fit the workers' memory limit as the cluster reports it.
    assert tdask.cluster_resources(client) == (2, 4 * GIB)
    assert stack.chunksize == tdask.stack_chunks(4, stack.info, 4, tdask.stack_budget(4 * GIB), 2)
    loaded = np.stack([tarvex.load_volume(p).data for p in paths]).astype(np.float64)
    mean, std = client.compute([stack.mean(axis=0), stack.std(axis=0)], sync=True)
    np.testing.assert_allclose(mean, loaded.mean(axis=0), rtol=1e-6)
    np.testing.assert_allclose(std, loaded.std(axis=0), rtol=1e-5)
    # Chunks of the user's own choosing, and blocks taken with steps.
    small = tdask.stack_volumes(paths, chunks=(3, 4, 10, 5))
    assert small.chunksize == (3, 4, 10, 5)
    np.testing.assert_array_equal(client.compute(small[1:4, 2:7, ::-2, 3]).result(),
                                  loaded[1:4, 2:7, ::-2, 3])
    # Both at once in float64: read from the files (cut along the subjects
    # or not), and from any array with subjects first.
    for array, ddof, values in ((stack, 0, loaded), (small, 1, loaded),
                                (small[:, 1:], 0, loaded[:, 1:])):
        mean, std = client.compute(list(tdask.mean_std(array, ddof=ddof)), sync=True)
        np.testing.assert_allclose(mean, values.mean(axis=0), rtol=1e-12)
        np.testing.assert_allclose(std, values.std(axis=0, ddof=ddof), rtol=1e-10)
    tarvex.save_volume(tmp_path / "mean.vrn", mean, affine=stack.affine, dtype="float")
    np.testing.assert_allclose(tarvex.load_volume(tmp_path / "mean.vrn").data, mean,
                               rtol=1e-6)


def test_mean_std_in_pieces_on_the_local_scheduler(tmp_path, monkeypatch):
    # Pieces that do not divide the volume: every piece's edge is crossed.
    monkeypatch.setattr(tdask._Moments, "PIECE", 7)
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i) for i in range(3)]
    loaded = np.stack([tarvex.load_volume(p).data for p in paths]).astype(np.float64)
    stack = tdask.stack_volumes(paths, chunks=(3, 5, 10, 11))
    mean, std = dask.compute(*tdask.mean_std(stack, ddof=1), scheduler="threads")
    np.testing.assert_allclose(mean, loaded.mean(axis=0), rtol=1e-12)
    np.testing.assert_allclose(std, loaded.std(axis=0, ddof=1), rtol=1e-10)
    with pytest.raises(ValueError, match="subjects first"):
        tdask.mean_std(stack[0, 0, 0])


def test_mean_std_joins_the_slabs_of_default_chunks(tmp_path, monkeypatch):
    # A budget of two slices of 32 subjects: mean_std's sums take less
    # room than that block, so it reads two slabs a task.
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i, shape=(9, 4, 5)) for i in range(32)]
    monkeypatch.setattr(tdask, "cluster_resources", lambda client=None: (1, 10 * 2 * 32 * 4 * 20))
    stack = tdask.stack_volumes(paths)
    assert stack.chunks[1] == (2, 2, 2, 2, 1)
    mean, std = tdask.mean_std(stack)
    assert mean.chunks[0] == (3, 3, 3)
    loaded = np.stack([tarvex.load_volume(p).data for p in paths]).astype(np.float64)
    mean, std = dask.compute(mean, std, scheduler="threads")
    np.testing.assert_allclose(mean, loaded.mean(axis=0), rtol=1e-12)
    np.testing.assert_allclose(std, loaded.std(axis=0), rtol=1e-10)
    # Chunks of the caller's choosing stay as they are.
    chosen = tdask.stack_volumes(paths, chunks=(32, 2, 4, 5))
    assert tdask.mean_std(chosen)[0].chunks[0] == (2, 2, 2, 2, 1)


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


def test_a_file_gone_before_the_compute_raises_oserror(tmp_path, client):
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i) for i in range(2)]
    lazy = tdask.open_volume(paths[1])
    stack = tdask.stack_volumes(paths, client=client)
    os.remove(paths[1])
    for array in (lazy, stack.mean(axis=0)):
        with pytest.raises(OSError, match="s1.vrn"):
            client.compute(array).result()


def masked_mean(volume, mask):
    return float(volume.data[mask].mean())


def test_map_volumes_gives_each_subject_s_result(tmp_path, client):
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i) for i in range(3)]
    missing = tmp_path / "missing.vrn"
    mask = np.zeros((9, 10, 11), bool)
    mask[2:5, 3:8, 1:9] = True
    table = tdask.map_volumes(masked_mean, paths + [missing], client=client, progress=False,
                              mask=mask)
    assert isinstance(table, tdask.ResultsTable)
    assert [r["path"] for r in table] == [str(p) for p in paths + [missing]]
    for path, row in zip(paths, table):
        assert row["status"] == "ok", row["message"]
        assert row["result"] == pytest.approx(tarvex.load_volume(path).data[mask].mean())
    assert table[3]["status"] == "failed" and "missing.vrn" in table[3]["message"]
    assert table[3]["result"] is None and table.failed == [table[3]]
    # Lazy: the function gets the proxy and reads what it slices.
    table = tdask.map_volumes(lambda v: (type(v).__name__, float(v[4, 5, 6])), paths[:1],
                              lazy=True, client=client, progress=False)
    assert table[0]["result"] == ("VolumeProxy", tarvex.load_volume(paths[0]).data[4, 5, 6])


def type_and_value(volume):
    return str(volume.dtype), float(volume[4, 5, 6])


def test_the_type_asked_for_reaches_every_reader(tmp_path, client):
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i) for i in range(2)]
    wide = [tarvex.load_volume(p, dtype=np.float64).data for p in paths]
    lazy = tdask.open_volume(paths[0], dtype=np.float64)
    assert lazy.dtype == np.float64
    np.testing.assert_array_equal(client.compute(lazy).result(), wide[0])
    stack = tdask.stack_volumes(paths, dtype=np.float64, client=client)
    assert stack.dtype == np.float64
    np.testing.assert_array_equal(client.compute(stack).result(), np.stack(wide))
    for lazy, dtype, expected in [(False, None, np.float32), (False, np.float64, np.float64),
                                  (False, "stored", np.int16), (True, None, np.float32),
                                  (True, np.float64, np.float64)]:
        table = tdask.map_volumes(type_and_value, paths, lazy=lazy, dtype=dtype, client=client,
                                  progress=False)
        for path, row in zip(paths, table):
            assert row["status"] == "ok", row["message"]
            read = tarvex.load_volume(path, dtype=dtype if dtype is not None else np.float32)
            assert row["result"] == (np.dtype(expected).name, float(read.data[4, 5, 6]))


def trouble(proxy):
    """Each subject fails its own way: it raises, or its result cannot
    travel; the last one is fine."""
    name = os.path.basename(proxy.path)
    if name == "s0.vrn":
        return 1 / 0
    if name == "s1.vrn":
        return threading.Lock()
    return float(proxy[0, 0, 0])


def test_map_volumes_failures_are_rows(tmp_path, client):
    paths = [make_volume(tmp_path / ("s%d.vrn" % i), i) for i in range(3)]
    table = tdask.map_volumes(trouble, paths, lazy=True, client=client, progress=False)
    assert [r["status"] for r in table] == ["failed", "failed", "ok"]
    assert "ZeroDivisionError" in table[0]["message"]
    assert "cannot be pickled" in table[1]["message"]
    assert table[0]["result"] is None and table[1]["result"] is None
    assert table[2]["result"] == tarvex.load_volume(paths[2]).data[0, 0, 0]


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


def test_convert_many_reports_each_file(tmp_path, client):
    good, damaged = write_batch(tmp_path / "in")
    out = tmp_path / "out"
    out.mkdir()
    table = tdask.convert_many(good + damaged, out, client=client, progress=False)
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
    # The renderer cannot write good1's picture: a folder is in its place.
    (out / "good1.png").mkdir()
    table = tdask.convert_many(good[:2], out, pictures=True, client=client, progress=False)
    assert table[0]["status"] == "ok", table[0]["message"]
    assert (out / "good0.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
    assert table[1]["status"] == "failed" and "good1" in table[1]["message"]
    assert table[1]["scene"] is None and table[1]["picture"] is None
    # Its scene is not left behind, and the folder is not ours to remove
    # (nor to report as left over).
    assert not (out / "good1.iv").exists() and (out / "good1.png").is_dir()
    assert "left behind" not in table[1]["message"]


def test_a_killed_worker_leaves_the_other_results(tmp_path, client):
    good, damaged = write_batch(tmp_path / "in")
    out = tmp_path / "out"
    out.mkdir()
    victim = str(good[1])

    def task(path, out_dir, pictures):
        from tarvex.dask import _convert_one
        if path == victim:
            # Half a scene, then the process ends.
            with open(os.path.join(out_dir, "good1.iv"), "w") as scene:
                scene.write("#Inventor V2.1 ascii\n")
            os._exit(3)
        return _convert_one(path, out_dir, pictures)

    # Five tasks, more than twice the threads, wait on the scheduler until a
    # worker is free, so the victim dies alone.
    table = tdask.convert_many(good + damaged, out, client=client, progress=False, _task=task)
    assert [r["status"] for r in table] == ["ok", "failed", "ok", "failed", "failed"]
    assert "Killed" in table[1]["message"] or "died" in table[1]["message"]
    assert (out / "good0.iv").exists() and (out / "good2.iv").exists()
    assert not (out / "good1.iv").exists()
    # The cluster goes on working after the loss.
    client.wait_for_workers(2, timeout=60)


def test_a_failed_picture_takes_its_scene_along(tmp_path, monkeypatch):
    good, _ = write_batch(tmp_path / "in")
    monkeypatch.setenv("TARVEX_IVSNAP", shutil.which("false"))
    row = tdask._convert_one(str(good[0]), str(tmp_path), True)
    assert row["status"] == "failed" and "cannot picture" in row["message"]
    assert not (tmp_path / "good0.iv").exists() and not (tmp_path / "good0.png").exists()


def test_local_processes_report_each_file(tmp_path, monkeypatch):
    """Without a client: the same rows from local processes, a renderer that
    fails and a process that dies included."""
    good, damaged = write_batch(tmp_path / "in")
    out = tmp_path / "out"
    out.mkdir()
    # The renderer of the local processes fails.
    monkeypatch.setenv("TARVEX_IVSNAP", shutil.which("false"))

    def task(path, out_dir, pictures):
        from tarvex._batch_tasks import _convert_one
        if path.endswith("good2.obj"):
            os._exit(3)
        return _convert_one(path, out_dir, path.endswith("good1.obj"))

    table = tdask.convert_many(good + damaged[:1], out, progress=False, _task=task)
    assert [r["status"] for r in table] == ["ok", "failed", "failed", "failed"]
    assert table[0]["scene"] == str(out / "good0.iv")
    assert "cannot picture" in table[1]["message"]
    assert "ended" in table[2]["message"]
    assert sorted(os.listdir(out)) == ["good0.iv"]


def test_local_scheduler_runs_the_same_graph(tmp_path):
    path = make_volume(tmp_path / "v.vrn", 5, 2)
    lazy = tdask.open_volume(path, chunks=(3, 10, 11))
    np.testing.assert_array_equal(lazy.compute(), tarvex.load_volume(path).data)
    assert float(lazy.sum().compute()) == pytest.approx(
        float(tarvex.load_volume(path).data.sum(dtype=np.float64)), rel=1e-5)


def test_blocks_are_read_into_the_array_given(tmp_path):
    from tarvex import _tarvex
    path = make_volume(tmp_path / "v.vrn", 1)
    out = np.zeros((2, 3, 4), np.float32)
    assert _tarvex.read_block(str(path), [1, 2, 3], [2, 3, 4], False, out=out) is out
    np.testing.assert_array_equal(out, tarvex.load_volume(path).data[1:3, 2:5, 3:7])
    for wrong in (np.zeros((2, 3, 5), np.float32), np.zeros((2, 3, 4)),
                  np.zeros((2, 3, 8), np.float32)[:, :, ::2], np.zeros((4, 3, 2), np.float32).T):
        with pytest.raises(ValueError, match="out must be"):
            _tarvex.read_block(str(path), [1, 2, 3], [2, 3, 4], False, out=wrong)


def test_refused_arguments_run_nothing(tmp_path):
    volume = make_volume(tmp_path / "v.vrn", 1)
    with pytest.raises(OSError):
        tdask.open_volume(tmp_path / "none.vrn")
    with pytest.raises(OSError):
        tdask.open_volume(tmp_path)
    (tmp_path / "junk.vrn").write_bytes(b"junk" * 100)
    with pytest.raises((OSError, ValueError)):
        tdask.open_volume(tmp_path / "junk.vrn")
    os.remove(tmp_path / "junk.vrn")
    with pytest.raises(ValueError):
        tdask.stack_volumes([])
    with pytest.raises(OSError):
        tdask.stack_volumes([volume, tmp_path / "none.vrn"])
    with pytest.raises(ValueError):
        tdask.stack_volumes([volume], dtype=np.int16)

    with pytest.raises(FileNotFoundError, match="no such directory"):
        tdask.convert_many([], tmp_path / "nowhere")
    with pytest.raises(NotADirectoryError):
        tdask.convert_many([], volume)
    with pytest.raises(ValueError, match="same name"):
        tdask.convert_many([tmp_path / "a" / "x.obj", tmp_path / "b" / "x.obj"], tmp_path)
    # An output in the place of an input: refused, the input kept.
    for name, pictures in (("scene.iv", False), ("picture.png", True)):
        (tmp_path / name).write_text(SPHERE)
        with pytest.raises(ValueError, match="over an input"):
            tdask.convert_many([tmp_path / name], tmp_path, pictures=pictures)
        assert (tmp_path / name).read_text() == SPHERE

    with pytest.raises(TypeError, match="function"):
        tdask.map_volumes("mean", [volume])
    with pytest.raises(TypeError, match="pickled"):
        tdask.map_volumes(masked_mean, [volume], mask=threading.Lock())
    with pytest.raises(ValueError, match="float32 or float64"):
        tdask.map_volumes(shape_of, [volume], lazy=True, dtype="stored")
    with pytest.raises(ValueError, match="dtype"):
        tdask.map_volumes(shape_of, [volume], dtype="nonsense")
    assert sorted(p.name for p in tmp_path.iterdir()) == [
        "home", "picture.png", "scene.iv", "v.vrn"]
