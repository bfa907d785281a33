"""Object files through the library's writer and reader: every kind from
NumPy arrays and back, arrays shared with the reader, models, and bad
input."""

import gc

import numpy as np
import pytest

import tarvex


def every_kind():
    square = np.array([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0], [0.5, 0.5, 1]], np.float32)
    polygons = tarvex.Polygons(square, end_indices=[4, 7], indices=[0, 1, 2, 3, 0, 1, 4],
                               colours=np.arange(20).reshape(5, 4) * 12,
                               surfprop=(0.1, 0.2, 0.3, 20, 0.5))
    lines = tarvex.Lines(square, end_indices=[2, 5], indices=[0, 1, 2, 3, 4],
                         colours=[[255, 0, 0, 255], [0, 0, 255, 128]], line_thickness=2.0)
    grid = np.stack(np.meshgrid(np.arange(3.0), np.arange(4.0), indexing="ij"), -1)
    quadmesh = tarvex.QuadMesh(np.concatenate([grid, np.zeros((3, 4, 1))], -1), m_closed=True)
    marker = tarvex.Marker([1.5, -2, 3], type=1, size=2.5, colour=[10, 20, 30, 40],
                           label="left eye", structure_id=4, patient_id=7)
    text = tarvex.Text([0, 1, 2], "hello world", font=1, size=12.0, colour=[1.0, 0.5, 0.0, 1.0])
    index8 = tarvex.Pixels(np.arange(6, dtype=np.uint8).reshape(2, 3))
    index16 = tarvex.Pixels(np.arange(6, dtype=np.uint16).reshape(3, 2) * 1000)
    rgb = tarvex.Pixels(np.arange(24, dtype=np.uint8).reshape(2, 3, 4) | 0xFF * (
        np.arange(4) == 3).astype(np.uint8))
    return [polygons, lines, quadmesh, marker, text, index8, index16, rgb]


@pytest.mark.parametrize("binary", [True, False])
def test_every_kind_round_trips(tmp_path, binary):
    written = every_kind()
    tarvex.write_objects(tmp_path / "all.obj", written, binary=binary)
    read = tarvex.read_objects(tmp_path / "all.obj")
    assert [o.kind for o in read] == [o.kind for o in written]
    polygons, lines, quadmesh, marker, text, index8, index16, rgb = read
    np.testing.assert_array_equal(polygons.points, written[0].points)
    np.testing.assert_array_equal(polygons.end_indices, [4, 7])
    np.testing.assert_array_equal(polygons.indices, [0, 1, 2, 3, 0, 1, 4])
    assert polygons.triangles is None
    assert polygons.colour_flag == "per_vertex"
    np.testing.assert_array_equal(polygons.colours, np.arange(20).reshape(5, 4) * 12)
    np.testing.assert_allclose(polygons.surfprop, (0.1, 0.2, 0.3, 20, 0.5), rtol=1e-6)
    # The writer computed unit normals; the square's point 0 faces +z.
    np.testing.assert_allclose(np.linalg.norm(polygons.normals, axis=1), 1.0, atol=1e-5)
    assert lines.colour_flag == "per_item" and lines.line_thickness == 2.0
    np.testing.assert_array_equal(lines.colours, [[255, 0, 0, 255], [0, 0, 255, 128]])
    assert quadmesh.points.shape == (3, 4, 3) and quadmesh.m_closed and not quadmesh.n_closed
    np.testing.assert_array_equal(quadmesh.points, written[2].points)
    np.testing.assert_allclose(marker.position, [1.5, -2, 3])
    assert (marker.type, marker.size, marker.label) == (1, 2.5, "left eye")
    assert (marker.structure_id, marker.patient_id) == (4, 7)
    np.testing.assert_array_equal(marker.colour, [10, 20, 30, 40])
    assert (text.string, text.font, text.size) == ("hello world", 1, 12.0)
    np.testing.assert_array_equal(text.colour, [255, 128, 0, 255])
    np.testing.assert_array_equal(index8.pixels, written[5].pixels)
    np.testing.assert_array_equal(index16.pixels, written[6].pixels)
    np.testing.assert_array_equal(rgb.pixels, written[7].pixels)


def test_ascii_colours_are_red_green_blue_alpha(tmp_path):
    line = tarvex.Lines([[0, 0, 0], [1, 0, 0]], colours=[[255, 0, 51, 102]])
    tarvex.write_objects(tmp_path / "red.obj", [line], binary=False)
    text = (tmp_path / "red.obj").read_text()
    assert " 0 1 0 0.2 0.4\n" in text
    np.testing.assert_array_equal(tarvex.read_objects(tmp_path / "red.obj")[0].colours,
                                  [[255, 0, 51, 102]])


