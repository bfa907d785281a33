"""Scenes and pictures: the converter in-process, and the headless renderer
run as a program with an argument vector (never through a shell)."""

import errno
import logging
import os
import shutil
import subprocess

from . import _tarvex


def _same_file(a, b):
    try:
        return os.path.samefile(a, b)
    except OSError:
        return False


def convert(obj_path, iv_path):
    """Converts a graphics object file to an Inventor scene file, byte for
    byte as the tarvex program writes it. A file that cannot be opened or
    created raises the OSError of why (FileNotFoundError, ...); an object
    file the converter cannot read, ValueError; no scene is left behind."""
    obj_path, iv_path = os.fspath(obj_path), os.fspath(iv_path)
    if _same_file(obj_path, iv_path):
        raise ValueError("the scene would be written over its own input %r" % obj_path)
    _tarvex.convert(obj_path, iv_path)


def find_renderer():
    """The ivsnap program: $TARVEX_IVSNAP, else the one beside this package
    (build tree or installed prefix), else the first on PATH."""
    named = os.environ.get("TARVEX_IVSNAP")
    if named:
        return named
    here = os.path.dirname(os.path.abspath(__file__))
    for relative in (("..", "..", "bin"), ("..", "..", "..", "..", "bin")):
        candidate = os.path.normpath(os.path.join(here, *relative, "ivsnap"))
        if os.access(candidate, os.X_OK):
            return candidate
    found = shutil.which("ivsnap")
    if found is None:
        raise OSError("the renderer ivsnap was found neither beside the package nor on PATH")
    return found


def _argument(path):
    # A name starting with '-' would be read as an option.
    return "./" + path if path.startswith("-") else path


def snapshot(iv_path, png_path, size=(800, 600), view=(45, 30), background=None):
    """Renders an Inventor scene to a PNG image of size (width, height),
    viewed from azimuth and elevation view (degrees), on background (a colour
    name or red, green, blue from 0 to 1; default black). A missing scene
    raises FileNotFoundError; a renderer that fails, OSError with its
    message, and no picture is left behind. The renderer's messages go to
    the logger "tarvex"."""
    iv_path, png_path = os.fspath(iv_path), os.fspath(png_path)
    try:
        width, height = (int(value) for value in size)
    except (TypeError, ValueError):
        raise ValueError("size is (width, height) in pixels") from None
    if width < 1 or height < 1:
        raise ValueError("size is (width, height) in pixels, both at least 1")
    try:
        azimuth, elevation = (float(value) for value in view)
    except (TypeError, ValueError):
        raise ValueError("view is (azimuth, elevation) in degrees") from None
    if _same_file(iv_path, png_path):
        raise ValueError("the picture would be written over its own input %r" % iv_path)
    if not os.path.isfile(iv_path):
        code = errno.EISDIR if os.path.isdir(iv_path) else errno.ENOENT
        raise OSError(code, "cannot picture '%s': %s" % (iv_path, os.strerror(code)), iv_path)
    arguments = [find_renderer(), "-out_file", _argument(png_path),
                 "-size", str(width), str(height), "-view", repr(azimuth), repr(elevation)]
    if background is not None:
        if not isinstance(background, str):
            background = " ".join(repr(float(value)) for value in background)
        arguments += ["-background", background]
    arguments.append(_argument(iv_path))
    existed = os.path.lexists(png_path)
    result = subprocess.run(arguments, stdin=subprocess.DEVNULL, stderr=subprocess.PIPE)
    message = result.stderr.decode(errors="replace").strip()
    for line in message.splitlines():
        logging.getLogger("tarvex").warning("%s", line)
    if result.returncode != 0:
        if not existed and os.path.isfile(png_path):
            os.remove(png_path)
        raise OSError("cannot picture '%s': %s" % (iv_path, message or
                                                   "ivsnap ended with status %d"
                                                   % result.returncode))
