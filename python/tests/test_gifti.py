"""GIFTI files through the library, checked against nibabel: the GIFTI files
nibabel's Debian package ships for its own tests read here as nibabel reads
them (but for base64bin.gii, whose triangles index past its points), what we
write reads the same in nibabel, and from_gifti and to_gifti (nibabel
images in memory) take every one of those files."""

import os

import nibabel as nib
import numpy as np
import pytest

import tarvex
from tarvex import _tarvex

DATA = os.path.join(os.path.dirname(nib.__file__), "gifti", "tests", "data")
SHIPPED = ["ascii.gii", "external.gii", "gzipbase64.gii", "label.gii", "rh.shape.curv.gii",
           "task.func.gii"]
POINTSET = nib.nifti1.intent_codes["NIFTI_INTENT_POINTSET"]
TRIANGLE = nib.nifti1.intent_codes["NIFTI_INTENT_TRIANGLE"]


def shipped(name):
    return os.path.join(DATA, name)


def nibabel_reading(path):
    """What nibabel reads: points, triangles, the other arrays as columns,
    their intents, the label table and the points' coordinate system."""
    image = nib.load(path)
    surface = {a.intent: a for a in image.darrays if a.intent in (POINTSET, TRIANGLE)}
    others = [a for a in image.darrays if a.intent not in (POINTSET, TRIANGLE)]
    columns = [np.asarray(a.data).reshape(len(np.asarray(a.data)), -1) for a in others]
    labels = [(label.key, label.label, None if label.red is None else
               tuple(int(round(c * 255)) for c in label.rgba)) for label in image.labeltable.labels]
    points = surface.get(POINTSET)
    space = None
    if points is not None and points.coordsys is not None:
        space = (nib.nifti1.xform_codes.niistring[points.coordsys.dataspace],
                 nib.nifti1.xform_codes.niistring[points.coordsys.xformspace],
                 np.asarray(points.coordsys.xform, dtype=np.float64).reshape(4, 4))
    return dict(points=None if points is None else np.asarray(points.data),
                triangles=None if TRIANGLE not in surface else
                np.asarray(surface[TRIANGLE].data).reshape(-1, 3),
                values=np.concatenate(columns, axis=1) if columns else None,
                intents=[nib.nifti1.intent_codes.niistring[a.intent]
                         for a, c in zip(others, columns) for _ in range(c.shape[1])],
                value_type=nib.nifti1.data_type_codes.niistring[others[0].datatype]
                if others else "NIFTI_TYPE_FLOAT32",
                labels=labels, space=space)


def test_shipped_files_read_as_nibabel_reads_them(tmp_path, monkeypatch):
    # External data lies beside its GIFTI file, not in the working folder.
    monkeypatch.chdir(tmp_path)
    for name in SHIPPED:
        ours, theirs = _tarvex.read_gifti(shipped(name)), nibabel_reading(shipped(name))
        for key in ("points", "triangles", "values"):
            if theirs[key] is None:
                assert ours[key] is None, (name, key)
            else:
                assert ours[key].shape == theirs[key].shape, (name, key)
                assert np.array_equal(ours[key], theirs[key]), (name, key)
        assert ours["intents"] == theirs["intents"], name
        assert ours["value_type"] == theirs["value_type"], name
        assert [tuple(label) for label in ours["labels"]] == theirs["labels"], name
        if theirs["space"] is None:
            assert ours["space"] is None, name
        else:
            assert ours["space"][:2] == theirs["space"][:2], name
            assert np.allclose(ours["space"][2], theirs["space"][2], atol=1e-6), name
    # A few figures stated outright, should both readers agree on a mistake.
    ascii = _tarvex.read_gifti(shipped("ascii.gii"))
    assert ascii["points"][2].tolist() == pytest.approx([-17.614349, -65.401642, 21.071466])
    assert ascii["triangles"].tolist() == [[0, 1, 2]]
    assert ascii["space"][0] == "NIFTI_XFORM_TALAIRACH"
    assert _tarvex.read_gifti(shipped("task.func.gii"))["values"].shape == (642, 10)
    assert _tarvex.read_gifti(shipped("label.gii"))["labels"][1] == (1, "Positive", None)


def test_a_file_whose_triangles_index_past_its_points_is_refused(capfd):
    # base64bin.gii: nibabel reads it, but its triangles index points it
    # does not have; its encoding's name is also none GIFTI defines.
    image = nib.load(shipped("base64bin.gii"))
    points, triangles = (np.asarray(a.data) for a in image.darrays)
    assert triangles.max() >= len(points)
    with pytest.raises(ValueError, match="GIFTI_ENCODING_B64BIN"):
        _tarvex.read_gifti(shipped("base64bin.gii"))
    with pytest.raises(ValueError, match="index points it does not have"):
        tarvex.from_gifti(shipped("base64bin.gii"))
    with pytest.raises(ValueError, match="base64bin.gii"):
        tarvex.read_mesh(shipped("base64bin.gii"))
    # The GIFTI library's own lines never reach standard error.
    _tarvex.read_gifti(shipped("rh.shape.curv.gii"))
    assert capfd.readouterr().err == ""


