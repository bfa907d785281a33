"""Surfaces in the files of other tools: what write_mesh writes is parsed
back here independently (struct, json, nibabel) and by the Khronos glTF
validator; read_mesh and from_gifti give back the same points and
triangles."""

import base64
import json
import os
import shutil
import struct
import subprocess

import numpy as np
import pytest

import tarvex

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def square(colour=(255, 0, 0, 255)):
    return tarvex.Polygons([[0, 0, 0], [1, 0, 0], [1, 1, 0], [0, 1, 0]],
                           triangles=[[0, 1, 2], [0, 2, 3]], colours=[colour])


def pentagon_and_triangle():
    """Two polygons coloured one each: fans of 3 and 1 triangles."""
    return tarvex.Polygons([[0, 0, 0], [2, 0, 0], [3, 1, 0], [1, 2, 0], [-1, 1, 0], [3, -2, 0]],
                           end_indices=[5, 8], indices=[0, 1, 2, 3, 4, 0, 5, 1],
                           colours=[[255, 0, 0, 255], [0, 0, 255, 255]], colour_flag="per_item")


def shaded_grid():
    """A bent 3 by 4 grid of triangles with a colour per point."""
    i, j = np.meshgrid(np.arange(3), np.arange(4), indexing="ij")
    points = np.c_[i.ravel(), j.ravel(), (i * j).ravel() * 0.25].astype(np.float32)
    triangles = []
    for a in range(2):
        for b in range(3):
            p = a * 4 + b
            triangles += [[p, p + 4, p + 5], [p, p + 5, p + 1]]
    colours = np.c_[np.arange(12) * 20, 255 - np.arange(12) * 7, np.full(12, 3),
                    np.full(12, 255)].astype(np.uint8)
    return tarvex.Polygons(points, triangles=triangles, colours=colours)


def validate_gltf(paths):
    """The Khronos validator finds no error in the files (skipped when Node
    or web/node_modules is missing)."""
    if shutil.which("node") is None:
        pytest.skip("no node on PATH: the glTF validator cannot run")
    result = subprocess.run(["node", os.path.join(SOURCE, "web", "tools", "validate-gltf.mjs")]
                            + [os.fspath(p) for p in paths], capture_output=True, text=True)
    if result.returncode == 77:
        pytest.skip(result.stdout.strip())
    assert result.returncode == 0, result.stdout + result.stderr


def glb_parts(data):
    """The JSON document and binary chunk of a .glb file, its frame checked."""
    magic, version, length = struct.unpack_from("<4sII", data)
    assert (magic, version, length) == (b"glTF", 2, len(data))
    json_length, kind = struct.unpack_from("<II", data, 12)
    assert kind == 0x4E4F534A
    bin_length, bin_kind = struct.unpack_from("<II", data, 20 + json_length)
    assert bin_kind == 0x004E4942 and 28 + json_length + bin_length == len(data)
    return json.loads(data[20:20 + json_length]), data[28 + json_length:]


def accessor(document, buffer, index):
    a = document["accessors"][index]
    view = document["bufferViews"][a["bufferView"]]
    dtype = {5123: "<u2", 5125: "<u4", 5126: "<f4"}[a["componentType"]]
    width = {"SCALAR": 1, "VEC3": 3, "VEC4": 4}[a["type"]]
    assert "byteStride" not in view
    values = np.frombuffer(buffer, dtype, a["count"] * width, view["byteOffset"])
    return values.reshape(a["count"], width), a


def srgb_of_linear(values):
    linear = values / 65535.0
    srgb = np.where(linear <= 0.0031308, linear * 12.92, 1.055 * linear ** (1 / 2.4) - 0.055)
    return np.round(srgb * 255).astype(int)


