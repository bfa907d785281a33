"""Surfaces in the files of other tools: GIFTI through nibabel, glTF, PLY,
STL and the interactive page through the library, each chosen by the file's
suffix in write_mesh and read_mesh."""

import base64
import json
import os
import struct

import numpy as np

from . import _tarvex
from ._files import write_whole
from ._objects import GraphicsObject, Polygons, read_objects, write_objects, _rgba

_WRITTEN = {".glb": "glb", ".gltf": "gltf", ".ply": "ply", ".stl": "stl", ".html": "html",
            ".htm": "html"}
_SUFFIXES = (".obj", ".gii", ".glb", ".gltf", ".ply", ".stl", ".html", ".htm")
_COLOUR_FLAGS = ("one", "per_item", "per_vertex")


def _suffix(path):
    """The file's suffix in lower case; '.gii' also for '.surf.gii' and the
    like."""
    return os.path.splitext(path)[1].lower()


def _objects_of(mesh_or_objects):
    if isinstance(mesh_or_objects, GraphicsObject):
        return [mesh_or_objects]
    objects = list(mesh_or_objects)
    for number, item in enumerate(objects):
        if not isinstance(item, GraphicsObject):
            raise ValueError("object %d is not a tarvex graphics object" % number)
    return objects


def _background(colour):
    rgba = _rgba(colour, "background")
    if len(rgba) != 1:
        raise ValueError("background is one colour")
    r, g, b, _ = (int(v) for v in rgba[0])
    return (r << 24) | (g << 16) | (b << 8) | 255


def _records(objects):
    return [item._record() for item in objects]


def _triangles(mesh):
    """(m, 3) triangles of a polygon mesh, polygons cut into fans."""
    triangles = mesh.triangles
    if triangles is not None:
        return np.asarray(triangles, dtype=np.int32)
    ends = np.asarray(mesh.end_indices, dtype=np.int64)
    starts = np.r_[0, ends[:-1]]
    indices = np.asarray(mesh.indices, dtype=np.int32)
    fans = [np.c_[np.full(end - start - 2, indices[start]), indices[start + 1:end - 1],
                  indices[start + 2:end]] for start, end in zip(starts, ends) if end - start >= 3]
    return np.concatenate(fans).astype(np.int32) if fans else np.zeros((0, 3), np.int32)


def _one_mesh(mesh_or_objects, what):
    """The polygon meshes of the objects as one Polygons (their points and
    polygons one after the other, colours per point when they differ)."""
    meshes = [item for item in _objects_of(mesh_or_objects) if isinstance(item, Polygons)]
    if not meshes:
        raise ValueError("%s needs a polygon mesh" % what)
    if len(meshes) == 1:
        return meshes[0]
    points, ends, indices, colours, offset, last_end = [], [], [], [], 0, 0
    for mesh in meshes:
        n_points = len(mesh.points)
        points.append(np.asarray(mesh.points, dtype=np.float32))
        ends.append(np.asarray(mesh.end_indices, dtype=np.int64) + last_end)
        indices.append(np.asarray(mesh.indices, dtype=np.int64) + offset)
        colours.append(_point_colours(mesh))
        offset += n_points
        last_end += len(mesh.indices)
    return Polygons(np.concatenate(points), end_indices=np.concatenate(ends),
                    indices=np.concatenate(indices), colours=np.concatenate(colours),
                    colour_flag="per_vertex")


def _point_colours(mesh):
    """One colour per point of a mesh, whatever its colour flag."""
    colours = _rgba(mesh.colours)
    flag = mesh.colour_flag or ("one" if len(colours) == 1 else "per_vertex"
                                if len(colours) == len(mesh.points) else "per_item")
    if flag == "one":
        return np.repeat(colours[:1], len(mesh.points), axis=0)
    if flag == "per_vertex":
        return colours
    point_colours = np.repeat(colours[:1], len(mesh.points), axis=0)
    sizes = np.diff(np.r_[0, mesh.end_indices])
    point_colours[np.asarray(mesh.indices)] = np.repeat(colours, sizes, axis=0)
    return point_colours


