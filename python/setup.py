"""The extension of the package for pip: taken from a CMake build directory
of the project (TARVEX_BUILD_DIR, configured for this interpreter and
built), or else built here by CMake, for the interpreter pip runs under,
in build/pip-<tag> of the project."""

import glob
import os
import shutil
import subprocess
import sys
import sysconfig

from setuptools import setup
from setuptools.command.build_py import build_py
from setuptools.dist import Distribution

HERE = os.path.dirname(os.path.abspath(__file__))
SUFFIX = sysconfig.get_config_var("EXT_SUFFIX")


def _built_package(build_dir):
    """The package folder of a build directory, checked to hold an
    extension for this interpreter."""
    package = os.path.join(build_dir, "python", "tarvex")
    extension = os.path.join(package, "_tarvex" + SUFFIX)
    if not os.path.isfile(extension):
        found = sorted(glob.glob(os.path.join(package, "_tarvex.*")))
        raise SystemExit("no extension for %s (%s) in %s%s: configure that build with "
                         "-DTARVEX_PYTHON=%s and build the target _tarvex"
                         % (sys.executable, SUFFIX, package,
                            " (it has %s)" % ", ".join(map(os.path.basename, found))
                            if found else "", sys.executable))
    return package


def _build_here():
    """Configures and builds the project's extension for this interpreter."""
    root = os.path.dirname(HERE)
    if not os.path.isfile(os.path.join(root, "CMakeLists.txt")):
        raise SystemExit("set TARVEX_BUILD_DIR to a build directory of tarvex: the project's "
                         "sources are not beside %s" % HERE)
    build_dir = os.path.join(root, "build", "pip-" + SUFFIX.strip(".").replace(".so", ""))
    subprocess.run(["cmake", "-S", root, "-B", build_dir, "-DCMAKE_BUILD_TYPE=Release",
                    "-DTARVEX_PYTHON=" + sys.executable, "-DTARVEX_BUILD_TESTS=OFF",
                    "-DTARVEX_BUILD_BENCH=OFF"], check=True)
    subprocess.run(["cmake", "--build", build_dir, "--target", "_tarvex", "--parallel",
                    str(os.cpu_count() or 2)], check=True)
    return build_dir


class BuildWithExtension(build_py):
    def run(self):
        super().run()
        build_dir = os.environ.get("TARVEX_BUILD_DIR") or _build_here()
        package = _built_package(os.path.abspath(build_dir))
        target = os.path.join(self.build_lib, "tarvex")
        for name in ("_tarvex" + SUFFIX, "_built_for.py"):
            if os.path.isfile(os.path.join(package, name)):
                shutil.copy2(os.path.join(package, name), os.path.join(target, name))


class BinaryDistribution(Distribution):
    """A wheel for this interpreter and platform, not a pure-Python one."""

    def has_ext_modules(self):
        return True


setup(cmdclass={"build_py": BuildWithExtension}, distclass=BinaryDistribution)
