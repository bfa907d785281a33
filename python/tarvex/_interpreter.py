"""The check that this interpreter is one the extension was built for, so
a wrong one fails with one clear sentence instead of a loader's message."""

import importlib.machinery
import os
import sys


def _built_for():
    """(interpreter, version) the build recorded, or (None, None)."""
    try:
        from ._built_for import INTERPRETER, VERSION
    except ImportError:
        return None, None
    return INTERPRETER, VERSION


def _this_interpreter():
    return "%s (Python %s)" % (sys.executable or "this interpreter",
                               ".".join(map(str, sys.version_info[:3])))


def _how_to_build():
    return ("run it with that interpreter, or build the package for this one with "
            "cmake -DTARVEX_PYTHON=%s" % (sys.executable or "python3"))


def check_extension(folder):
    """ImportError unless folder holds an extension this interpreter loads
    and NumPy imports."""
    interpreter, version = _built_for()
    built = "%s (Python %s)" % (interpreter, version) if interpreter else "another interpreter"
    names = [name for name in os.listdir(folder) if name.startswith("_tarvex.")]
    suffixes = importlib.machinery.EXTENSION_SUFFIXES
    if names and not any(name[len("_tarvex"):] in suffixes for name in names):
        raise ImportError("tarvex was built for %s as %s, which %s cannot load: %s."
                          % (built, ", ".join(sorted(names)), _this_interpreter(),
                             _how_to_build()))
    try:
        import numpy  # noqa: F401
    except ImportError as error:
        raise ImportError("tarvex needs NumPy, which %s cannot import (%s); tarvex was built "
                          "for %s: %s, or install NumPy for it."
                          % (_this_interpreter(), error, built, _how_to_build())) from None
