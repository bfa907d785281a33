"""Pictures of volumes, drawn in this process by the picture library that
ivsnap draws with: from volumes held in memory, or read from their files as
ivsnap reads them, into an array of pixels; its PNG bytes are ivsnap's."""

import math
import numbers
import os

import numpy as np

from . import _tarvex
from ._files import write_whole
from ._meshes import _records
from ._objects import GraphicsObject
from ._scenes import _same_file
from ._volumes import Volume

# The largest picture side and montage the library draws.
_MAX_SIZE = 8192
_MAX_MONTAGE = 1024
# The interpolations of the image, as the library's degrees of continuity.
_DEGREES = {"nearest": -1, "linear": 0, "cubic": 2}


class Picture:
    """A picture: `array` holds its pixels, (height, width, 3) uint8, the
    top row first; `png` the bytes of its PNG file, as ivsnap writes it.
    It shows itself in Jupyter and saves to a file with `save`."""

    def __init__(self, pixels):
        if isinstance(pixels, (bytes, bytearray, memoryview, str)):
            raise ValueError("no picture: a Picture holds a (height, width, 3) array of uint8")
        array = np.array(pixels, copy=False)
        if array.dtype != np.uint8 or array.ndim != 3 or array.shape[2] != 3 \
                or not 1 <= array.shape[0] <= _MAX_SIZE or not 1 <= array.shape[1] <= _MAX_SIZE:
            raise ValueError("no picture: a Picture holds a (height, width, 3) array of uint8, "
                             "1 to %d pixels each way" % _MAX_SIZE)
        if array.flags.writeable:
            array = array.copy()
            array.flags.writeable = False
        self._adopt(array)

    @classmethod
    def _of(cls, array):
        """A picture of pixels the library drew, kept without a copy."""
        picture = cls.__new__(cls)
        array.flags.writeable = False
        picture._adopt(array)
        return picture

    def _adopt(self, array):
        self.array = array
        self.height, self.width = array.shape[:2]
        self._png = None

    @property
    def png(self):
        """The bytes of the PNG file (one byte a pixel when the picture has
        at most 256 colours, RGB otherwise)."""
        if self._png is None:
            self._png = _tarvex.png_bytes(self.array)
        return self._png

    def _repr_png_(self):
        return self.png

    def __repr__(self):
        return "<tarvex.Picture %d by %d>" % (self.width, self.height)

    def save(self, path):
        """Writes the PNG bytes to path: complete, or not at all (an older
        file of that name stays as it was)."""
        write_whole(path, self.png)


def _readable(path):
    """The path, once it opens for reading: FileNotFoundError,
    IsADirectoryError or PermissionError (with errno and filename) when it
    does not."""
    path = os.fsdecode(os.fspath(path))
    if not path:
        raise ValueError("a file name is needed")
    with open(path, "rb"):
        pass
    return path


def _three_dimensional(volume):
    """The volume's three spatial dimensions: its further ones (time
    points) at their first place, vector components averaged, as ivsnap
    reads a file's."""
    if volume.ndim <= 3:
        return volume
    spatial = sorted(volume.spatial_axes)
    if len(spatial) != 3:
        return volume
    values = np.asarray(volume.real_values(), dtype=np.float64)
    index = []
    for axis, name in enumerate(volume.dim_names):
        index.append(slice(None) if axis in spatial or name == "vector_dimension" else 0)
    values = values[tuple(index)]
    kept = [axis for axis, name in enumerate(volume.dim_names)
            if axis in spatial or name == "vector_dimension"]
    for position in reversed(range(len(kept))):
        if volume.dim_names[kept[position]] == "vector_dimension":
            values = values.mean(axis=position)
    affine = np.asarray(volume.affine)[:, spatial + [volume.ndim]]
    names = [volume.dim_names[axis] for axis in spatial]
    return Volume.from_array(values, affine=affine, dim_names=names)


def _volume_input(item, what):
    """What the library draws from: a Volume's handle, or a file's name."""
    if item is None:
        return None
    if isinstance(item, Volume):
        return _three_dimensional(item)._handle
    if isinstance(item, (str, bytes, os.PathLike)):
        return _readable(item)
    raise ValueError("%s must be a file name or a tarvex.Volume, not %s"
                     % (what, type(item).__name__))


def _real(value, what):
    if isinstance(value, bool) or not isinstance(value, numbers.Real):
        raise ValueError("%s must be a number, not %r" % (what, value))
    value = float(value)
    if not math.isfinite(value):
        raise ValueError("%s must be finite, not %r" % (what, value))
    return value


