"""Pictures of volumes: the slice renderer ivsnap run as a program with an
argument vector (never through a shell), so that Python draws exactly what
the program draws; volumes held in memory are handed to it in temporary
files."""

import logging
import math
import numbers
import os
import struct
import subprocess
import tempfile


from ._scenes import _argument, _same_file, find_renderer
from ._volumes import Volume, save_volume

_log = logging.getLogger("tarvex")

# The largest picture side and montage the program takes.
_MAX_SIZE = 8192
_MAX_MONTAGE = 1024


class Picture:
    """A picture as PNG bytes (`png`), `width` by `height` pixels. It shows
    itself in Jupyter and saves to a file with `save`."""

    def __init__(self, png):
        if png[:8] != b"\x89PNG\r\n\x1a\n" or len(png) < 24:
            raise ValueError("the renderer gave no picture")
        self.png = bytes(png)
        self.width, self.height = struct.unpack(">II", self.png[16:24])

    def _repr_png_(self):
        return self.png

    def __repr__(self):
        return "<tarvex.Picture %d by %d>" % (self.width, self.height)

    def save(self, path):
        """Writes the PNG bytes to path: complete, or not at all (an older
        file of that name stays as it was)."""
        path = os.fspath(path)
        folder = os.path.dirname(os.path.abspath(path))
        handle, temporary = tempfile.mkstemp(dir=folder, prefix=".picture-", suffix=".png")
        try:
            with os.fdopen(handle, "wb") as file:
                file.write(self.png)
                file.flush()
                os.fsync(file.fileno())
            os.chmod(temporary, 0o666 & ~_umask())
            os.replace(temporary, path)
        except BaseException:
            if os.path.lexists(temporary):
                os.remove(temporary)
            raise


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def _readable(path):
    """The path, once it opens for reading: FileNotFoundError,
    IsADirectoryError or PermissionError (with errno and filename) when it
    does not."""
    path = os.fspath(path)
    if not isinstance(path, str) or not path:
        raise ValueError("a file name is needed")
    with open(path, "rb"):
        pass
    return path


def _write_for_picture(volume, path):
    # Real values in double precision keep every label and every NaN.
    save_volume(path, volume, dtype="double", version=2)


def _volume_file(item, what, folder):
    """A file the renderer reads: a path as given, or a Volume written to
    the folder."""
    if isinstance(item, Volume):
        path = os.path.join(folder, what + ".vrn")
        _write_for_picture(item, path)
        return path
    if isinstance(item, (str, bytes, os.PathLike)):
        return _readable(os.fsdecode(item))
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


def _options(threshold, cut, montage, size, title, annotations):
    arguments = [] if annotations else ["-no_annotations"]
    if threshold is not None:
        threshold = _real(threshold, "threshold")
        if threshold < 0:
            raise ValueError("threshold must be 0 or more, not %r" % threshold)
        arguments += ["-threshold", repr(threshold)]
    if cut is not None:
        try:
            point = [_real(value, "cut") for value in cut]
        except TypeError:
            raise ValueError("cut is a world point (x, y, z) in mm") from None
        if len(point) != 3:
            raise ValueError("cut is a world point (x, y, z) in mm")
        arguments += ["-cut"] + [repr(value) for value in point]
    if montage is not None:
        arguments += ["-montage", str(_whole(montage, "montage", 1, _MAX_MONTAGE))]
    if size is not None:
        try:
            width, height = size
        except (TypeError, ValueError):
            raise ValueError("size is (width, height) in pixels") from None
        arguments += ["-size", str(_whole(width, "width", 1, _MAX_SIZE)),
                      str(_whole(height, "height", 1, _MAX_SIZE))]
    if title is not None:
        if not isinstance(title, str):
            raise ValueError("title must be a string")
        arguments += ["-title", title]
    return arguments


def plot_volume(volume_or_path, stat=None, threshold=None, labels=None, overlay=None, cut=None,
                montage=None, size=None, out=None, title=None, annotations=True):
    """Draws slices of a volume (a file name or a tarvex.Volume) as ivsnap
    does: sagittal, coronal and axial panels through cut (a world point in
    mm; default the volume's centre), or montage axial slices; with a
    statistics map stat drawn where |value| >= threshold (default: where
    it is not 0), a label volume labels, and the object files overlay (a
    name or a list of names) drawn where they cut the slices; size is
    (width, height) in pixels (default: panels at least 256 pixels high).
    Each panel carries its orientation letters and slice position, a map
    its colour bar, and title a title, unless annotations is False.
    Returns a Picture, also written to out when given.

    Missing or unreadable files raise FileNotFoundError, IsADirectoryError
    or PermissionError; arguments out of range, and files the renderer
    cannot draw, ValueError with the renderer's own line. Nothing is left
    behind when drawing fails."""
    arguments = _options(threshold, cut, montage, size, title, annotations)
    if threshold is not None and stat is None:
        raise ValueError("a threshold needs a statistics map (stat)")
    if overlay is None:
        overlays = []
    elif isinstance(overlay, (str, bytes, os.PathLike)):
        overlays = [overlay]
    else:
        overlays = list(overlay)
    overlays = [_readable(os.fsdecode(path)) for path in overlays]
    if out is not None:
        out = os.fspath(out)
    with tempfile.TemporaryDirectory(prefix="tarvex-plot-") as folder:
        image = _volume_file(volume_or_path, "volume", folder)
        inputs = [image] + overlays
        if stat is not None:
            inputs.append(_volume_file(stat, "stat", folder))
            arguments += ["-stat", _argument(inputs[-1])]
        if labels is not None:
            inputs.append(_volume_file(labels, "labels", folder))
            arguments += ["-labels", _argument(inputs[-1])]
        for path in overlays:
            arguments += ["-overlay", _argument(path)]
        if out is not None and any(_same_file(path, out) for path in inputs):
            raise ValueError("the picture would be written over its own input %r" % out)
        command = [find_renderer(), _argument(image), "-out_file", "-"] + arguments
        result = subprocess.run(command, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE)
    lines = result.stderr.decode(errors="replace").strip()
    # Volumes held in memory went through files of our own: name them as
    # the caller knows them.
    for what in ("volume", "stat", "labels"):
        lines = lines.replace(os.path.join(folder, what + ".vrn"), "the %s in memory" % what)
    message = "\n".join(line[len("ivsnap: "):] if line.startswith("ivsnap: ") else line
                        for line in lines.splitlines())
    if result.returncode == 1:
        raise ValueError(message or "ivsnap could not draw %r" % (volume_or_path,))
    if result.returncode != 0:
        raise OSError("ivsnap ended with status %d%s"
                      % (result.returncode, ": " + message if message else ""))
    for line in lines.splitlines():
        _log.warning("%s", line)
    picture = Picture(result.stdout)
    if out is not None:
        picture.save(out)
    return picture
