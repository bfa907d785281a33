"""tarvex.plot_volume: the picture library's pictures drawn in this process,
byte for byte ivsnap's, read back pixel by pixel, and its failures."""

import errno
import io
import os
import subprocess
import tempfile
import threading
import time

import numpy as np
import pytest

import skimage.io

import tarvex


def read_png_rgb(path):
    """The pixels of a PNG file, whether stored as RGB, grey levels or a
    palette, as (height, width, 3) uint8."""
    pixels = skimage.io.imread(str(path))
    if pixels.ndim == 2:
        pixels = np.repeat(pixels[..., None], 3, axis=2)
    return pixels[..., :3].astype(np.uint8)


def centred_affine(step, n):
    """Voxels of step mm in array order (z, y, x), the box centred on 0."""
    affine = np.zeros((4, 4))
    for axis, world in ((0, 2), (1, 1), (2, 0)):
        affine[world, axis] = step
        affine[world, 3] = -(n - 1) * step / 2
    affine[3, 3] = 1
    return affine


def anatomy(path, n=40):
    """Greys rising along z, the box centred on 0."""
    values = np.broadcast_to(100.0 + np.arange(n)[:, None, None], (n, n, n))
    tarvex.save_volume(path, values.astype(np.float32), centred_affine(1, n), dtype="float")
    return path


def blob_map(path):
    """A 2 mm map: 5 over world x 2..8, y -4..4, z -2..6, 10 in a far
    corner, and 1 elsewhere."""
    values = np.ones((20, 20, 20))
    centres = -19 + 2 * np.arange(20)
    z, y, x = np.meshgrid(centres, centres, centres, indexing="ij")
    values[(x > 2) & (x < 8) & (abs(y) < 4) & (z > -2) & (z < 6)] = 5
    values[0, 0, 0] = 10
    tarvex.save_volume(path, values, centred_affine(2, 20), dtype="float")
    return path


def pixels_of(picture, tmp_path):
    picture.save(tmp_path / "read.png")
    return read_png_rgb(tmp_path / "read.png")


def leftovers(tmp_path):
    return sorted(name for name in os.listdir(tmp_path) if name.startswith(("tarvex-plot",
                                                                               ".picture")))


def ivsnap_png(tmp_path, arguments):
    """The program's picture with the arguments."""
    program = os.environ.get("TARVEX_IVSNAP")
    if program is None:
        pytest.skip("the program's path is given by the test run")
    out = tmp_path / "program.png"
    subprocess.run([program] + [str(word) for word in arguments] + ["-out_file", str(out)],
                   check=True)
    return out.read_bytes()


def picture_files(tmp_path):
    """An image, a map on another grid, labels and their names, a marker."""
    files = dict(volume=anatomy(tmp_path / "anatomy.vrn"), stat=blob_map(tmp_path / "stat.vrn"))
    labels = np.zeros((40, 40, 40))
    labels[10:30, 15:25, 5:20] = 3
    labels[20:25, 20:30, 25:35] = 1
    tarvex.save_volume(tmp_path / "labels.vrn", labels, centred_affine(1, 40), dtype="float")
    files["labels"] = tmp_path / "labels.vrn"
    (tmp_path / "names.txt").write_text("1 left thing\n3 right thing\n")
    files["label_names"] = tmp_path / "names.txt"
    tarvex.write_objects(tmp_path / "marker.obj", [tarvex.Marker((5, 0, 3), size=4,
                                                                 colour=(0, 0, 255, 255))])
    files["overlay"] = tmp_path / "marker.obj"
    return files


