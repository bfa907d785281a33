"""What every public call raises for a file it cannot use: the standard
OSError subclass with errno and filename when the file cannot be opened or
created, ValueError when its content is of another kind or damaged, each
with the library's own lines in the text; nothing on standard error (the
lines go to the logger "tarvex"), and nothing left behind."""

import errno
import logging
import os
import resource
import signal

import numpy as np
import pytest

import tarvex


def small_volume(path, **options):
    tarvex.save_volume(path, np.arange(24.0).reshape(2, 3, 4), **options)
    return path


def readers():
    """Each call that reads one file, by name, with the default suffix its
    reader tries."""
    return {
        "load_volume": tarvex.load_volume,
        "volume_info": tarvex.volume_info,
        "open_volume": tarvex.open_volume,
        "read_objects": tarvex.read_objects,
        "read_tags": tarvex.read_tags,
        "read_transform": tarvex.read_transform,
        "scan_objects": lambda path: tarvex.scan_objects([tarvex.Marker([0, 0, 0])], path),
        "convert": lambda path: tarvex.convert(path, "out.iv"),
        "snapshot": lambda path: tarvex.snapshot(path, "out.png"),
    }


def writers(tmp_path):
    """Each call that writes one file: a function of the path."""
    square = tarvex.Polygons([[0, 0, 0], [1, 0, 0], [0, 1, 0]], triangles=[[0, 1, 2]])
    tarvex.write_objects(tmp_path / "square.obj", [square])
    return {
        "save_volume": lambda path: tarvex.save_volume(path, np.zeros((2, 2, 2))),
        "write_objects": lambda path: tarvex.write_objects(path, [square]),
        "write_tags": lambda path: tarvex.write_tags(path, np.zeros((2, 3))),
        "write_transform": lambda path: tarvex.write_transform(path, np.eye(4)),
        "convert": lambda path: tarvex.convert(tmp_path / "square.obj", path),
        "write_mesh gii": lambda path: tarvex.write_mesh(path + ".gii", square),
        "write_mesh ply": lambda path: tarvex.write_mesh(path + ".ply", square),
    }


@pytest.mark.parametrize("name", sorted(readers()))
def test_missing_and_directory_inputs_raise_with_errno_and_filename(tmp_path, capfd, name):
    read = readers()[name]
    missing = str(tmp_path / "missing.any")
    with pytest.raises(FileNotFoundError) as caught:
        read(missing)
    assert caught.value.errno == errno.ENOENT and caught.value.filename == missing
    assert os.strerror(errno.ENOENT) in str(caught.value)
    (tmp_path / "folder").mkdir()
    with pytest.raises(IsADirectoryError) as caught:
        read(str(tmp_path / "folder"))
    assert caught.value.errno == errno.EISDIR
    assert caught.value.filename == str(tmp_path / "folder")
    assert os.strerror(errno.EISDIR) in str(caught.value)
    assert capfd.readouterr().err == ""


def test_the_library_lines_are_in_the_text_and_the_log_not_on_stderr(tmp_path, capfd, caplog):
    missing = str(tmp_path / "missing.vrn")
    with caplog.at_level(logging.WARNING, logger="tarvex"):
        with pytest.raises(FileNotFoundError, match="opening VORN file") as caught:
            tarvex.load_volume(missing)
    assert "cannot read volume file" in str(caught.value)
    logged = [record.getMessage() for record in caplog.records if record.name == "tarvex"]
    # The library's documented line, then its reason on a line of its own.
    documented = 'Error: opening VORN file "%s".' % missing
    assert documented in logged
    assert logged[logged.index(documented) + 1] == '"%s": No such file or directory.' % missing
    assert "vropen: VORN package entry point" in logged
    logged = [record for record in caplog.records if record.name == "tarvex"]
    assert all(record.levelno == logging.WARNING for record in logged)
    assert capfd.readouterr().err == ""
    # A call that succeeds logs nothing.
    caplog.clear()
    with caplog.at_level(logging.DEBUG, logger="tarvex"):
        tarvex.volume_info(small_volume(tmp_path / "good.vrn"))
    assert [record for record in caplog.records if record.name == "tarvex"] == []


def damaged_inputs(tmp_path):
    """Files of the wrong kind or damaged, for each kind of reader."""
    good = small_volume(tmp_path / "good.vrn", dtype="float")
    text = tmp_path / "text.vrn"
    text.write_text("P 0.3 0.3 0.4 10 1 3\n")
    truncated = tmp_path / "truncated.vrn"
    truncated.write_bytes(good.read_bytes()[:3000])
    signature_only = tmp_path / "signature.vrn"
    signature_only.write_bytes(b"\x89HDF\r\n\x1a\n" + bytes(200))
    objects = tmp_path / "bad.obj"
    objects.write_text("M 0 1 1 1 1 1 1 2 3 -1 -1 \"a\"\nZ 1 2 3\n")
    tags = tmp_path / "bad.tag"
    tags.write_text("KEL Tag Point File\nVolumes = 3;\nPoints =\n;\n")
    transform = tmp_path / "bad.xfm"
    transform.write_text("KEL Transform File\nTransform_Type = Linear;\n")
    return [(tarvex.load_volume, text, "is not a volume file"),
            (tarvex.volume_info, text, "is not a volume file"),
            (tarvex.open_volume, text, "is not a volume file"),
            (tarvex.load_volume, truncated, "cannot read"),
            (tarvex.volume_info, truncated, "cannot read"),
            (tarvex.open_volume, truncated, "cannot read"),
            (tarvex.load_volume, signature_only, "cannot read"),
            (tarvex.read_objects, objects, "Unrecognized object type"),
            (lambda path: tarvex.convert(path, tmp_path / "bad.iv"), objects, "cannot convert"),
            (tarvex.read_tags, tags, "invalid # volumes: 3"),
            (tarvex.read_transform, transform, "bad.xfm")]