def _whole(value, what, low, high):
    if isinstance(value, bool) or not isinstance(value, numbers.Integral):
        raise ValueError("%s must be a whole number, not %r" % (what, value))
    if not low <= value <= high:
        raise ValueError("%s must be %d to %d, not %d" % (what, low, high, value))
    return int(value)


def _pair(values, what, meaning):
    try:
        pair = [_real(value, what) for value in values]
    except TypeError:
        raise ValueError("%s is %s" % (what, meaning)) from None
    if len(pair) != 2:
        raise ValueError("%s is %s" % (what, meaning))
    return pair


def _options(threshold, cut, montage, size, title, annotations, two_sided, colour_coding,
             crosshair, value_range, interpolation, stat_range, glass=False):
    """Every option of the library's picture, checked."""
    options = dict(width=800, height=600, size_given=False, scale=0, background=[0.0, 0.0, 0.0],
                   cut_given=False, cut=[0.0, 0.0, 0.0], montage=0, glass=bool(glass),
                   crosshair=bool(crosshair),
                   range_given=False, range=[0.0, 0.0], degrees_continuity=0, colour_coding="",
                   overlay_colour_given=False, overlay_colour=[0.0, 0.0, 0.0], label_opacity=0.5,
                   threshold_given=False, threshold=0.0, two_sided=bool(two_sided),
                   stat_colour_coding="hot_metal", stat_range_given=False,
                   stat_range=[0.0, 0.0], annotations=bool(annotations), title="",
                   colour_bar="default")
    if threshold is not None:
        threshold = _real(threshold, "threshold")
        if threshold < 0:
            raise ValueError("threshold must be 0 or more, not %r" % threshold)
        options.update(threshold_given=True, threshold=threshold)
    if cut is not None:
        try:
            point = [_real(value, "cut") for value in cut]
        except TypeError:
            raise ValueError("cut is a world point (x, y, z) in mm") from None
        if len(point) != 3:
            raise ValueError("cut is a world point (x, y, z) in mm")
        options.update(cut_given=True, cut=point)
    if montage is not None:
        options["montage"] = _whole(montage, "montage", 1, _MAX_MONTAGE)
    if size is not None:
        try:
            width, height = size
        except (TypeError, ValueError):
            raise ValueError("size is (width, height) in pixels") from None
        options.update(width=_whole(width, "width", 1, _MAX_SIZE),
                       height=_whole(height, "height", 1, _MAX_SIZE), size_given=True)
    if title is not None:
        if not isinstance(title, str):
            raise ValueError("title must be a string")
        options["title"] = title
    if colour_coding is not None:
        if not isinstance(colour_coding, (str, os.PathLike)):
            raise ValueError("colour_coding is a scale's name or a colour-coding file")
        options["colour_coding"] = os.fspath(colour_coding)
    if value_range is not None:
        low, high = _pair(value_range, "value_range",
                          "(low, high): the values at the scale's ends")
        if not low < high:
            raise ValueError("value_range must rise, not %r to %r" % (low, high))
        options.update(range_given=True, range=[low, high])
    if stat_range is not None:
        low, high = _pair(stat_range, "stat_range", "(low, high) of the map's |values|")
        if not 0 <= low < high:
            raise ValueError("stat_range must rise from 0 or more, not %r to %r" % (low, high))
        options.update(stat_range_given=True, stat_range=[low, high])
    if interpolation not in _DEGREES:
        raise ValueError("interpolation is 'nearest', 'linear' or 'cubic', not %r"
                         % (interpolation,))
    options["degrees_continuity"] = _DEGREES[interpolation]
    if glass and (cut is not None or montage is not None or crosshair):
        raise ValueError("glass projects the whole volume: it has no cut, montage or crosshair")
    if crosshair and montage is not None:
        raise ValueError("the crosshair marks the cut point of the three panels; "
                         "a montage has none")
    if not annotations and title is not None:
        raise ValueError("a picture without annotations draws no text: leave out the title")
    return options


