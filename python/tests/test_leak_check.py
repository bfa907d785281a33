"""The leak check's reading of the sanitizer's report (leak_check.py): which
lost blocks are ours, from the stacks the report gives."""

import pytest

import leak_check

REPORT = """
=================================================================
==14298==ERROR: LeakSanitizer: detected memory leaks

Direct leak of 1333865 byte(s) in 2 object(s) allocated from:
    #0 0x7ff8c52b78d5 in __interceptor_realloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:85
    #1 0x7ff8c4c9bfa3 in _IO_mem_finish libio/memstream.c:131
    #2 0x7ffed493b65f  ([stack]+0x1c65f)

Direct leak of 2024 byte(s) in 11 object(s) allocated from:
    #0 0x7ff8c52b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x53a557 in _PyCode_New (/usr/bin/python3.11+0x53a557)

Indirect leak of 84 byte(s) in 12 object(s) allocated from:
    #0 0x7f394f2b89cf in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69
    #1 0x560bce06ae38 in system_alloc ../../../dezava_vo/Prog_utils/alloc.cpp:30

SUMMARY: AddressSanitizer: 1335973 byte(s) leaked in 25 allocation(s).
"""


def test_a_report_is_read_leak_by_leak():
    leaks = leak_check.leaks_in(REPORT)
    assert [heading.split(" allocated")[0] for heading, _ in leaks] == [
        "Direct leak of 1333865 byte(s) in 2 object(s)",
        "Direct leak of 2024 byte(s) in 11 object(s)",
        "Indirect leak of 84 byte(s) in 12 object(s)"]
    assert [len(stack) for _, stack in leaks] == [3, 2, 2]
    assert leak_check.leaks_in("") == []


MALLOC = "#0 0x7f in __interceptor_malloc ../../../../src/libsanitizer/asan/asan_malloc_linux.cpp:69"
NEW = "#0 0x7f in operator new(unsigned long) ../../../../src/libsanitizer/asan/asan_new_delete.cpp:95"


@pytest.mark.parametrize("frames, ours", [
    # Our libraries and the extension, through the allocators and the C++
    # library's templates.
    ([MALLOC, "#1 0x56 in system_alloc ../../../dezava_vo/Prog_utils/alloc.cpp:30"], True),
    ([NEW, "#1 0x7f in std::__new_allocator<char>::allocate /usr/include/c++/12/bits/new_allocator.h:137",
      "#2 0x7f in surface_page ../../../python/src/pictures.cpp:253"], True),
    ([NEW, "#1 0x7f in make_record (/build/python/tarvex/_tarvex.cpython-311-x86_64-linux-gnu.so+0x30)"],
     True),
    # A stack the C library ends (its buffers, asked for by our calls).
    ([MALLOC, "#1 0x7f in _IO_mem_finish libio/memstream.c:131", "#2 0x7f  ([stack]+0x1c65f)"], True),
    # The interpreter's and NumPy's blocks, Python objects our code made
    # included.
    ([MALLOC, "#1 0x53 in _PyCode_New (/usr/bin/python3.11+0x53a557)"], False),
    ([MALLOC, "#1 0x51 in PyFloat_FromDouble (/usr/bin/python3.11+0x5106fe)",
      "#2 0x7f in pybind11::make_tuple /usr/include/pybind11/cast.h:1218",
      "#3 0x7f in tarvex_python::geometry_of ../../../python/src/volume_handle.cpp:111"], False),
    ([MALLOC, "#1 0x7f in PyDataMem_UserNEW (/usr/lib/python3/dist-packages/numpy/core/"
              "_multiarray_umath.cpython-311-x86_64-linux-gnu.so+0x1)"], False),
])
def test_the_blocks_our_code_asked_for_are_ours(frames, ours):
    assert leak_check.ours(frames) == ours