def test_damaged_content_raises_value_error_with_the_library_lines(tmp_path, capfd):
    for read, path, message in damaged_inputs(tmp_path):
        with pytest.raises(ValueError, match=message):
            read(path)
    assert not (tmp_path / "bad.iv").exists()
    assert capfd.readouterr().err == ""


def test_a_file_damaged_after_opening_fails_the_block_read(tmp_path):
    path = small_volume(tmp_path / "v.vrn", dtype="float")
    proxy = tarvex.open_volume(path)
    os.remove(path)
    with pytest.raises(FileNotFoundError):
        proxy[0]
    path.write_text("no longer a volume")
    with pytest.raises(ValueError, match="is not a volume file"):
        proxy[0]


@pytest.mark.parametrize("name", ["save_volume", "write_objects", "write_tags",
                                  "write_transform", "convert", "write_mesh gii",
                                  "write_mesh ply"])
def test_outputs_that_cannot_be_made_raise_and_leave_nothing(tmp_path, capfd, name):
    write = writers(tmp_path)[name]
    before = sorted(os.listdir(tmp_path))
    suffix = "." + name.split()[-1] if name.startswith("write_mesh") else ""
    nowhere = str(tmp_path / "no" / "such" / "out.file")
    with pytest.raises(FileNotFoundError) as caught:
        write(nowhere)
    # Why, in the system's words, and which folder: never a temporary name.
    assert caught.value.errno == errno.ENOENT and caught.value.filename == nowhere + suffix
    assert os.strerror(errno.ENOENT) in str(caught.value)
    assert "no folder '%s'" % (tmp_path / "no" / "such") in str(caught.value)
    assert ".tmp" not in str(caught.value)
    # With an extension, so no writer adds its default suffix.
    (tmp_path / ("taken.out" + suffix)).mkdir()
    with pytest.raises(IsADirectoryError) as caught:
        write(str(tmp_path / "taken.out"))
    assert caught.value.filename == str(tmp_path / "taken.out") + suffix
    assert os.strerror(errno.EISDIR) in str(caught.value)
    assert sorted(os.listdir(tmp_path)) == sorted(before + ["taken.out" + suffix])
    assert os.listdir(tmp_path / ("taken.out" + suffix)) == []
    assert capfd.readouterr().err == ""


def in_child(work):
    """Runs work() in a child process; the child's exit status: 0 when work
    returned True, 1 when False, 2 when it raised anything else."""
    pid = os.fork()
    if pid == 0:
        status = 2
        try:
            status = 0 if work() else 1
        except BaseException:
            import traceback
            traceback.print_exc()
        finally:
            os._exit(status)
    return os.waitpid(pid, 0)[1] >> 8


def test_unreadable_and_unwritable_places_raise_permission_error(tmp_path):
    good = small_volume(tmp_path / "good.vrn")
    closed = tmp_path / "closed"
    closed.mkdir()
    locked = closed / "locked.vrn"
    locked.write_bytes(good.read_bytes())
    locked.chmod(0)
    closed.chmod(0o500)

    def work():
        superuser = os.geteuid() == 0
        if superuser:
            # Permissions do not bind the superuser: work as another user.
            os.setegid(65534)
            os.seteuid(65534)
        results = []
        for call in (lambda: tarvex.load_volume(locked),
                     lambda: tarvex.save_volume(closed / "new.vrn", np.zeros((2, 2, 2))),
                     lambda: tarvex.write_tags(closed / "new.tag", np.zeros((1, 3)))):
            try:
                call()
                results.append(False)
            except PermissionError as error:
                results.append(error.errno == errno.EACCES and error.filename is not None)
        if superuser:
            os.seteuid(0)
        return all(results) and os.listdir(closed) == ["locked.vrn"]

    try:
        assert in_child(work) == 0
    finally:
        closed.chmod(0o700)


def test_a_write_cut_short_leaves_nothing_behind(tmp_path):
    """Under a file-size limit the output fails part way: an OSError, and
    neither the file nor a temporary one stays."""
    mesh = tarvex.Polygons(np.random.default_rng(0).normal(size=(3000, 3)),
                           triangles=np.arange(3000).reshape(1000, 3))

    def work():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (16384, 16384))
        failed = 0
        for write in (lambda: tarvex.save_volume(tmp_path / "big.vrn",
                                                 np.zeros((16, 64, 64)), dtype="double"),
                      lambda: tarvex.save_volume(tmp_path / "big1.vrn", np.zeros((16, 64, 64)),
                                                 dtype="double", version=1),
                      lambda: tarvex.write_objects(tmp_path / "big.obj", [mesh])):
            try:
                write()
            except OSError:
                failed += 1
        return failed == 3 and os.listdir(tmp_path) == ["home"]

    assert in_child(work) == 0


def test_a_compressed_file_whose_first_chunk_is_junk_is_refused(tmp_path):
    """The volume input reports the damaged chunk; the read must fail, not
    give the volume with fill values in that slice."""
    h5py = pytest.importorskip("h5py")
    path = tmp_path / "damaged.vrn"
    tarvex.save_volume(path, np.arange(8 * 32 * 32).reshape(8, 32, 32) % 251, dtype="short",
                       version=2, compress=4)
    with h5py.File(path, "r") as file:
        chunk = file["vorn-2.0/image/0/image"].id.get_chunk_info(0)
    with open(path, "r+b") as file:
        file.seek(chunk.byte_offset)
        file.write(b"\xa5" * chunk.size)
    with pytest.raises(ValueError, match="cannot read the image"):
        tarvex.load_volume(path)
    with pytest.raises(ValueError):
        tarvex.open_volume(path)[0]