def test_gltf_holds_the_points_triangles_and_colours(tmp_path):
    objects = [square(), pentagon_and_triangle(), shaded_grid()]
    tarvex.write_mesh(tmp_path / "scene.glb", objects)
    tarvex.write_mesh(tmp_path / "scene.gltf", objects)
    document, buffer = glb_parts((tmp_path / "scene.glb").read_bytes())
    text = json.loads((tmp_path / "scene.gltf").read_text())
    assert text["buffers"][0]["uri"].startswith("data:application/octet-stream;base64,")
    assert base64.b64decode(text["buffers"][0]["uri"].split(",", 1)[1]) == buffer
    assert document["asset"]["extras"]["units"] == "millimetres"
    assert [node["extras"]["object_index"] for node in document["nodes"]] == [0, 1, 2]

    def primitive(n):
        p = document["meshes"][n]["primitives"][0]
        assert p["mode"] == 4
        return p

    # One colour: the material's, as linear light.
    p = primitive(0)
    points, bounds = accessor(document, buffer, p["attributes"]["POSITION"])
    assert np.array_equal(points, square().points)
    assert bounds["min"] == [0, 0, 0] and bounds["max"] == [1, 1, 0]
    triangles, indices = accessor(document, buffer, p["indices"])
    assert indices["componentType"] == 5123
    assert triangles.ravel().tolist() == [0, 1, 2, 0, 2, 3]
    assert "COLOR_0" not in p["attributes"]
    factor = document["materials"][0]["pbrMetallicRoughness"]["baseColorFactor"]
    assert factor == [1, 0, 0, 1]
    normals, _ = accessor(document, buffer, p["attributes"]["NORMAL"])
    assert np.allclose(normals, [0, 0, 1])

    # Colours per polygon: every triangle's corners get vertices of their own.
    p = primitive(1)
    points, _ = accessor(document, buffer, p["attributes"]["POSITION"])
    colours, colour_accessor = accessor(document, buffer, p["attributes"]["COLOR_0"])
    triangles, _ = accessor(document, buffer, p["indices"])
    assert colour_accessor["normalized"] and colour_accessor["componentType"] == 5123
    assert len(points) == 12 and triangles.ravel().tolist() == list(range(12))
    corners = pentagon_and_triangle().points[[0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 5, 1]]
    assert np.array_equal(points, corners)
    assert srgb_of_linear(colours[:, :3]).tolist() == [[255, 0, 0]] * 9 + [[0, 0, 255]] * 3

    # Colours per point come back to the same bytes.
    grid = shaded_grid()
    p = primitive(2)
    colours, _ = accessor(document, buffer, p["attributes"]["COLOR_0"])
    assert np.array_equal(srgb_of_linear(colours[:, :3]), grid.colours[:, :3])
    assert np.array_equal(colours[:, 3] // 257, grid.colours[:, 3])
    triangles, _ = accessor(document, buffer, p["indices"])
    assert np.array_equal(triangles.reshape(-1, 3), grid.triangles)
    validate_gltf([tmp_path / "scene.glb", tmp_path / "scene.gltf"])

    # Read back: the same triangles over the same corners, colours per point.
    back = tarvex.read_mesh(tmp_path / "scene.glb")
    assert len(back.points) == 4 + 12 + 12
    assert np.array_equal(back.points[back.triangles[6:]].reshape(-1, 3),
                          grid.points[grid.triangles].reshape(-1, 3))
    assert np.array_equal(back.colours[16:], grid.colours)


def parse_ply(data):
    """(points, normals, colours, triangles) of one of our PLY files, read
    with struct (binary) or by splitting words (ASCII)."""
    header, body = data.split(b"end_header\n", 1)
    lines = header.decode().splitlines()
    n_vertices = int(next(l.split()[2] for l in lines if l.startswith("element vertex")))
    n_faces = int(next(l.split()[2] for l in lines if l.startswith("element face")))
    if "format ascii 1.0" in lines:
        rows = body.decode().splitlines()
        vertices = np.array([r.split() for r in rows[:n_vertices]], dtype=np.float64)
        faces = np.array([r.split() for r in rows[n_vertices:n_vertices + n_faces]], dtype=int)
        assert len(rows) == n_vertices + n_faces and np.all(faces[:, 0] == 3)
        return (vertices[:, :3].astype(np.float32), vertices[:, 3:6].astype(np.float32),
                vertices[:, 6:].astype(int), faces[:, 1:])
    vertex = struct.Struct("<6f4B")
    vertices = [vertex.unpack_from(body, k * vertex.size) for k in range(n_vertices)]
    at = n_vertices * vertex.size
    faces = [struct.unpack_from("<B3i", body, at + 13 * k) for k in range(n_faces)]
    assert at + 13 * n_faces == len(body) and all(f[0] == 3 for f in faces)
    vertices = np.array(vertices)
    return (vertices[:, :3].astype(np.float32), vertices[:, 3:6].astype(np.float32),
            vertices[:, 6:].astype(int), np.array(faces)[:, 1:])


@pytest.mark.parametrize("binary", [True, False])
def test_ply_reads_back_by_struct_and_by_read_mesh(tmp_path, binary):
    grid = shaded_grid()
    tarvex.write_mesh(tmp_path / "grid.ply", [grid, square((9, 8, 7, 255))], binary=binary)
    points, normals, colours, triangles = parse_ply((tmp_path / "grid.ply").read_bytes())
    assert np.array_equal(points, np.r_[grid.points, square().points])
    assert np.array_equal(triangles, np.r_[grid.triangles, square().triangles + 12])
    assert np.array_equal(colours, np.r_[grid.colours, [[9, 8, 7, 255]] * 4])
    assert np.allclose(np.linalg.norm(normals, axis=1), 1, atol=1e-6)
    back = tarvex.read_mesh(tmp_path / "grid.ply")
    assert np.array_equal(back.points, points)
    assert np.array_equal(back.triangles, triangles)
    assert np.array_equal(back.normals, normals)
    assert back.colour_flag == "per_vertex" and np.array_equal(back.colours, colours)


def test_stl_reads_back_by_struct_and_merges_shared_corners(tmp_path):
    grid = shaded_grid()
    tarvex.write_mesh(tmp_path / "grid.stl", grid)
    data = (tmp_path / "grid.stl").read_bytes()
    (count,) = struct.unpack_from("<I", data, 80)
    assert count == len(grid.triangles) and len(data) == 84 + 50 * count
    facets = np.array([struct.unpack_from("<12fH", data, 84 + 50 * k) for k in range(count)])
    corners = facets[:, 3:12].reshape(count, 3, 3).astype(np.float32)
    assert np.array_equal(corners, grid.points[grid.triangles])
    normals = facets[:, :3]
    edges = np.cross(corners[:, 1] - corners[:, 0], corners[:, 2] - corners[:, 0])
    assert np.allclose(normals, edges / np.linalg.norm(edges, axis=1)[:, None], atol=1e-6)
    back = tarvex.read_mesh(tmp_path / "grid.stl")
    assert len(back.points) == len(grid.points)
    assert np.array_equal(back.points[back.triangles], grid.points[grid.triangles])


def test_gifti_round_trip_through_files_is_exact(tmp_path):
    grid = shaded_grid()
    values = np.linspace(-1.5, 2.5, 12).astype(np.float32)
    surface, data = tarvex.to_gifti(grid, values)
    surface.to_filename(tmp_path / "grid.surf.gii")
    data.to_filename(tmp_path / "grid.func.gii")
    mesh, read_values = tarvex.from_gifti(tmp_path / "grid.surf.gii", data=tmp_path / "grid.func.gii")
    assert np.array_equal(mesh.points, grid.points)
    assert np.array_equal(mesh.triangles, grid.triangles)
    assert read_values.dtype == np.float32 and np.array_equal(read_values, values)

    # Labels stay integers; several maps come back as columns; one image
    # holding surface and maps is read whole.
    labels = np.arange(24).reshape(12, 2) % 5
    surface, data = tarvex.to_gifti(grid, labels)
    assert [a.data.dtype for a in data.darrays] == [np.int32, np.int32]
    surface.add_gifti_data_array(data.darrays[0])
    surface.add_gifti_data_array(data.darrays[1])
    surface.to_filename(tmp_path / "both.gii")
    mesh, read_values = tarvex.from_gifti(str(tmp_path / "both.gii"))
    assert np.array_equal(read_values, labels)

    # write_mesh and read_mesh choose GIFTI by the suffix; polygons are fans.
    tarvex.write_mesh(tmp_path / "pair.gii", pentagon_and_triangle())
    mesh = tarvex.read_mesh(tmp_path / "pair.gii")
    assert mesh.triangles.tolist() == [[0, 1, 2], [0, 2, 3], [0, 3, 4], [0, 5, 1]]
    intents = [a.intent for a in tarvex.to_gifti(grid).darrays]
    import nibabel as nib
    assert intents == [nib.nifti1.intent_codes["NIFTI_INTENT_POINTSET"],
                       nib.nifti1.intent_codes["NIFTI_INTENT_TRIANGLE"]]


def test_object_files_read_as_one_mesh(tmp_path):
    tarvex.write_mesh(tmp_path / "two.obj", [square(), shaded_grid(), tarvex.Marker([0, 0, 0])])
    mesh = tarvex.read_mesh(tmp_path / "two.obj")
    assert len(mesh.points) == 16
    assert np.array_equal(mesh.triangles, np.r_[square().triangles, shaded_grid().triangles + 4])
    assert np.array_equal(mesh.colours[4:], shaded_grid().colours)


def test_damaged_binary_gltf_files_are_refused(tmp_path):
    tarvex.write_mesh(tmp_path / "good.glb", square())
    good = (tmp_path / "good.glb").read_bytes()
    json_length = struct.unpack_from("<I", good, 12)[0]
    cases = [
        ("cut in the header", good[:19], "cut short"),
        ("a byte more than it says", good + b"\0", "not a well-formed binary glTF"),
        ("a byte less than it says", good[:-1], "not a well-formed binary glTF"),
        ("its length one more", good[:8] + struct.pack("<I", len(good) + 1) + good[12:],
         "not a well-formed binary glTF"),
        ("binary chunk first", good[:16] + b"BIN\0" + good[20:], "not a well-formed binary glTF"),
        ("JSON past the end", good[:12] + struct.pack("<I", len(good)) + good[16:],
         "not a well-formed binary glTF"),
    ]
    assert tarvex.read_mesh(tmp_path / "good.glb") is not None
    assert 20 + json_length < len(good)
    for name, data, message in cases:
        path = tmp_path / (name + ".glb")
        path.write_bytes(data)
        with pytest.raises(ValueError, match=message):
            tarvex.read_mesh(path)


def test_refusals(tmp_path):
    lines = tarvex.Lines([[0, 0, 0], [1, 1, 1]])
    cases = [
        (lambda: tarvex.write_mesh(tmp_path / "x.vtk", square()), ValueError, "suffix '.vtk'"),
        (lambda: tarvex.write_mesh(tmp_path / "x.stl", lines), ValueError,
         "nothing in the objects can be written to an STL file"),
        (lambda: tarvex.write_mesh(tmp_path / "x.gii", lines), ValueError,
         "nothing in the objects can be written to a GIFTI file"),
        (lambda: tarvex.write_mesh(tmp_path / "x.glb", [square(), "mesh"]), ValueError,
         "object 1 is not"),
        (lambda: tarvex.write_mesh(tmp_path / "no" / "x.glb", square()), FileNotFoundError,
         "x.glb"),
        (lambda: tarvex.read_mesh(tmp_path / "absent.ply"), FileNotFoundError, "absent.ply"),
        (lambda: tarvex.read_mesh(tmp_path / "absent.stl"), FileNotFoundError, "absent.stl"),
        (lambda: tarvex.read_mesh(tmp_path), ValueError, "suffix"),
        (lambda: tarvex.read_mesh(tmp_path / "folder.stl"), IsADirectoryError, "folder.stl"),
        (lambda: tarvex.read_mesh(tmp_path / "x.vtk"), ValueError, "suffix '.vtk'"),
        (lambda: tarvex.to_gifti(square(), [1, 2, 3]), ValueError, "one per point"),
        (lambda: tarvex.from_gifti(tarvex.to_gifti(square(), [1, 2, 3, 4])[1]), ValueError,
         "holds no surface"),
    ]
    (tmp_path / "folder.stl").mkdir()
    for call, error, text in cases:
        with pytest.raises(error, match=text):
            call()
    assert sorted(os.listdir(tmp_path)) == ["folder.stl", "home"]

    # Damaged files: the library's reason comes with the error.
    (tmp_path / "cut.ply").write_bytes(b"ply\nformat ascii 1.0\nelement vertex 3\n")
    with pytest.raises(ValueError, match="no \"end_header\" line"):
        tarvex.read_mesh(tmp_path / "cut.ply")
    (tmp_path / "cut.stl").write_bytes(b"solid x\n facet normal 0 0 1\n")
    with pytest.raises(ValueError, match="outer"):
        tarvex.read_mesh(tmp_path / "cut.stl")
    (tmp_path / "none.obj").write_bytes(b"")
    with pytest.raises(ValueError, match="needs a polygon mesh"):
        tarvex.read_mesh(tmp_path / "none.obj")