def _label_names(names):
    """A dict of label values to names, from a dict or a file of lines
    "value name" (read as ivsnap reads its -label_names file)."""
    if names is None:
        return None
    if isinstance(names, (str, bytes, os.PathLike)):
        return _tarvex.read_label_names(_readable(names))
    try:
        items = list(names.items())
    except AttributeError:
        raise ValueError("label_names is a dict of label values to names, or a file") from None
    checked = {}
    for label, name in items:
        if isinstance(label, bool) or not isinstance(label, numbers.Integral) \
                or not -2**31 <= label < 2**31:
            raise ValueError("label values are whole numbers, not %r" % (label,))
        if not isinstance(name, str) or not name.strip():
            raise ValueError("label %d needs a name" % label)
        checked[int(label)] = name
    return checked


def _overlays(overlay):
    """The overlay's file names and object records."""
    if overlay is None:
        return [], []
    if isinstance(overlay, (str, bytes, os.PathLike, GraphicsObject)):
        overlay = [overlay]
    paths, objects = [], []
    for item in overlay:
        if isinstance(item, GraphicsObject):
            objects.append(item)
        elif isinstance(item, (str, bytes, os.PathLike)):
            paths.append(_readable(item))
        else:
            raise ValueError("an overlay is an object file's name or a tarvex graphics object, "
                             "not %s" % type(item).__name__)
    return paths, _records(objects)


def plot_volume(volume_or_path, stat=None, threshold=None, labels=None, overlay=None, cut=None,
                montage=None, size=None, out=None, title=None, annotations=True,
                label_names=None, two_sided=False, colour_coding=None, crosshair=False,
                value_range=None, interpolation="linear", stat_range=None, glass=False):
    """Draws slices of a volume (a file name or a tarvex.Volume) as ivsnap
    does, in this process: sagittal, coronal and axial panels through cut
    (a world point in mm; default the volume's centre), or montage axial
    slices; with a statistics map stat drawn where |value| >= threshold
    (default: where it is not 0; negative values too when two_sided), a
    label volume labels (label_names, a dict of values to names or a file
    of lines "value name", adds a legend), and overlay (object files'
    names or tarvex graphics objects, or a list of them) drawn where they
    cut the slices; size is (width, height) in pixels (default: panels at
    least 256 pixels high). colour_coding names a scale (or a
    colour-coding file) for the image, value_range its (low, high) values
    (default its 1st and 99th percentiles), interpolation 'nearest',
    'linear' or 'cubic'; stat_range the map's |values| at its scale's ends.
    Without cut, a picture with a map is cut at the peak of the map's
    largest cluster (where it is drawn), which a note says. With glass, the
    three panels are maximum-intensity projections through the whole
    volume instead of slices, the map's strongest drawn value on each ray
    over the image's brightest (no cut, montage, labels or overlays).
    Each panel carries its orientation letters and slice position, a map
    its colour bar, and title a title, unless annotations is False.
    Returns a Picture (its pixels in .array), also written to out when
    given. Volumes of more than three dimensions show their first time
    point; vector components are averaged.

    Missing or unreadable files raise FileNotFoundError, IsADirectoryError
    or PermissionError; arguments out of range, and volumes or files the
    library cannot draw, ValueError saying why. Nothing is written when
    drawing fails, and nothing is written anywhere while drawing."""
    options = _options(threshold, cut, montage, size, title, annotations, two_sided,
                       colour_coding, crosshair, value_range, interpolation, stat_range, glass)
    if glass and (labels is not None or overlay is not None):
        raise ValueError("glass projects the image and its map: it draws no labels or overlays")
    if stat is None and (threshold is not None or two_sided or stat_range is not None):
        raise ValueError("a threshold, two_sided or stat_range needs a statistics map (stat)")
    if labels is None and label_names is not None:
        raise ValueError("label_names needs a label volume (labels)")
    image = _volume_input(volume_or_path, "volume")
    if image is None:
        raise ValueError("volume must be a file name or a tarvex.Volume, not None")
    stat_input = _volume_input(stat, "stat")
    labels_input = _volume_input(labels, "labels")
    names = _label_names(label_names)
    paths, records = _overlays(overlay)
    if out is not None:
        out = os.fspath(out)
        inputs = [item for item in (image, stat_input, labels_input) if isinstance(item, str)]
        inputs += paths
        if isinstance(label_names, (str, bytes, os.PathLike)):
            inputs.append(os.fsdecode(label_names))
        if any(_same_file(path, out) for path in inputs):
            raise ValueError("the picture would be written over its own input %r" % out)
    pixels = _tarvex.draw_picture(image, stat_input, labels_input, names, paths, records,
                                  options)
    picture = Picture._of(pixels)
    if out is not None:
        picture.save(out)
    return picture
