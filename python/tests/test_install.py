"""Importing the package under an interpreter it was not built for fails
with one clear sentence."""

import os
import shutil
import subprocess
import sys

import tarvex


def import_error(tmp_path, prepare):
    """The last line a fresh interpreter prints when importing a copy of the
    package that prepare(copy_folder) has altered."""
    copy = tmp_path / "site" / "tarvex"
    shutil.copytree(os.path.dirname(tarvex.__file__), copy)
    prepare(copy)
    environment = dict(os.environ, PYTHONPATH=str(copy.parent))
    result = subprocess.run([sys.executable, "-c", "import tarvex"], env=environment,
                            stderr=subprocess.PIPE, stdout=subprocess.DEVNULL, text=True)
    assert result.returncode != 0
    return result.stderr.strip().splitlines()[-1]


def one_sentence(line):
    message = line.split(": ", 1)[1]
    return message.count(". ") == 0 and message.endswith(".")


def test_an_extension_of_another_interpreter_is_named_in_one_sentence(tmp_path):
    def rename(copy):
        for name in os.listdir(copy):
            if name.startswith("_tarvex."):
                os.rename(copy / name, copy / "_tarvex.cpython-39-x86_64-linux-gnu.so")

    line = import_error(tmp_path, rename)
    assert line.startswith("ImportError: tarvex was built for ")
    assert "_tarvex.cpython-39-x86_64-linux-gnu.so" in line and sys.executable in line
    assert "-DTARVEX_PYTHON=" in line and one_sentence(line)


def test_an_interpreter_without_numpy_is_told_so(tmp_path):
    def hide_numpy(copy):
        fake = copy.parent / "numpy"
        fake.mkdir()
        (fake / "__init__.py").write_text("raise ImportError('No module named numpy here')\n")

    line = import_error(tmp_path, hide_numpy)
    assert line.startswith("ImportError: tarvex needs NumPy, which ")
    assert "No module named numpy here" in line and one_sentence(line)