def test_read_arrays_share_the_readers_memory(tmp_path):
    points = np.random.default_rng(1).normal(size=(30, 3)).astype(np.float32)
    triangles = np.arange(30).reshape(10, 3)
    tarvex.write_objects(tmp_path / "mesh", [tarvex.Polygons(points, triangles=triangles)])
    mesh = tarvex.read_objects(tmp_path / "mesh")[0]
    assert not mesh.points.flags.owndata and not mesh.indices.flags.owndata
    assert np.shares_memory(mesh.triangles, mesh.indices)
    kept = mesh.points
    del mesh
    gc.collect()
    np.testing.assert_array_equal(kept, points)


def test_models_read_their_sub_files(tmp_path):
    (tmp_path / "parts").mkdir()
    tarvex.write_objects(tmp_path / "parts" / "arm.obj",
                         [tarvex.Marker([1, 2, 3]), tarvex.Marker([4, 5, 6])])
    tarvex.write_objects(tmp_path / "body.obj", [tarvex.Model("parts/arm.obj")])
    (model,) = tarvex.read_objects(tmp_path / "body.obj")
    assert model.filename == "parts/arm.obj"
    np.testing.assert_allclose([m.position for m in model.objects], [[1, 2, 3], [4, 5, 6]])


def test_a_cut_file_raises_value_error(tmp_path):
    tarvex.write_objects(tmp_path / "good.obj", every_kind()[:1])
    cut = tmp_path / "cut.obj"
    cut.write_bytes((tmp_path / "good.obj").read_bytes()[:70])
    with pytest.raises(ValueError, match="cut.obj"):
        tarvex.read_objects(cut)


points = [[0, 0, 0], [1, 0, 0], [0, 1, 0]]


@pytest.mark.parametrize("make, message", [
    (lambda: tarvex.Polygons(points, triangles=[[0, 1, 3]]), "indices must lie"),
    (lambda: tarvex.Polygons(points, end_indices=[2], indices=[0, 1]), "at least 3"),
    (lambda: tarvex.Polygons(points, triangles=[[0, 1, 2]], colours=np.zeros((2, 4))),
     "colours fit"),
    (lambda: tarvex.Polygons(np.zeros((3, 2)), triangles=[[0, 1, 2]]), "shape"),
    (lambda: tarvex.Lines(points, colours=[[300, 0, 0, 0]]), "between 0 and 255"),
    (lambda: tarvex.QuadMesh(np.zeros((1, 4, 3))), "m, n >= 2"),
    (lambda: "not an object", "not a tarvex graphics object"),
])
def test_bad_objects_write_nothing(tmp_path, make, message):
    with pytest.raises(ValueError, match=message):
        tarvex.write_objects(tmp_path / "bad.obj", [make()])
    assert not (tmp_path / "bad.obj").exists()


def test_points_of_either_byte_order_and_not_finite_ones(tmp_path):
    points = np.array([[0, 0, 0], [1.5, 0, 0], [0, 1, -2.25]], ">f4")
    tarvex.write_objects(tmp_path / "big.obj", [tarvex.Polygons(points, triangles=[[0, 1, 2]]),
                                                tarvex.Lines(points.astype(">f8"))])
    polygons, lines = tarvex.read_objects(tmp_path / "big.obj")
    np.testing.assert_array_equal(polygons.points, points)
    np.testing.assert_array_equal(lines.points, points)
    for bad, row in [([[0, 0, 0], [1, np.nan, 0], [0, 1, 0]], 1),
                     ([[0, 0, 0], [1, 0, 0], [0, 1, np.inf]], 2)]:
        with pytest.raises(ValueError, match="not finite, the first in row %d" % row):
            tarvex.write_objects(tmp_path / "bad.obj", [tarvex.Polygons(bad, triangles=[[0, 1, 2]])])
        with pytest.raises(ValueError, match="not finite"):
            tarvex.scan_objects(tarvex.Lines(bad), tarvex.Volume.from_array(np.zeros((2, 2, 2))))
    with pytest.raises(ValueError, match="three finite numbers"):
        tarvex.write_objects(tmp_path / "bad.obj", [tarvex.Marker([0, np.nan, 0])])
    assert not (tmp_path / "bad.obj").exists()
