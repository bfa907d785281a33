"""Installs the package with pip into a fresh virtual environment (made with
--system-site-packages, so Debian's NumPy serves) from a copy of python/,
taking the extension of an existing build, then imports it from there and
round-trips a volume. Run by ctest as python_pip_install:

    python3 pip_install_check.py PYTHON_SOURCE_DIR BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile

CHECK = """
import os, sys
import numpy as np
import tarvex
assert os.path.realpath(tarvex.__file__).startswith(os.path.realpath(sys.prefix)), tarvex.__file__
labels = np.array([[[0, 1], [2, 4]]], np.uint8)
tarvex.save_volume("labels.vrn", labels)
assert np.array_equal(tarvex.load_volume("labels.vrn", dtype="stored").data, labels)
print("installed at", os.path.dirname(tarvex.__file__))
"""


def run(arguments, **options):
    print("+", " ".join(arguments), flush=True)
    subprocess.run(arguments, check=True, **options)


def main(source, build_dir):
    with tempfile.TemporaryDirectory() as work:
        # A copy, so the build leaves nothing in the source tree.
        copy = shutil.copytree(source, os.path.join(work, "python"),
                               ignore=shutil.ignore_patterns("tests", "build", "*.egg-info",
                                                             "__pycache__"))
        venv = os.path.join(work, "venv")
        run([sys.executable, "-m", "venv", "--system-site-packages", "--without-pip", venv])
        python = os.path.join(venv, "bin", "python")
        environment = dict(os.environ, TARVEX_BUILD_DIR=os.path.abspath(build_dir),
                           PIP_DISABLE_PIP_VERSION_CHECK="1", PIP_NO_INPUT="1")
        environment.pop("PYTHONPATH", None)
        run([python, "-m", "pip", "install", "--quiet", "--no-build-isolation", "--no-index",
             copy], env=environment, cwd=work)
        run([python, "-c", CHECK], env=environment, cwd=work)


if __name__ == "__main__":
    main(*sys.argv[1:])