# plot_volume's arguments beside ivsnap's for the same picture: the files
# by their names in picture_files.
OPTION_SETS = [
    (dict(stat="stat", threshold=2.5, cut=(5, 0, 3), title="Blob"),
     ["-stat", "stat", "-threshold", "2.5", "-cut", "5", "0", "3", "-title", "Blob"]),
    (dict(montage=6, colour_coding="hot_metal", size=(300, 200)),
     ["-montage", "6", "-colour_coding", "hot_metal", "-size", "300", "200"]),
    (dict(labels="labels", label_names="label_names", overlay="overlay", crosshair=True,
          cut=(5, 0, 3)),
     ["-labels", "labels", "-label_names", "label_names", "-overlay", "overlay", "-crosshair",
      "-cut", "5", "0", "3"]),
    (dict(stat="stat", two_sided=True, stat_range=(1, 8), value_range=(90, 150),
          interpolation="nearest", annotations=False),
     ["-stat", "stat", "-two_sided", "-stat_range", "1", "8", "-range", "90", "150",
      "-interpolation", "nearest", "-no_annotations"]),
    # No cut: at the peak of the map's largest cluster, a note saying so.
    (dict(stat="stat", threshold=2.5, title="Peak"),
     ["-stat", "stat", "-threshold", "2.5", "-title", "Peak"]),
    (dict(stat="stat", threshold=2.5, two_sided=True, glass=True),
     ["-stat", "stat", "-threshold", "2.5", "-two_sided", "-glass"]),
]


@pytest.mark.parametrize("arguments, program_arguments", OPTION_SETS)
def test_pictures_are_the_programs_byte_for_byte(tmp_path, arguments, program_arguments):
    files = picture_files(tmp_path)
    program_arguments = [str(files.get(word, word)) for word in program_arguments]
    made = ivsnap_png(tmp_path, [files["volume"]] + program_arguments)
    from_files = {key: (files[value] if isinstance(value, str) and value in files else value)
                  for key, value in arguments.items()}
    picture = tarvex.plot_volume(files["volume"], out=tmp_path / "out.png", **from_files)
    assert picture.png == made
    assert picture._repr_png_() == made
    assert (tmp_path / "out.png").read_bytes() == made
    assert (picture.width, picture.height) == read_png_rgb(tmp_path / "program.png").shape[1::-1]
    # The volumes in memory, the marker as an object and the names as a
    # dict: the same picture.
    in_memory = {key: (tarvex.load_volume(value) if key in ("stat", "labels") else value)
                 for key, value in from_files.items()}
    if "overlay" in in_memory:
        in_memory["overlay"] = tarvex.read_objects(files["overlay"])
    if "label_names" in in_memory:
        in_memory["label_names"] = {1: "left thing", 3: "right thing"}
    assert tarvex.plot_volume(tarvex.load_volume(files["volume"]), **in_memory).png == made
    assert leftovers(tmp_path) == []


def pil_pixels(png):
    """The pixels PIL decodes from PNG bytes, as (height, width, 3)."""
    from PIL import Image
    with Image.open(io.BytesIO(png)) as image:
        return np.asarray(image.convert("RGB"))


@pytest.mark.parametrize("arguments, program_arguments", OPTION_SETS[:2] + [
    (dict(labels="labels", label_names="label_names", colour_coding="spectral"), None)])
def test_array_is_the_png_as_pil_decodes_it(tmp_path, arguments, program_arguments):
    files = picture_files(tmp_path)
    arguments = {key: (files[value] if isinstance(value, str) and value in files else value)
                 for key, value in arguments.items()}
    picture = tarvex.plot_volume(files["volume"], **arguments)
    array = picture.array
    assert array.dtype == np.uint8 and array.shape == (picture.height, picture.width, 3)
    assert not array.flags.writeable
    assert np.array_equal(array, pil_pixels(picture.png))
    # A picture made from the array encodes the same file.
    assert tarvex.Picture(array).png == picture.png