def test_written_files_read_the_same_in_nibabel(tmp_path):
    points = np.array([[0, 0, 0], [1.5, 0, 0], [1.5, 2.25, -7], [0, 1, 1e-3]], np.float32)
    triangles = np.array([[0, 1, 2], [0, 2, 3]], np.int32)
    matrix = np.array([[0.5, 0, 0, -12.25], [0, -1, 0, 3], [0, 0, 2, 0.125], [0, 0, 0, 1]])
    values = np.array([[0.1, 2, -3, 1e-300], [7, 8, 9, 10]])
    labels = [(0, "???", None), (7, "cortex & <more>", (255, 128, 3, 200))]
    _tarvex.write_gifti(str(tmp_path / "all.gii"), points, triangles, values,
                        ["NIFTI_INTENT_SHAPE", "NIFTI_INTENT_TIME_SERIES"], "NIFTI_TYPE_FLOAT64",
                        labels, ("NIFTI_XFORM_TALAIRACH", "NIFTI_XFORM_MNI_152", matrix))
    theirs = nibabel_reading(tmp_path / "all.gii")
    assert np.array_equal(theirs["points"], points)
    assert np.array_equal(theirs["triangles"], triangles)
    assert theirs["values"].dtype == np.float64 and np.array_equal(theirs["values"], values.T)
    assert theirs["intents"] == ["NIFTI_INTENT_SHAPE", "NIFTI_INTENT_TIME_SERIES"]
    assert theirs["space"][:2] == ("NIFTI_XFORM_TALAIRACH", "NIFTI_XFORM_MNI_152")
    assert np.allclose(theirs["space"][2], matrix, atol=1e-6)
    # A label without a colour is written opaque white.
    assert theirs["labels"] == [(0, "???", (255, 255, 255, 255)), labels[1]]

    # write_mesh writes the surfaces through the same library.
    grid = tarvex.Polygons(points, triangles=triangles)
    tarvex.write_mesh(tmp_path / "grid.surf.gii", [grid, grid])
    theirs = nibabel_reading(tmp_path / "grid.surf.gii")
    assert np.array_equal(theirs["points"], np.r_[points, points])
    assert np.array_equal(theirs["triangles"], np.r_[triangles, triangles + 4])
    assert theirs["space"][0] == "NIFTI_XFORM_UNKNOWN"
    mesh = tarvex.read_mesh(tmp_path / "grid.surf.gii")
    assert np.array_equal(mesh.points, np.r_[points, points])


def test_from_gifti_reads_every_shipped_file(tmp_path):
    for name in ("ascii.gii", "external.gii"):
        mesh, values = tarvex.from_gifti(shipped(name))
        theirs = nibabel_reading(shipped(name))
        assert np.array_equal(mesh.points, theirs["points"]) and values is None
        assert np.array_equal(mesh.triangles, theirs["triangles"])
    for name in ("gzipbase64.gii", "label.gii", "rh.shape.curv.gii", "task.func.gii"):
        theirs = nibabel_reading(shipped(name))
        n = len(theirs["values"])
        surface = tarvex.to_gifti(tarvex.Polygons(np.zeros((n, 3)), triangles=[[0, 1, 2]]))
        _, values = tarvex.from_gifti(surface, data=shipped(name))
        expected = theirs["values"][:, 0] if theirs["values"].shape[1] == 1 else theirs["values"]
        assert values.dtype == expected.dtype and np.array_equal(values, expected), name
    with pytest.raises(ValueError, match="holds no surface"):
        tarvex.from_gifti(shipped("label.gii"))
    with pytest.raises(ValueError, match="holds no surface"):
        tarvex.read_mesh(shipped("label.gii"))


def test_to_gifti_checks_triangles_and_keeps_the_values_type(tmp_path):
    points = np.eye(3)
    with pytest.raises(ValueError, match="triangles must be integers, not reals such as 2.5"):
        tarvex.Polygons(points, triangles=[[0, 1, 2.5]])
    with pytest.raises(ValueError, match="must be integers, not NaN"):
        tarvex.Polygons(points, indices=[0, 1, np.nan], end_indices=[3])
    # Whole reals are indices still.
    assert tarvex.Polygons(points, triangles=np.array([[0, 1, 2.0]])).triangles.dtype == np.int32
    with pytest.raises(ValueError, match="index points it does not have.*run from 0 to 3"):
        tarvex.to_gifti(tarvex.Polygons(points, triangles=[[0, 1, 3]]))
    with pytest.raises(ValueError, match="index points it does not have"):
        tarvex.to_gifti(tarvex.Polygons(points, triangles=[[0, -1, 2]]))
    mesh = tarvex.Polygons(points, triangles=[[0, 1, 2]])
    for values, dtype in ((np.array([0.1, 1e-300, 3]), np.float64),
                          (np.array([0.5, 1, 3], np.float32), np.float32),
                          (np.array([1, 2, 3], np.int64), np.int32)):
        _, data = tarvex.to_gifti(mesh, values)
        data.to_filename(tmp_path / "values.func.gii")
        read = np.asarray(nib.load(tmp_path / "values.func.gii").darrays[0].data)
        assert read.dtype == dtype and np.array_equal(read, values.astype(dtype))