def to_gifti(mesh, values=None):
    """The mesh as a nibabel GiftiImage: its points (float32, intent
    NIFTI_INTENT_POINTSET) and its triangles (int32, NIFTI_INTENT_TRIANGLE;
    other polygons are cut into fans). With values (one per point, or
    (points, k) for k maps), returns (surface, data): data is a second
    GiftiImage holding one array per map, as GIFTI keeps data apart from the
    surface (a .func.gii or .shape.gii file beside the .surf.gii)."""
    import nibabel as nib
    mesh = _one_mesh(mesh, "to_gifti")
    points = np.ascontiguousarray(mesh.points, dtype=np.float32)
    if points.ndim != 2 or points.shape[1] != 3:
        raise ValueError("the mesh's points must have shape (n, 3)")
    surface = nib.gifti.GiftiImage(darrays=[
        nib.gifti.GiftiDataArray(points, intent="NIFTI_INTENT_POINTSET",
                                 datatype="NIFTI_TYPE_FLOAT32"),
        nib.gifti.GiftiDataArray(_triangles(mesh), intent="NIFTI_INTENT_TRIANGLE",
                                 datatype="NIFTI_TYPE_INT32")])
    if values is None:
        return surface
    values = np.asarray(values)
    if values.dtype.kind not in "biuf" or values.shape[:1] != (len(points),) or values.ndim > 2:
        raise ValueError("values must be numbers, one per point: shape (%d,) or (%d, k)"
                         % (len(points), len(points)))
    maps = values.reshape(len(points), -1)
    dtype = np.int32 if values.dtype.kind in "biu" else np.float32
    if dtype == np.int32 and maps.size and (maps.min() < -2**31 or maps.max() >= 2**31):
        raise ValueError("integer values must fit 32 bits")
    data = nib.gifti.GiftiImage(darrays=[
        nib.gifti.GiftiDataArray(np.ascontiguousarray(maps[:, k], dtype=dtype),
                                 intent="NIFTI_INTENT_NONE",
                                 datatype="NIFTI_TYPE_INT32" if dtype == np.int32
                                 else "NIFTI_TYPE_FLOAT32")
        for k in range(maps.shape[1])])
    return surface, data


def _gifti_image(path_or_image):
    import nibabel as nib
    if isinstance(path_or_image, nib.gifti.GiftiImage):
        return path_or_image
    image = nib.load(os.fspath(path_or_image))
    if not isinstance(image, nib.gifti.GiftiImage):
        raise ValueError("%r is not a GIFTI file" % os.fspath(path_or_image))
    return image


def _gifti_maps(image, n_points, skip=()):
    """The arrays of one value per point, as (n,) for one, (n, k) for k, or
    None."""
    maps = [np.asarray(array.data) for array in image.darrays
            if array.intent not in skip and np.asarray(array.data).shape == (n_points,)]
    return None if not maps else maps[0] if len(maps) == 1 else np.stack(maps, axis=1)


def from_gifti(path_or_image, data=None):
    """(Polygons, values) from a GIFTI surface (a path or a GiftiImage):
    the arrays of intent NIFTI_INTENT_POINTSET and NIFTI_INTENT_TRIANGLE.
    values are the arrays of one value per point of data (a second GIFTI
    file or image, as to_gifti makes) or, without data, of the surface's own
    image: (n,) for one map, (n, k) for k, else None."""
    import nibabel as nib
    image = _gifti_image(path_or_image)
    by_intent = {}
    for array in image.darrays:
        by_intent.setdefault(nib.nifti1.intent_codes.label[array.intent], []).append(array)
    if "pointset" not in by_intent or "triangle" not in by_intent:
        raise ValueError("the GIFTI image holds no surface: it needs arrays of intent "
                         "NIFTI_INTENT_POINTSET and NIFTI_INTENT_TRIANGLE")
    points = np.asarray(by_intent["pointset"][0].data, dtype=np.float32)
    triangles = np.asarray(by_intent["triangle"][0].data)
    if points.ndim != 2 or points.shape[1] != 3 or triangles.ndim != 2 or triangles.shape[1] != 3:
        raise ValueError("the GIFTI surface's points and triangles must have shape (n, 3)")
    if triangles.size and (triangles.min() < 0 or triangles.max() >= len(points)):
        raise ValueError("the GIFTI surface's triangles index points it does not have")
    mesh = Polygons(points, triangles=triangles)
    if data is not None:
        values = _gifti_maps(_gifti_image(data), len(points))
        if values is None:
            raise ValueError("the GIFTI data holds no array of one value per point (%d)"
                             % len(points))
    else:
        values = _gifti_maps(image, len(points), skip=(nib.nifti1.intent_codes["pointset"],
                                                       nib.nifti1.intent_codes["triangle"]))
    return mesh, values


