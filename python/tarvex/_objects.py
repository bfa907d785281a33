"""Graphics objects as NumPy arrays: read_objects, write_objects and one
class per kind. Objects read from a file hold views of the library's own
arrays; objects made from arrays are checked when written."""

import os

import numpy as np

from . import _tarvex

COLOUR_FLAGS = ("one", "per_item", "per_vertex")
DEFAULT_SURFPROP = (0.3, 0.3, 0.4, 10.0, 1.0)
WHITE = (255, 255, 255, 255)


def _rows(values, columns, dtype, what):
    array = np.asarray(values)
    if array.dtype.kind not in "iuf":
        raise ValueError("%s must be numbers" % what)
    array = np.ascontiguousarray(array, dtype=dtype)
    if array.ndim != 2 or array.shape[1] != columns:
        raise ValueError("%s must have shape (n, %d), not %s" % (what, columns, array.shape))
    if array.dtype.kind == "f" and not np.all(np.isfinite(array)):
        row = int(np.argmax(~np.all(np.isfinite(array), axis=1)))
        raise ValueError("%s hold values that are not finite, the first in row %d"
                         % (what, row))
    return array


def _indices(values, what):
    """Indices as int32: integers, or reals that are whole numbers, within
    32 bits; a real that is not whole is refused, never truncated."""
    array = np.asarray(values)
    if array.size == 0:
        return np.asarray(array, dtype=np.int32)
    if array.dtype.kind not in "biuf":
        raise ValueError("%s must be integers" % what)
    if array.dtype.kind == "f":
        if not np.all(np.isfinite(array)):
            raise ValueError("%s must be integers, not NaN or infinite" % what)
        fractions = array[array != np.round(array)]
        if fractions.size:
            raise ValueError("%s must be integers, not reals such as %r"
                             % (what, float(fractions[0])))
    if array.min() < -2**31 or array.max() >= 2**31:
        raise ValueError("%s must fit 32 bits" % what)
    return np.asarray(array, dtype=np.int32)


def _rgba(colours, what="colours"):
    """Colours as (k, 4) uint8 red, green, blue, alpha: integers 0 to 255,
    or reals 0 to 1."""
    array = np.asarray(colours)
    if array.ndim == 1:
        array = array.reshape(1, -1)
    if array.ndim != 2 or array.shape[1] not in (3, 4) or array.dtype.kind not in "iuf":
        raise ValueError("%s must be (k, 4) red, green, blue, alpha values" % what)
    if array.dtype.kind == "f":
        if not np.all((array >= 0) & (array <= 1)):
            raise ValueError("real %s must lie between 0 and 1" % what)
        array = np.round(array * 255)
    elif np.any((array < 0) | (array > 255)):
        raise ValueError("integer %s must lie between 0 and 255" % what)
    array = array.astype(np.uint8)
    if array.shape[1] == 3:
        array = np.c_[array, np.full(len(array), 255, np.uint8)]
    return array


def _packed(rgba):
    """(k, 4) uint8 to the library's packed colours, red in the high byte."""
    rgba = rgba.astype(np.uint32)
    return np.ascontiguousarray((rgba[:, 0] << 24) | (rgba[:, 1] << 16)
                                | (rgba[:, 2] << 8) | rgba[:, 3])


def _colour_block(colours, colour_flag, n_points, n_items):
    """(flag number, packed colours) for a colour block, the flag taken from
    colour_flag or from the number of colours."""
    rgba = _rgba(WHITE if colours is None else colours)
    counts = {"one": 1, "per_item": n_items, "per_vertex": n_points}
    if colour_flag is None:
        colour_flag = ("one" if len(rgba) == 1 else "per_vertex" if len(rgba) == n_points
                       else "per_item" if len(rgba) == n_items else None)
        if colour_flag is None:
            raise ValueError("%d colours fit neither one colour, %d items nor %d points"
                             % (len(rgba), n_items, n_points))
    if colour_flag not in counts:
        raise ValueError("colour_flag must be one of %s" % (COLOUR_FLAGS,))
    if len(rgba) != counts[colour_flag]:
        raise ValueError("colour_flag %r needs %d colours, not %d"
                         % (colour_flag, counts[colour_flag], len(rgba)))
    return COLOUR_FLAGS.index(colour_flag), _packed(rgba)


