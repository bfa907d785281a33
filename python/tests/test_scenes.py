"""The converter in-process against the program, and pictures from the
renderer read back pixel by pixel."""

import os
import struct
import subprocess
import zlib

import numpy as np
import pytest

import tarvex


def read_png_rgb(path):
    """The pixels of an 8-bit RGB PNG file as (height, width, 3) uint8."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    position, chunks = 8, {}
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        chunks.setdefault(kind, []).append(data[position + 8:position + 8 + length])
        position += 12 + length
    width, height, depth, colour_type = struct.unpack(">IIBB", chunks[b"IHDR"][0][:10])
    assert (depth, colour_type) == (8, 2)
    raw = zlib.decompress(b"".join(chunks[b"IDAT"]))
    stride = width * 3
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            left = row[i - 3] if i >= 3 else 0
            up, up_left = previous[i], previous[i - 3] if i >= 3 else 0
            if kind == 1:
                row[i] = (row[i] + left) & 255
            elif kind == 2:
                row[i] = (row[i] + up) & 255
            elif kind == 3:
                row[i] = (row[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - up_left
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - up_left)
                row[i] = (row[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                    else up_left)) & 255
        rows.append(bytes(row))
        previous = row
    return np.frombuffer(b"".join(rows), np.uint8).reshape(height, width, 3)


def red_square(path):
    points = [[-1, -1, 0], [1, -1, 0], [1, 1, 0], [-1, 1, 0]]
    tarvex.write_objects(path, [tarvex.Polygons(points, end_indices=[4], indices=[0, 1, 2, 3],
                                                colours=[[255, 0, 0, 255]],
                                                surfprop=(1, 0, 0, 1, 1))])


def test_convert_writes_the_programs_bytes(tmp_path):
    red_square(tmp_path / "square.obj")
    tarvex.convert(tmp_path / "square.obj", tmp_path / "in_process.iv")
    program = os.environ.get("TARVEX_CONVERTER")
    if program is None:
        pytest.skip("the converter program's path is given by the test run")
    subprocess.run([program, "-out_file", str(tmp_path / "program.iv"),
                    str(tmp_path / "square.obj")], check=True)
    made = (tmp_path / "in_process.iv").read_bytes()
    assert made.startswith(b"#Inventor") and b"IndexedFaceSet" in made
    assert made == (tmp_path / "program.iv").read_bytes()


def test_convert_failures_leave_nothing(tmp_path):
    (tmp_path / "bad.obj").write_text("Z nonsense\n")
    with pytest.raises(ValueError, match="cannot convert"):
        tarvex.convert(tmp_path / "bad.obj", tmp_path / "bad.iv")
    assert not (tmp_path / "bad.iv").exists()
    red_square(tmp_path / "square.obj")
    with pytest.raises(ValueError, match="its own input"):
        tarvex.convert(tmp_path / "square.obj", tmp_path / "square.obj")


def test_snapshot_draws_the_scene(tmp_path):
    red_square(tmp_path / "square.obj")
    tarvex.convert(tmp_path / "square.obj", tmp_path / "square.iv")
    tarvex.snapshot(tmp_path / "square.iv", tmp_path / "square.png", size=(64, 48),
                    view=(0, 90), background=(0.0, 0.0, 1.0))
    pixels = read_png_rgb(tmp_path / "square.png")
    assert pixels.shape == (48, 64, 3)
    # Seen from above, the red square fills the middle of a blue picture.
    centre, corner = pixels[24, 32], pixels[0, 0]
    assert centre[0] > 200 and centre[2] < 50
    np.testing.assert_array_equal(corner, [0, 0, 255])
    with pytest.raises(ValueError, match="size"):
        tarvex.snapshot(tmp_path / "square.iv", tmp_path / "x.png", size=(0, 10))
    (tmp_path / "broken.iv").write_text("not a scene")
    with pytest.raises(OSError, match="cannot picture"):
        tarvex.snapshot(tmp_path / "broken.iv", tmp_path / "broken.png")
    assert not (tmp_path / "broken.png").exists()