def write_mesh(path, mesh_or_objects, binary=True, title=None, background=(0, 0, 0)):
    """Writes a mesh or a list of objects in the format of the file's suffix:
    '.obj' (ours; binary or ASCII), '.gii' (GIFTI: the polygon meshes as one
    surface), '.glb' and '.gltf' (glTF 2.0), '.ply' (binary, or ASCII with
    binary=False), '.stl' (binary; triangles only) or '.html'/'.htm' (the
    interactive page, titled title, on background). Objects a format cannot
    hold are named in the library's notes; a format that can hold none of
    them raises ValueError. The file is written whole or not at all."""
    path = os.fspath(path)
    suffix = _suffix(path)
    if suffix not in _SUFFIXES:
        raise ValueError("no mesh format is known for the suffix %r of %r; use one of %s"
                         % (suffix, path, ", ".join(_SUFFIXES)))
    if suffix == ".obj":
        write_objects(path, _objects_of(mesh_or_objects), binary=binary)
        return
    if suffix == ".gii":
        image = to_gifti(mesh_or_objects)
        write_whole(path, image.to_bytes())
        return
    format_name = _WRITTEN[suffix]
    if format_name == "ply" and not binary:
        format_name = "ply_ascii"
    _tarvex.write_mesh(path, _records(_objects_of(mesh_or_objects)), format_name,
                       os.path.basename(path) if title is None else str(title),
                       _background(background))


def read_mesh(path):
    """The surface of a file, chosen by its suffix, as one Polygons: '.obj'
    (its polygon meshes, joined when there are several), '.gii' (GIFTI; the
    values, if any, are read by from_gifti), '.ply' and '.stl' (read by the
    library; STL corners within a millionth of the bounding box's diagonal
    are merged), '.glb' and '.gltf' (the triangles of the default scene)."""
    path = os.fspath(path)
    suffix = _suffix(path[:-3] if path.lower().endswith(".gz") else path)
    if suffix == ".obj":
        return _one_mesh(read_objects(path), "read_mesh of an object file")
    if suffix == ".gii":
        return from_gifti(path)[0]
    if suffix in (".ply", ".stl"):
        record = (_tarvex.read_ply if suffix == ".ply" else _tarvex.read_stl)(path)
        return _polygons_of_record(record)
    if suffix in (".glb", ".gltf"):
        return _read_gltf(path)
    raise ValueError("no mesh format is known for the suffix %r of %r; use one of %s"
                     % (suffix, path, ", ".join(s for s in _SUFFIXES if not s.startswith(".htm"))))


def _polygons_of_record(record):
    packed = np.asarray(record["colours"], dtype=np.uint32)
    rgba = np.stack([(packed >> shift) & 255 for shift in (24, 16, 8, 0)], axis=1)
    return Polygons(record["points"], end_indices=record["end_indices"],
                    indices=record["indices"], normals=record["normals"],
                    colours=rgba.astype(np.uint8),
                    colour_flag=_COLOUR_FLAGS[record["colour_flag"]])


# glTF reading: the triangles of the default scene, with each node's
# transform, positions, and COLOR_0 turned back from linear light to the
# bytes a display shows.

_COMPONENTS = {5120: np.int8, 5121: np.uint8, 5122: np.int16, 5123: np.uint16, 5125: np.uint32,
               5126: np.float32}
_WIDTHS = {"SCALAR": 1, "VEC2": 2, "VEC3": 3, "VEC4": 4, "MAT4": 16}


def _gltf_document(path):
    data = open(path, "rb").read()
    if data[:4] == b"glTF":
        if len(data) < 20:
            raise ValueError("%r is cut short" % path)
        _, _, length, json_length, kind = struct.unpack_from("<4sIIII", data)
        if kind != 0x4E4F534A or length != len(data) or 20 + json_length > len(data):
            raise ValueError("%r is not a well-formed binary glTF file" % path)
        document = json.loads(data[20:20 + json_length])
        binary = None
        at = 20 + json_length
        if at + 8 <= len(data):
            bin_length, bin_kind = struct.unpack_from("<II", data, at)
            if bin_kind == 0x004E4942:
                binary = data[at + 8:at + 8 + bin_length]
        return document, binary
    return json.loads(data), None


def _gltf_buffer(path, buffer, binary):
    uri = buffer.get("uri")
    if uri is None:
        if binary is None:
            raise ValueError("%r has a buffer without data" % path)
        return binary
    if uri.startswith("data:"):
        return base64.b64decode(uri.split(",", 1)[1])
    with open(os.path.join(os.path.dirname(path), uri), "rb") as file:
        return file.read()


