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


# The volume page ---------------------------------------------------------

def page_settings(page):
    return json.loads(re.search(r'id="tarvex-volume">([^<]*)</script>', page).group(1))


def page_voxels(page, description):
    """A volume's voxels as the page holds them, decoded with zlib and NumPy:
    the ranks of their bytes gathered back, whole numbers summed back along
    the last dimension."""
    import zlib
    text = re.search(r'id="%s">([^<]*)</script>' % description["element"], page).group(1)
    planes = np.frombuffer(zlib.decompress(base64.b64decode(text)), np.uint8)
    dtype = np.dtype(description["type"]).newbyteorder("<")
    n = int(np.prod(description["sizes"]))
    assert planes.size == n * dtype.itemsize
    values = planes.reshape(dtype.itemsize, n).T.copy().view(dtype).reshape(description["sizes"])
    if dtype.kind in "iu":
        values = np.cumsum(values, axis=2, dtype=dtype)
    return values


def world_of(description, index):
    """The world point of a held voxel by the page's matrix."""
    xyz = [index[d] * description["step"] if d >= 0 else 0 for d in description["xyz"]]
    return [m[0] * xyz[0] + m[1] * xyz[1] + m[2] * xyz[2] + m[3] for m in description["matrix"]]


def ramp_volume(shape, dtype, affine=None):
    values = (np.arange(np.prod(shape)).reshape(shape) * 7 % 1000 - 300).astype(dtype)
    return tarvex.Volume.from_array(values, affine)


@pytest.mark.parametrize("dtype", [np.int16, np.uint8, np.float32, np.float64, np.int32])
def test_the_volume_page_holds_every_voxel_exactly(dtype):
    affine = np.array([[0, 0, -2.0, 30], [0, 1.5, 0, -20], [2.5, 0, 0, -10], [0, 0, 0, 1]])
    volume = ramp_volume((9, 10, 11), dtype, affine)
    stat = tarvex.Volume.from_array(np.linspace(-3, 3, 4 * 5 * 6).reshape(4, 5, 6))
    labels = tarvex.Volume.from_array((np.arange(9 * 10 * 11).reshape(9, 10, 11) % 4)
                                      .astype(np.uint8), affine)
    shown = tarvex.view_volume(volume, stat=stat, labels=labels, label_names={1: "one <b>"},
                               threshold=1.5, two_sided=True, title="ramp </script>")
    assert isinstance(shown, tarvex.VolumeView)
    page = shown.get_standalone()
    settings = page_settings(page)
    assert settings["title"] == "ramp </script>"
    assert settings["labels"]["names"] == {"1": "one <b>"}
    assert settings["stat"]["threshold"] == 1.5 and settings["stat"]["two_sided"]
    assert settings["stat"]["range"] == [0.0, 3.0]
    for name, given in (("image", volume), ("stat", stat), ("labels", labels)):
        described = settings["volumes"][name]
        assert described["step"] == 1 and described["sizes"] == list(given.shape)
        held = page_voxels(page, described)
        assert np.array_equal(held * described["scale"] + described["offset"],
                              given.real_values(), equal_nan=True)
        for index in ((0, 0, 0), (3, 4, 5), tuple(s - 1 for s in given.shape)):
            assert world_of(described, index) == list(given.voxel_to_world([index])[0])
    # The first crosshair is where a picture is cut: at the map's largest
    # cluster's peak; of its two clusters above 1.5 (as large as each
    # other), the first's, whose largest |value| is the -3 at its first voxel.
    assert settings["cut"] == [0.0, 0.0, 0.0]
    frame = shown._repr_html_()
    assert frame.startswith('<iframe srcdoc="') and "<" not in frame[len("<iframe"):-len("</iframe>")]


def test_a_volume_beyond_the_limit_is_held_every_nth_voxel(tmp_path):
    volume = ramp_volume((20, 21, 22), np.int16)
    path = tmp_path / "ramp.vrn"
    tarvex.save_volume(path, volume.data)
    for given in (volume, path):
        page = tarvex.view_volume(given, voxel_limit=1000).get_standalone()
        described = page_settings(page)["volumes"]["image"]
        # Every 3rd voxel: 7 by 7 by 8 of them is 392, every 2nd would be 1,210.
        assert described["step"] == 3 and described["file_sizes"] == [20, 21, 22]
        held = page_voxels(page, described)
        assert np.array_equal(held, volume.data[::3, ::3, ::3])
        assert page_settings(page)["limit"] == 1000


def test_the_volume_page_draws_surfaces_and_saves_whole(tmp_path):
    volume = ramp_volume((6, 7, 8), np.float32)
    shown = tarvex.view_volume(volume, surfaces=[grid()])
    page = shown.get_standalone()
    # Without a map, the first crosshair is the centre of the volume's box.
    assert page_settings(page)["cut"] == list(volume.voxel_to_world([[2.5, 3, 3.5]])[0])
    document, _ = scene_of(page)
    assert [node["extras"]["object_type"] for node in document["nodes"]] == ["polygons"]
    shown.save_as_html(tmp_path / "volume.html")
    assert (tmp_path / "volume.html").read_text(encoding="utf-8") == page
    assert "<tarvex.VolumeView" in repr(shown)


@pytest.mark.parametrize("arguments, match", [
    (dict(threshold=2), "needs a statistics map"),
    (dict(label_names={1: "a"}), "needs a label volume"),
    (dict(voxel_limit=0), "voxel_limit is a whole number"),
    (dict(cut=(500, 0, 0)), "cut point 500 0 0 is outside the volume"),
    (dict(stat=tarvex.Volume.from_array(np.ones((3, 4)))), "fewer than three spatial"),
    (dict(colour_coding="no such scale"), "neither a colour-coding scale"),
])
def test_the_volume_page_refuses_what_it_cannot_show(arguments, match):
    with pytest.raises(ValueError, match=match):
        tarvex.view_volume(ramp_volume((4, 5, 6), np.float32), **arguments)


def test_a_surface_coloured_by_values_carries_its_colour_bar():
    mesh = grid()
    values = np.linspace(-2.0, 6.0, len(mesh.points))
    page = tarvex.view(mesh, values=values, scale="spectral").get_standalone()
    settings = json.loads(re.search(r'id="tarvex-settings">([^<]*)</script>', page).group(1))
    bar = settings["colour_bar"]
    assert bar["range"] == [-2.0, 6.0]
    colours = np.frombuffer(base64.b64decode(bar["colours"]), np.uint8).reshape(256, 3)
    # The bar's colours are the scale's at 256 steps over the range: those
    # colour_by gives values at the same steps.
    steps = tarvex.Polygons(np.zeros((256, 3), np.float32), triangles=[[0, 1, 2]])
    by_values = tarvex.colour_by(steps, np.linspace(-2.0, 6.0, 256), scale="spectral",
                                 range=(-2.0, 6.0))
    assert np.array_equal(colours, np.asarray(by_values.colours)[:, :3])
    plain = tarvex.view(mesh).get_standalone()
    assert re.search(r'id="tarvex-settings">([^<]*)</script>', plain).group(1) \
        == '{"background":"#000000"}'


def test_the_volume_pages_first_crosshair_is_where_a_picture_is_cut():
    image = ramp_volume((10, 12, 14), np.float32)
    stat = np.zeros((10, 12, 14), np.float32)
    stat[2:6, 3:8, 4:9] = 3
    stat[8, 10, 12] = 9
    page = tarvex.view_volume(image, stat=tarvex.Volume.from_array(stat), threshold=1)
    settings = page_settings(page.get_standalone())
    assert settings["cut"] == list(image.voxel_to_world([[2, 3, 4]])[0])