def _items(end_indices, indices, n_points, smallest, what):
    """Checked end indices and indices of polygons or polylines."""
    end_indices = np.ascontiguousarray(np.asarray(end_indices), dtype=np.int32).ravel()
    indices = np.ascontiguousarray(np.asarray(indices), dtype=np.int32).ravel()
    sizes = np.diff(np.r_[0, end_indices])
    if len(end_indices) and (sizes.min() < smallest or end_indices[-1] != len(indices)):
        raise ValueError("every %s needs at least %d indices, and the last end index must "
                         "be the number of indices" % (what, smallest))
    if len(end_indices) == 0 and len(indices):
        raise ValueError("indices without end indices")
    if len(indices) and (indices.min() < 0 or indices.max() >= n_points):
        raise ValueError("indices must lie between 0 and %d" % (n_points - 1))
    return end_indices, indices


def _surfprop(values):
    values = tuple(float(v) for v in values)
    if len(values) != 5:
        raise ValueError("surfprop is five numbers: ambient, diffuse, specular, "
                         "specular exponent, transparency")
    return values


class GraphicsObject:
    """What every kind has: its kind name and visibility."""
    kind = None

    @classmethod
    def _from_record(cls, record):
        made = cls.__new__(cls)
        for key, value in record.items():
            if key != "kind":
                setattr(made, key, value)
        return made

    def __repr__(self):
        return "<tarvex.%s>" % type(self).__name__


class Polygons(GraphicsObject):
    """A polygon mesh: points (n, 3) float32, normals (n, 3) or None (the
    writer computes them), polygons as end_indices + indices (or, for
    triangles, triangles (m, 3)), colours (k, 4) uint8 with colour_flag
    'one', 'per_item' or 'per_vertex', surfprop."""
    kind = "polygons"

    def __init__(self, points, triangles=None, end_indices=None, indices=None, normals=None,
                 colours=None, colour_flag=None, surfprop=DEFAULT_SURFPROP, visibility=True):
        self.points = np.asarray(points, dtype=np.float32)
        if triangles is not None:
            triangles = np.asarray(triangles)
            if triangles.ndim != 2 or triangles.shape[1] != 3:
                raise ValueError("triangles must have shape (m, 3)")
            indices = _indices(triangles, "triangles").ravel()
            end_indices = np.arange(1, len(triangles) + 1) * 3
        if end_indices is None or indices is None:
            raise ValueError("polygons need triangles or end_indices and indices")
        self.end_indices = _indices(end_indices, "end_indices")
        self.indices = _indices(indices, "indices")
        self.normals = None if normals is None else np.asarray(normals, dtype=np.float32)
        self.colours = _rgba(WHITE if colours is None else colours)
        self.colour_flag = colour_flag
        self.surfprop = _surfprop(surfprop)
        self.line_thickness = 1.0
        self.visibility = bool(visibility)

    @property
    def triangles(self):
        """(m, 3) view of the indices when every polygon is a triangle, else
        None."""
        sizes = np.diff(np.r_[0, self.end_indices])
        if len(sizes) and np.all(sizes == 3):
            return self.indices.reshape(-1, 3)
        return None

    def __repr__(self):
        return "<tarvex.Polygons %d points, %d polygons>" % (len(self.points),
                                                              len(self.end_indices))

    def _record(self):
        points = _rows(self.points, 3, np.float32, "points")
        end_indices, indices = _items(self.end_indices, self.indices, len(points), 3, "polygon")
        normals = None
        if self.normals is not None:
            normals = _rows(self.normals, 3, np.float32, "normals")
            if len(normals) != len(points):
                raise ValueError("one normal per point is needed")
        flag, colours = _colour_block(self.colours, self.colour_flag, len(points),
                                      len(end_indices))
        return dict(kind=self.kind, visibility=self.visibility, points=points, normals=normals,
                    end_indices=end_indices, indices=indices, colour_flag=flag,
                    colours=colours, surfprop=_surfprop(self.surfprop),
                    line_thickness=float(self.line_thickness))


class Lines(GraphicsObject):
    """Polylines: points (n, 3), each line a run of indices (end_indices +
    indices; default one line through every point in order), colours,
    line_thickness."""
    kind = "lines"

    def __init__(self, points, end_indices=None, indices=None, colours=None, colour_flag=None,
                 line_thickness=1.0, visibility=True):
        self.points = np.asarray(points, dtype=np.float32)
        if indices is None and end_indices is None:
            indices = np.arange(len(self.points))
            end_indices = [len(self.points)]
        if indices is None or end_indices is None:
            raise ValueError("lines need both end_indices and indices")
        self.end_indices = _indices(end_indices, "end_indices")
        self.indices = _indices(indices, "indices")
        self.colours = _rgba(WHITE if colours is None else colours)
        self.colour_flag = colour_flag
        self.line_thickness = float(line_thickness)
        self.visibility = bool(visibility)

    def _record(self):
        points = _rows(self.points, 3, np.float32, "points")
        end_indices, indices = _items(self.end_indices, self.indices, len(points), 1, "line")
        flag, colours = _colour_block(self.colours, self.colour_flag, len(points),
                                      len(end_indices))
        return dict(kind=self.kind, visibility=self.visibility, points=points,
                    end_indices=end_indices, indices=indices, colour_flag=flag,
                    colours=colours, line_thickness=float(self.line_thickness))