def _gltf_accessor(document, buffers, index):
    accessor = document["accessors"][index]
    if "sparse" in accessor or "bufferView" not in accessor:
        raise ValueError("glTF accessors without a plain buffer view are not read")
    view = document["bufferViews"][accessor["bufferView"]]
    dtype = np.dtype(_COMPONENTS[accessor["componentType"]]).newbyteorder("<")
    width, count = _WIDTHS[accessor["type"]], accessor["count"]
    start = view.get("byteOffset", 0) + accessor.get("byteOffset", 0)
    stride = view.get("byteStride", width * dtype.itemsize)
    raw = np.frombuffer(buffers[view["buffer"]], np.uint8)
    rows = np.lib.stride_tricks.as_strided(raw[start:], (count, width * dtype.itemsize),
                                           (stride, 1))
    values = np.ascontiguousarray(rows).view(dtype).reshape(count, width)
    if accessor.get("normalized"):
        values = values / float(np.iinfo(dtype).max)
    return values


def _node_matrices(document, node_index, parent, out):
    node = document["nodes"][node_index]
    if "matrix" in node:
        local = np.array(node["matrix"], dtype=np.float64).reshape(4, 4).T
    else:
        x, y, z, w = node.get("rotation", (0, 0, 0, 1))
        rotation = np.array([[1 - 2 * (y * y + z * z), 2 * (x * y - z * w), 2 * (x * z + y * w)],
                             [2 * (x * y + z * w), 1 - 2 * (x * x + z * z), 2 * (y * z - x * w)],
                             [2 * (x * z - y * w), 2 * (y * z + x * w), 1 - 2 * (x * x + y * y)]])
        local = np.eye(4)
        local[:3, :3] = rotation * np.asarray(node.get("scale", (1, 1, 1)))
        local[:3, 3] = node.get("translation", (0, 0, 0))
    matrix = parent @ local
    if "mesh" in node:
        out.append((node["mesh"], matrix))
    for child in node.get("children", ()):
        _node_matrices(document, child, matrix, out)


def _srgb_bytes(linear):
    linear = np.clip(linear, 0.0, 1.0)
    srgb = np.where(linear <= 0.0031308, linear * 12.92, 1.055 * linear ** (1 / 2.4) - 0.055)
    return np.round(srgb * 255).astype(np.uint8)


def _read_gltf(path):
    document, binary = _gltf_document(path)
    buffers = [_gltf_buffer(path, buffer, binary) for buffer in document.get("buffers", ())]
    scene = document.get("scenes", [{}])[document.get("scene", 0)]
    placed = []
    for node in scene.get("nodes", ()):
        _node_matrices(document, node, np.eye(4), placed)
    points, triangles, colours, offset = [], [], [], 0
    for mesh_index, matrix in placed:
        for primitive in document["meshes"][mesh_index]["primitives"]:
            if primitive.get("mode", 4) != 4:
                continue
            attributes = primitive["attributes"]
            position = _gltf_accessor(document, buffers, attributes["POSITION"]).astype(np.float64)
            position = position @ matrix[:3, :3].T + matrix[:3, 3]
            if "indices" in primitive:
                index = _gltf_accessor(document, buffers, primitive["indices"]).ravel()
            else:
                index = np.arange(len(position))
            if "COLOR_0" in attributes:
                colour = _gltf_accessor(document, buffers, attributes["COLOR_0"])
                rgba = np.c_[_srgb_bytes(colour[:, :3]),
                             np.round(colour[:, 3] * 255).astype(np.uint8)
                             if colour.shape[1] == 4 else np.full(len(colour), 255, np.uint8)]
            else:
                factor = document.get("materials", [{}] * (primitive.get("material", 0) + 1))[
                    primitive.get("material", 0)].get("pbrMetallicRoughness", {}).get(
                        "baseColorFactor", (1, 1, 1, 1))
                rgba = np.tile(np.r_[_srgb_bytes(np.asarray(factor[:3])),
                                     np.uint8(round(factor[3] * 255))], (len(position), 1))
            points.append(position.astype(np.float32))
            triangles.append(index.reshape(-1, 3).astype(np.int64) + offset)
            colours.append(rgba.astype(np.uint8))
            offset += len(position)
    if not points:
        raise ValueError("%r holds no triangles" % path)
    return Polygons(np.concatenate(points), triangles=np.concatenate(triangles),
                    colours=np.concatenate(colours), colour_flag="per_vertex")
