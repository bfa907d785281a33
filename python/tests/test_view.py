"""The interactive view: the page the library writes, shown in Jupyter and
saved to disk; its drawing in a browser is tested by web/test/."""

import base64
import html
import json
import re
import struct

import numpy as np
import pytest

import tarvex
from test_meshes import validate_gltf


def grid():
    i, j = np.meshgrid(np.arange(3), np.arange(3), indexing="ij")
    points = np.c_[i.ravel(), j.ravel(), np.zeros(9)].astype(np.float32)
    triangles = [[a * 3 + b, a * 3 + b + 3, a * 3 + b + 4] for a in range(2) for b in range(2)]
    triangles += [[a * 3 + b, a * 3 + b + 4, a * 3 + b + 1] for a in range(2) for b in range(2)]
    return tarvex.Polygons(points, triangles=triangles, colours=[[0, 200, 0, 255]])


def glb_of(page):
    """The page's embedded .glb file."""
    return base64.b64decode(re.search(r'id="tarvex-scene">([^<]*)</script>', page).group(1))


def scene_of(page):
    """The JSON and binary chunk of the page's embedded .glb."""
    data = glb_of(page)
    (json_length,) = struct.unpack_from("<I", data, 12)
    return json.loads(data[20:20 + json_length]), data[28 + json_length:]


def test_the_view_shows_itself_in_jupyter_and_saves_the_same_page(tmp_path):
    mesh = grid()
    marker = tarvex.Marker([1, 1, 2], type=1, size=0.5, colour=[255, 0, 0, 255])
    shown = tarvex.view([mesh, marker], title="lh.pial <left>", background=(1.0, 1.0, 1.0))
    page = shown.get_standalone()
    assert page.startswith("<!DOCTYPE html>")
    assert "<title>lh.pial &lt;left&gt;</title>" in page
    assert '<div class="tarvex-counts">2 objects: 9 points, 8 triangles, 1 marker</div>' in page
    assert '{"background":"#ffffff"}' in page
    document, _ = scene_of(page)
    assert [node["extras"]["object_type"] for node in document["nodes"]] == ["polygons", "marker"]

    # In a notebook: the whole page inside a frame, escaped into its srcdoc.
    frame = shown._repr_html_()
    assert frame.startswith('<iframe srcdoc="') and frame.endswith("</iframe>")
    srcdoc = re.match(r'<iframe srcdoc="([^"]*)"', frame).group(1)
    assert "<" not in srcdoc and html.unescape(srcdoc) == page

    shown.save_as_html(tmp_path / "view.html")
    assert (tmp_path / "view.html").read_text(encoding="utf-8") == page
    # The same page as the file writer's.
    tarvex.write_mesh(tmp_path / "written.html", [mesh, marker], title="lh.pial <left>",
                      background=(255, 255, 255))
    assert (tmp_path / "written.html").read_text(encoding="utf-8") == page
    assert sorted(p.name for p in tmp_path.iterdir()) == ["home", "view.html", "written.html"]
    (tmp_path / "embedded.glb").write_bytes(glb_of(page))
    validate_gltf([tmp_path / "embedded.glb"])


def test_refused_views_and_a_failed_save_leave_nothing(tmp_path):
    mesh = grid()
    cases = [
        (lambda: tarvex.view("mesh"), "object 0 is not"),
        (lambda: tarvex.view([mesh, mesh], values=np.zeros(9)), "2 are given"),
        (lambda: tarvex.view(tarvex.Lines([[0, 0, 0], [1, 0, 0]]), values=[1, 2]), "0 are given"),
        (lambda: tarvex.view(mesh, background=(2.0, 0, 0)), "between 0 and 1"),
        (lambda: tarvex.view(tarvex.Text([0, 0, 0], "only text")),
         "nothing in the objects can be written to an HTML page"),
    ]
    for call, text in cases:
        with pytest.raises(ValueError, match=text):
            call()
    shown = tarvex.view(mesh)
    with pytest.raises(OSError):
        shown.save_as_html(tmp_path / "missing" / "view.html")
    (tmp_path / "folder").mkdir()
    with pytest.raises(OSError):
        shown.save_as_html(tmp_path / "folder")
    assert sorted(p.name for p in tmp_path.iterdir()) == ["folder", "home"]
    assert list((tmp_path / "folder").iterdir()) == []


def test_values_colour_the_mesh_through_colour_by():
    mesh = grid()
    values = np.linspace(0.0, 1.0, 9)
    document, buffer = scene_of(tarvex.view(mesh, values=values, scale="hot").get_standalone())
    expected = tarvex.colour_by(mesh, values, scale="hot")
    attributes = document["meshes"][0]["primitives"][0]["attributes"]
    a = document["accessors"][attributes["COLOR_0"]]
    view = document["bufferViews"][a["bufferView"]]
    linear = np.frombuffer(buffer, "<u2", a["count"] * 4, view["byteOffset"]).reshape(-1, 4)
    linear = linear[:, :3] / 65535.0
    srgb = np.where(linear <= 0.0031308, linear * 12.92, 1.055 * linear ** (1 / 2.4) - 0.055)
    assert np.array_equal(np.round(srgb * 255).astype(int), expected.colours[:, :3])
