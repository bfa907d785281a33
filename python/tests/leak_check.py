"""The sanitizer's leak checker over the package's tests (a pytest plugin,
loaded with -p leak_check when the extension is built with the sanitizers).

The interpreter never frees everything, and some of what it keeps is
unreachable, so the checker's usual report at exit would list the
interpreter's blocks with ours. Instead, after each test module, with the
garbage collected, the checker looks for unreachable blocks; its report goes
to a file, and the blocks our code asked for (the extension's, or a
library's it links, past the allocators) that are lost fail the module's
last test, their stacks in the message. Python must allocate through malloc
(PYTHONMALLOC=malloc), so that the checker sees the blocks that point to
others."""

import ctypes
import gc
import os
import re
import tempfile

import pytest

# Frames of our code: the extension module, a source of the checkout, or
# the binding library's headers compiled into it.
_SOURCE_ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
_OURS = re.compile(r"_tarvex|%s/|/usr/include/pybind11/|\s(?:\.\./)+[\w./-]+:\d+"
                   % re.escape(_SOURCE_ROOT))
# Frames of the allocators and the C and C++ libraries between a block and
# the code that asked for it (the C library's sources are named from its
# own tree: "libio/memstream.c:131"); a frame that is no frame at all
# ("([stack]+0x1c80f)") where the unwinding went astray.
_ALLOCATORS = re.compile(r"libsanitizer|libasan|libc\.so|libstdc\+\+|/usr/include/c\+\+/|libgcc"
                         r"|\s[a-z][\w-]*/[\w./-]+\.c:\d+$|\(\[\w+\]\+")


def _runtime():
    try:
        process = ctypes.CDLL(None)
        return process.__lsan_do_recoverable_leak_check, process.__sanitizer_set_report_path
    except AttributeError:  # no sanitizer in this process
        return None, None


_check, _set_report_path = _runtime()
_seen = set()  # leaks reported already, by their stacks


def ours(stack):
    """Whether our code asked for the block. A Python object our code made
    (the interpreter asked) is not counted: it is lost where a reference
    to it is, which may be anywhere. A stack that ends in the C library
    (its functions keep no frame pointers: a buffer of open_memstream that
    is never freed shows only the C library's frames) counts: the
    interpreter's and NumPy's blocks name their own frames first."""
    for frame in stack:
        if not _ALLOCATORS.search(frame):
            return _OURS.search(frame) is not None
    return True


def leaks_in(report):
    """[(heading, [frames])] of a report."""
    leaks = []
    for block in re.split(r"\n\s*\n", report):
        lines = block.strip().splitlines()
        if lines and re.match(r"(Direct|Indirect) leak of", lines[0]):
            leaks.append((lines[0], [line.strip() for line in lines[1:]
                                     if line.strip().startswith("#")]))
    return leaks


def new_leaks_of_ours():
    """The text of the leaks of our code the check finds that no earlier
    check reported."""
    with tempfile.TemporaryDirectory() as folder:
        prefix = os.path.join(folder, "leaks")
        _set_report_path(prefix.encode())
        try:
            found = _check()
        finally:
            _set_report_path(b"stderr")
        if not found:
            return ""
        report = ""
        for name in os.listdir(folder):
            with open(os.path.join(folder, name), errors="replace") as f:
                report += f.read()
    text = []
    for heading, stack in leaks_in(report):
        key = tuple(re.sub(r"0x[0-9a-f]+", "", frame) for frame in stack)
        if ours(stack) and key not in _seen:
            _seen.add(key)
            text.append("\n".join([heading] + stack))
    return "\n\n".join(text)


@pytest.fixture(scope="module", autouse=True)
def no_leak_in_the_module(request):
    yield
    if _check is None:
        return
    gc.collect()
    leaks = new_leaks_of_ours()
    if leaks:
        pytest.fail("memory leaked in the tests of %s:\n%s" % (request.module.__name__, leaks),
                    pytrace=False)