class QuadMesh(GraphicsObject):
    """An m by n grid of points (m, n, 3), with normals (m, n, 3) or None,
    closed flags, colours and surfprop."""
    kind = "quadmesh"

    def __init__(self, points, normals=None, colours=None, colour_flag=None, m_closed=False,
                 n_closed=False, surfprop=DEFAULT_SURFPROP, visibility=True):
        self.points = np.asarray(points, dtype=np.float32)
        self.normals = None if normals is None else np.asarray(normals, dtype=np.float32)
        self.colours = _rgba(WHITE if colours is None else colours)
        self.colour_flag = colour_flag
        self.m_closed, self.n_closed = bool(m_closed), bool(n_closed)
        self.surfprop = _surfprop(surfprop)
        self.visibility = bool(visibility)

    def _record(self):
        points = np.asarray(self.points)
        if points.ndim != 3 or points.shape[2] != 3 or min(points.shape[:2]) < 2:
            raise ValueError("quadmesh points must have shape (m, n, 3) with m, n >= 2")
        m, n = points.shape[:2]
        normals = None
        if self.normals is not None:
            normals = np.ascontiguousarray(self.normals, dtype=np.float32)
            if normals.shape != points.shape:
                raise ValueError("quadmesh normals must have the shape of its points")
        flag, colours = _colour_block(self.colours, self.colour_flag, m * n, (m - 1) * (n - 1))
        return dict(kind=self.kind, visibility=self.visibility, m=m, n=n,
                    points=_rows(points.reshape(-1, 3), 3, np.float32, "points"),
                    normals=normals, m_closed=self.m_closed, n_closed=self.n_closed,
                    colour_flag=flag, colours=colours, surfprop=_surfprop(self.surfprop))


def _one_colour(colour):
    return int(_packed(_rgba(colour, "colour"))[0])


def _point(values, what):
    point = np.asarray(values, dtype=np.float64).ravel()
    if point.shape != (3,) or not np.all(np.isfinite(point)):
        raise ValueError("%s must be three finite numbers" % what)
    return tuple(point)


class Marker(GraphicsObject):
    """A marker at position: type (0 box, 1 sphere), size, colour, label,
    structure and patient ids."""
    kind = "marker"

    def __init__(self, position, type=0, size=1.0, colour=WHITE, label="", structure_id=-1,
                 patient_id=-1, visibility=True):
        self.position = np.asarray(position, dtype=np.float32)
        self.type, self.size, self.colour = int(type), float(size), _rgba(colour)[0]
        self.label, self.structure_id, self.patient_id = str(label), int(structure_id), int(
            patient_id)
        self.visibility = bool(visibility)

    def _record(self):
        return dict(kind=self.kind, visibility=self.visibility, type=int(self.type),
                    size=float(self.size), colour=_one_colour(self.colour),
                    position=_point(self.position, "position"), label=str(self.label),
                    structure_id=int(self.structure_id), patient_id=int(self.patient_id))


class Text(GraphicsObject):
    """A text string at origin with font (0 fixed, 1 sized), size and
    colour."""
    kind = "text"

    def __init__(self, origin, string, font=0, size=1.0, colour=WHITE, visibility=True):
        self.origin = np.asarray(origin, dtype=np.float32)
        self.string, self.font, self.size = str(string), int(font), float(size)
        self.colour = _rgba(colour)[0]
        self.visibility = bool(visibility)

    def _record(self):
        return dict(kind=self.kind, visibility=self.visibility, font=int(self.font),
                    size=float(self.size), colour=_one_colour(self.colour),
                    origin=_point(self.origin, "origin"), string=str(self.string))


class Pixels(GraphicsObject):
    """A pixel image, rows first: (y, x) uint8 or uint16 colour indices, or
    (y, x, 4) uint8 red, green, blue, alpha (alpha is not stored)."""
    kind = "pixels"

    def __init__(self, pixels, visibility=True):
        pixels = np.asarray(pixels)
        if pixels.ndim == 3:
            self.pixel_type = 2
        elif pixels.dtype == np.uint16:
            self.pixel_type = 1
        else:
            self.pixel_type = 0
        self.pixels = pixels
        self.visibility = bool(visibility)

    def _record(self):
        pixels = np.asarray(self.pixels)
        if self.pixel_type == 2:
            if pixels.ndim != 3 or pixels.shape[2] != 4:
                raise ValueError("RGB pixels must have shape (y, x, 4)")
            data = _packed(_rgba(pixels.reshape(-1, 4))).reshape(pixels.shape[:2])
        else:
            if pixels.ndim != 2:
                raise ValueError("colour index pixels must have shape (y, x)")
            data = np.ascontiguousarray(pixels, np.uint8 if self.pixel_type == 0 else np.uint16)
        if data.size == 0:
            raise ValueError("a pixel image needs at least one pixel")
        return dict(kind=self.kind, visibility=self.visibility, pixel_type=self.pixel_type,
                    x_size=data.shape[1], y_size=data.shape[0], pixels=data)