def test_nothing_is_written_while_drawing(tmp_path, monkeypatch):
    """No temporary file, not even one removed again: the temporary
    folder's entries and its time of change stay as they were."""
    folder = tmp_path / "temporary"
    folder.mkdir()
    monkeypatch.setenv("TMPDIR", str(folder))
    monkeypatch.setattr(tempfile, "tempdir", str(folder))
    files = picture_files(tmp_path)
    image = tarvex.load_volume(files["volume"])
    stat, labels = tarvex.load_volume(files["stat"]), tarvex.load_volume(files["labels"])
    marker = tarvex.read_objects(files["overlay"])
    os.utime(folder, ns=(10**18, 10**18))
    for arguments in (dict(stat=stat, threshold=2.5, labels=labels, label_names={3: "right"},
                           overlay=marker, title="all of it"),
                      dict(montage=9, labels=labels, colour_coding="hot_metal")):
        picture = tarvex.plot_volume(image, **arguments)
        assert picture.png.startswith(b"\x89PNG")
    assert os.listdir(folder) == []
    assert os.stat(folder).st_mtime_ns == 10**18


def test_other_threads_run_while_drawing(tmp_path):
    """The interpreter's lock is released while the library draws: another
    thread keeps ticking in the middle of the call; and two threads
    drawing at once draw what one draws."""
    image = tarvex.load_volume(anatomy(tmp_path / "anatomy.vrn", 40))
    arguments = dict(montage=64, size=(2000, 2000), colour_coding="spectral")
    ticks, stop = [], threading.Event()

    def tick():
        while not stop.is_set():
            ticks.append(time.perf_counter())
            time.sleep(0.0005)

    ticker = threading.Thread(target=tick)
    ticker.start()
    try:
        start = time.perf_counter()
        serial = tarvex.plot_volume(image, **arguments)
        end = time.perf_counter()
    finally:
        stop.set()
        ticker.join()
    middle = (start + 0.4 * (end - start), start + 0.6 * (end - start))
    assert any(middle[0] <= at <= middle[1] for at in ticks), \
        "no other thread ran during a call of %.3f s" % (end - start)

    results = [None] * 4

    def draw(k):
        results[k] = tarvex.plot_volume(image, cut=(k - 1.5, 0, 0), title=str(k))

    threads = [threading.Thread(target=draw, args=(k,)) for k in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    for k in range(4):
        assert results[k].png == tarvex.plot_volume(image, cut=(k - 1.5, 0, 0), title=str(k)).png
    assert serial.width == 2000


def test_volumes_in_memory_with_nan_and_a_map_on_another_grid(tmp_path):
    image = tarvex.load_volume(anatomy(tmp_path / "anatomy.vrn"))
    # Array axes are z, y, x: world x below -10 masked out.
    image.data[:, :, :10] = np.nan
    stat_path = blob_map(tmp_path / "stat.vrn")
    options = dict(threshold=2.5, cut=(5, 0, 3), size=(120, 40), annotations=False)
    from_memory = tarvex.plot_volume(image, stat=tarvex.load_volume(stat_path), **options)
    assert (from_memory.width, from_memory.height) == (120, 40)
    pixels = pixels_of(from_memory, tmp_path)
    # The coronal panel (the second, x across from -20, z up from 20): 5 of
    # 0 to 10 in hot metal where the map passes the threshold, the
    # background where the image holds NaN, grey elsewhere.
    coronal = pixels[:, 40:80].astype(int)
    assert (coronal[15:21, 23:27] == [255, 85, 0]).all()
    assert (coronal[2:10, 1:9] == 0).all()
    grey = coronal[12:16, 12:18]
    assert (grey[..., 0] == grey[..., 1]).all() and (grey[..., 0] > 0).all()
    assert from_memory.png == tarvex.plot_volume(image, stat=stat_path, **options).png
    assert leftovers(tmp_path) == []


def test_labels_montage_and_overlays(tmp_path):
    volume = anatomy(tmp_path / "anatomy.vrn", 20)
    labels = np.zeros((20, 20, 20))
    labels[5:15, 5:15, 5:15] = 2
    label_volume = tarvex.Volume.from_array(labels, centred_affine(1, 20))
    # On the third tile's plane, z = 2.5.
    tarvex.write_objects(tmp_path / "marker.obj", [tarvex.Marker((0, 0, 2.5), size=3,
                                                                 colour=(0, 0, 255, 255))])
    picture = tarvex.plot_volume(volume, labels=label_volume, montage=4,
                                 overlay=[tmp_path / "marker.obj"], size=(200, 200),
                                 annotations=False)
    pixels = pixels_of(picture, tmp_path).astype(int)
    assert pixels.shape == (200, 200, 3)
    # Label 2's green in the tiles through it (z = -2.5 and 2.5), blended
    # over the grey; the marker's blue dot in the one whose plane holds it.
    green = (pixels[..., 1] > pixels[..., 0] + 40) & (pixels[..., 1] > pixels[..., 2] + 40)
    blue = (pixels[..., 2] > 200) & (pixels[..., 0] < 50) & (pixels[..., 1] < 50)
    for tile in range(4):
        rows, columns = slice(100 * (tile // 2), 100 * (tile // 2) + 100), slice(
            100 * (tile % 2), 100 * (tile % 2) + 100)
        assert (green[rows, columns].sum() > 100) == (tile in (1, 2))
        assert (blue[rows, columns].sum() > 50) == (tile == 2)


@pytest.mark.parametrize("kind, arguments, match", [
    (ValueError, dict(threshold="abc", stat="stat"), "threshold must be a number"),
    (ValueError, dict(threshold=-1, stat="stat"), "threshold must be 0 or more"),
    (ValueError, dict(threshold=float("nan"), stat="stat"), "threshold must be finite"),
    (ValueError, dict(threshold=2), "needs a statistics map"),
    (ValueError, dict(cut=(1, 2)), "cut is a world point"),
    (ValueError, dict(cut=5), "cut is a world point"),
    (ValueError, dict(montage=0), "montage must be 1 to 1024"),
    (ValueError, dict(montage=True), "montage must be a whole number"),
    (ValueError, dict(size=(0, 10)), "width must be 1 to 8192"),
    (ValueError, dict(size=100), r"size is \(width, height\)"),
    (ValueError, dict(title=5), "title must be a string"),
    (ValueError, dict(stat=5), "stat must be a file name or a tarvex.Volume"),
    (ValueError, dict(cut=(500, 0, 0)), "cut point 500 0 0 is outside the volume"),
    (ValueError, dict(glass=True, cut=(1, 2, 3)), "glass projects the whole volume"),
    (ValueError, dict(glass=True, labels="stat"), "it draws no labels or overlays"),
    (FileNotFoundError, dict(stat="missing.vrn"), None),
    (FileNotFoundError, dict(overlay="missing.obj"), None),
    (IsADirectoryError, dict(labels="."), None),
])
def test_refused_arguments_raise_and_leave_nothing(tmp_path, kind, arguments, match):
    volume = anatomy(tmp_path / "anatomy.vrn", 10)
    blob_map(tmp_path / "stat")
    arguments = {key: (str(tmp_path / value) if key in ("stat", "overlay", "labels")
                       and isinstance(value, str) else value)
                 for key, value in arguments.items()}
    with pytest.raises(kind, match=match) as raised:
        tarvex.plot_volume(volume, out=tmp_path / "out.png", **arguments)
    if issubclass(kind, OSError):
        assert raised.value.errno in (errno.ENOENT, errno.EISDIR)
        assert raised.value.filename == next(iter(arguments.values()))
    assert not (tmp_path / "out.png").exists()
    assert leftovers(tmp_path) == []


def test_files_the_renderer_cannot_draw(tmp_path):
    volume = anatomy(tmp_path / "anatomy.vrn", 10)
    (tmp_path / "damaged.vrn").write_bytes(volume.read_bytes()[:300])
    (tmp_path / "old.png").write_bytes(b"the old picture")
    with pytest.raises(ValueError, match="^cannot read volume .*damaged.vrn"):
        tarvex.plot_volume(tmp_path / "damaged.vrn", out=tmp_path / "old.png")
    assert (tmp_path / "old.png").read_bytes() == b"the old picture"
    flat = tarvex.Volume.from_array(np.ones((4, 5)))
    with pytest.raises(ValueError, match="^the statistics map has fewer than three spatial"):
        tarvex.plot_volume(volume, stat=flat)
    with pytest.raises(FileNotFoundError):
        tarvex.plot_volume(tmp_path / "nowhere.vrn")
    bytes_before = volume.read_bytes()
    with pytest.raises(ValueError, match="over its own input"):
        tarvex.plot_volume(volume, out=volume)
    assert volume.read_bytes() == bytes_before
    assert leftovers(tmp_path) == []


def huge_header(small, path, side=20000):
    """A version 2 file whose header claims side**3 voxels, none stored:
    a few kilobytes on disk."""
    h5py = pytest.importorskip("h5py")
    path.write_bytes(small.read_bytes())
    with h5py.File(path, "r+") as f:
        group = f["vorn-2.0/image/0"]
        attributes = dict(group["image"].attrs)
        del group["image"]
        image = group.create_dataset("image", shape=(side,) * 3, dtype=np.int16,
                                     chunks=(1, 256, 256))
        image.attrs.update(attributes)
        for name in ("xspace", "yspace", "zspace"):
            f["vorn-2.0/dimensions/" + name].attrs["length"] = side
    return path


def test_slices_of_impossible_sizes_are_refused(tmp_path):
    small = tmp_path / "small.vrn"
    tarvex.save_volume(small, np.zeros((3, 4, 5), np.int16), version=2)
    huge = huge_header(small, tmp_path / "huge.vrn")
    said = "huge.vrn has slices of 20000 by 20000 voxels"
    for arguments in ({}, {"montage": 16}):
        with pytest.raises(ValueError, match=said):
            tarvex.plot_volume(huge, out=tmp_path / "out.png", **arguments)
    with pytest.raises(ValueError, match=said):
        tarvex.plot_volume(small, stat=huge, out=tmp_path / "out.png")
    assert not (tmp_path / "out.png").exists()
    assert leftovers(tmp_path) == []


def test_picture_saves_whole_or_not_at_all(tmp_path):
    picture = tarvex.plot_volume(anatomy(tmp_path / "anatomy.vrn", 10), size=(30, 10))
    assert picture._repr_png_().startswith(b"\x89PNG")
    assert (picture.width, picture.height) == (30, 10)
    with pytest.raises(FileNotFoundError):
        picture.save(tmp_path / "no" / "such" / "folder.png")
    (tmp_path / "folder").mkdir()
    with pytest.raises(IsADirectoryError):
        picture.save(tmp_path / "folder")
    assert leftovers(tmp_path) == []
    picture.save(tmp_path / "saved.png")
    assert (tmp_path / "saved.png").read_bytes() == picture.png
    assert leftovers(tmp_path) == []
    with pytest.raises(ValueError, match="no picture"):
        tarvex.Picture(b"not a png")


def test_a_map_without_a_cut_is_cut_at_its_largest_clusters_peak(tmp_path):
    """blob_map's box of 5 is the largest cluster above 2.5; its far corner
    of 10 a cluster of one voxel: the picture is the one cut at the box's
    first voxel of 5, not at the 10."""
    volume, stat = anatomy(tmp_path / "anatomy.vrn"), blob_map(tmp_path / "stat.vrn")
    options = dict(stat=stat, threshold=2.5, annotations=False)
    at_peak = tarvex.plot_volume(volume, **options)
    stat_volume = tarvex.load_volume(stat)
    data = np.asarray(stat_volume.data)
    first = np.argwhere(data == 5)[0]
    peak = stat_volume.voxel_to_world([first])[0]
    assert at_peak.png == tarvex.plot_volume(volume, cut=tuple(peak), **options).png
    corner = stat_volume.voxel_to_world([[0, 0, 0]])[0]
    assert at_peak.png != tarvex.plot_volume(volume, cut=tuple(corner), **options).png