class Model(GraphicsObject):
    """A model: the objects read from the object file it names. Writing a
    model writes only the name; the named file is written on its own."""
    kind = "model"

    def __init__(self, filename, objects=(), visibility=True):
        self.filename = str(filename)
        self.objects = list(objects)
        self.visibility = bool(visibility)

    def _record(self):
        return dict(kind=self.kind, visibility=self.visibility, filename=self.filename,
                    objects=[])


_CLASSES = {cls.kind: cls for cls in (Polygons, Lines, QuadMesh, Marker, Text, Pixels, Model)}


def _object_of(record):
    made = _CLASSES[record["kind"]]._from_record(record)
    if record["kind"] == "model":
        made.objects = [_object_of(child) for child in record["objects"]]
    if "colour_flag" in record:
        made.colour_flag = record["colour_flag"]
    if "colour" in record:
        made.colour = record["colour"]
    return made


def read_objects(path):
    """The objects of a graphics object file (ASCII or binary), as a list of
    Polygons, Lines, QuadMesh, Marker, Text, Pixels and Model objects whose
    arrays share the memory the reader filled (default suffix 'obj'). A file
    that cannot be opened raises FileNotFoundError, IsADirectoryError or
    PermissionError; one the reader refuses, ValueError with its lines."""
    return [_object_of(record) for record in _tarvex.read_objects(os.fspath(path))]


def _output_name(path):
    """The name the writer gives its file: '.obj' is added to a name without
    an extension."""
    return path if os.path.splitext(path)[1] else path + ".obj"


def write_objects(path, objects, binary=True):
    """Writes the objects to a graphics object file, binary by default.
    Empty objects are skipped, as the library's writer does. Objects that
    cannot be written (points that are not finite, indices out of range)
    raise ValueError; a file that cannot be created, the OSError of why;
    nothing is left behind when writing fails."""
    path = os.fspath(path)
    if isinstance(objects, GraphicsObject):
        objects = [objects]
    records = []
    for number, item in enumerate(objects):
        if not isinstance(item, GraphicsObject):
            raise ValueError("object %d is not a tarvex graphics object" % number)
        records.append(item._record())
    try:
        _tarvex.write_objects(path, records, bool(binary))
    except OSError:
        written = _output_name(path)
        if os.path.isfile(written):
            os.remove(written)
        raise


def scan_objects(objects, like, label=1, max_distance=None):
    """A label volume on the grid of the volume like (a Volume or a volume
    file), with like's geometry: label where the objects pass through a
    voxel (surfaces: every voxel whose centre lies within max_distance of
    them; by default half the smallest step of like, so a surface marks the
    voxels it passes through; 0 marks only centres on the surface), 0
    elsewhere. Its data is uint8 for labels 0 to 255, else int32, and its
    voxels are the labels (voxel_range equals real_range)."""
    from ._volumes import Volume, load_volume
    if not isinstance(like, Volume):
        like = load_volume(like, dtype="stored")
    if isinstance(objects, GraphicsObject):
        objects = [objects]
    if not isinstance(label, (int, np.integer)) or not -2**31 <= label < 2**31:
        raise ValueError("label must be a 32-bit integer")
    if max_distance is None:
        spatial = [d for d in like.spatial_axes if d >= 0]
        max_distance = min(abs(like.steps[d]) for d in spatial) / 2 if spatial else 0.0
    if not np.isfinite(max_distance) or max_distance < 0:
        raise ValueError("max_distance must be a number of millimetres, at least 0")
    records = []
    for number, item in enumerate(objects):
        if not isinstance(item, GraphicsObject):
            raise ValueError("object %d is not a tarvex graphics object" % number)
        records.append(item._record() if item.kind != "model" else _model_record(item))
    return Volume(_tarvex.scan_objects(records, like._handle, int(label), float(max_distance)))


def _model_record(model):
    """A model with its contents, for scanning (files store only the name)."""
    record = model._record()
    record["objects"] = [_model_record(o) if o.kind == "model" else o._record()
                         for o in model.objects]
    return record
