"""Surfaces drawn out of volumes and volumes sampled onto surfaces, checked
against scikit-image's marching cubes and SciPy's map_coordinates."""

import numpy as np
import pytest
from scipy import ndimage
from skimage import measure

import tarvex

from conftest import oblique_affine


def rippled_blob(shape=(40, 44, 36), radius=12.0):
    """High inside: radius minus the distance from the middle, rippled."""
    i, j, k = np.indices(shape, dtype=np.float64)
    centre = (np.array(shape) - 1) / 2 + [0.3, -0.2, 0.4]
    r = np.sqrt((i - centre[0]) ** 2 + (j - centre[1]) ** 2 + (k - centre[2]) ** 2)
    return (radius + 1.5 * np.sin(i / 4.0) * np.cos(j / 5.0) - r).astype(np.float32)


def triangle_area_and_volume(points, triangles):
    a, b, c = (points[triangles[:, n]].astype(np.float64) for n in range(3))
    area = 0.5 * np.linalg.norm(np.cross(b - a, c - a), axis=1).sum()
    volume = np.einsum("ij,ij->i", a, np.cross(b, c)).sum() / 6.0
    return area, volume


def to_world(affine, indices):
    return indices @ affine[:3, :3].T + affine[:3, 3]


@pytest.mark.parametrize("affine", [None, oblique_affine()], ids=["plain", "oblique"])
def test_isosurface_matches_scikit_image(affine):
    array = rippled_blob()
    volume = tarvex.Volume.from_array(array, affine=affine)
    mesh = tarvex.isosurface(volume, 0.0)
    verts, faces, _, _ = measure.marching_cubes(array, 0.0)
    reference_area, reference_volume = triangle_area_and_volume(
        to_world(volume.affine, verts), faces)
    area, enclosed = triangle_area_and_volume(mesh.points, mesh.triangles)
    assert area == pytest.approx(reference_area, rel=0.005)
    # Ours winds outwards whatever the affine's handedness; compare sizes.
    assert enclosed > 0
    assert enclosed == pytest.approx(abs(reference_volume), rel=0.005)
    assert mesh.normals.shape == mesh.points.shape
    middle = mesh.points.mean(axis=0)
    outwards = np.einsum("ij,ij->i", mesh.normals, mesh.points - middle)
    assert np.mean(outwards > 0) > 0.99


def test_isosurface_options_and_refusals(tmp_path):
    array = rippled_blob()
    volume = tarvex.Volume.from_array(array)
    plain = tarvex.isosurface(volume, 0.0)
    below = tarvex.isosurface(volume, 0.0, below=True)
    np.testing.assert_array_equal(below.points, plain.points)
    np.testing.assert_array_equal(below.triangles, plain.triangles[:, [0, 2, 1]])
    smooth = tarvex.isosurface(volume, 0.0, smooth=10)
    assert triangle_area_and_volume(smooth.points, smooth.triangles)[1] == pytest.approx(
        triangle_area_and_volume(plain.points, plain.triangles)[1], rel=0.01)
    # Two blobs: the largest piece is the bigger one.
    two = np.maximum(rippled_blob(radius=8.0), np.roll(rippled_blob(radius=5.0), 14, axis=0))
    both = tarvex.isosurface(tarvex.Volume.from_array(two), 0.0)
    largest = tarvex.isosurface(tarvex.Volume.from_array(two), 0.0, largest=True)
    assert len(largest.triangles) < len(both.triangles)
    assert largest.points[:, 2].mean() < both.points[:, 2].mean()  # world z is axis 0
    # A volume file works as well as a Volume.
    tarvex.save_volume(tmp_path / "blob.vrn", array, dtype="float")
    from_file = tarvex.isosurface(tmp_path / "blob.vrn", 0.0)
    np.testing.assert_allclose(from_file.points, plain.points, atol=1e-4)

    with pytest.raises(ValueError, match="no surface at level 50: the volume's values run"):
        tarvex.isosurface(volume, 50.0)
    with pytest.raises(ValueError, match="level must be a number"):
        tarvex.isosurface(volume, float("nan"))
    with pytest.raises(ValueError, match="smooth"):
        tarvex.isosurface(volume, 0.0, smooth=-1)
    with pytest.raises(ValueError, match="xspace, yspace and zspace"):
        tarvex.isosurface(tarvex.Volume.from_array(np.zeros((4, 5))), 0.5)
    with pytest.raises(OSError):  # FileNotFoundError where the errno is known
        tarvex.isosurface(tmp_path / "absent.vrn", 0.0)
    with pytest.raises(ValueError, match="tarvex.Volume"):
        tarvex.isosurface([[1, 2]], 0.0)


def test_label_surfaces_per_label_and_for_a_set():
    labels = np.zeros((30, 32, 34), np.uint8)
    labels[5:12, 6:14, 4:13] = 3
    labels[15:25, 18:28, 16:30] = 8
    volume = tarvex.Volume.from_array(labels)
    each = tarvex.label_surfaces(volume)
    assert sorted(each) == [3, 8]
    eight = tarvex.label_surfaces(volume, 8)
    np.testing.assert_array_equal(eight.points, each[8].points)
    # A label's surface is the isosurface of its own 0/1 volume.
    alone = tarvex.isosurface(tarvex.Volume.from_array((labels == 3).astype(np.float32)), 0.5)
    np.testing.assert_array_equal(each[3].points, alone.points)
    np.testing.assert_array_equal(each[3].triangles, alone.triangles)
    both = tarvex.label_surfaces(volume, [3, 8], separate=False)
    assert len(both.triangles) == len(each[3].triangles) + len(each[8].triangles)
    # The box of label 3 holds 7 * 8 * 9 voxels: so does its surface.
    assert triangle_area_and_volume(each[3].points, each[3].triangles)[1] == pytest.approx(
        7 * 8 * 9, rel=0.05)
    with pytest.raises(ValueError, match="carries label 5"):
        tarvex.label_surfaces(volume, [3, 5])
    with pytest.raises(ValueError, match="32-bit integers"):
        tarvex.label_surfaces(volume, [3.5])
    with pytest.raises(ValueError, match="no label other than 0"):
        tarvex.label_surfaces(tarvex.Volume.from_array(np.zeros((4, 4, 4), np.uint8)))


@pytest.fixture
def ramp_volume():
    shape = (30, 34, 32)
    i, j, k = np.indices(shape, dtype=np.float64)
    values = np.sin(i / 3.0) + 0.5 * np.cos(j / 4.0) * k / 10.0
    return tarvex.Volume.from_array(values.astype(np.float32), affine=oblique_affine())


def sphere_in(volume, radius_voxels=8.0):
    """An isosurface of a ball in the middle of volume's grid, in world
    coordinates (its points lie between voxels, as any mesh's do)."""
    shape = volume.shape
    i, j, k = np.indices(shape, dtype=np.float64)
    centre = (np.array(shape) - 1) / 2
    ball = radius_voxels - np.sqrt(((np.stack([i, j, k], -1) - centre) ** 2).sum(-1))
    return tarvex.isosurface(tarvex.Volume.from_array(ball, affine=volume.affine), 0.0)


def test_vertex_samples_equal_map_coordinates(ramp_volume):
    mesh = sphere_in(ramp_volume)
    voxels = ramp_volume.world_to_voxel(mesh.points.astype(np.float64))
    data = ramp_volume.data.astype(np.float64)
    span = data.max() - data.min()
    linear = tarvex.sample_volume(ramp_volume, mesh)
    np.testing.assert_allclose(linear, ndimage.map_coordinates(data, voxels.T, order=1),
                               atol=1e-5 * span)
    nearest = tarvex.sample_volume(ramp_volume, mesh, interpolation="nearest")
    np.testing.assert_array_equal(nearest, ndimage.map_coordinates(data, voxels.T, order=0))
    cubic = tarvex.sample_volume(ramp_volume, mesh, interpolation="cubic")
    np.testing.assert_allclose(cubic, ramp_volume.evaluate(mesh.points, order=3), atol=1e-9)


def test_normal_between_and_ball_samples():
    shape = (32, 32, 32)
    i, j, k = np.indices(shape, dtype=np.float64)
    radial = np.sqrt((i - 15.5) ** 2 + (j - 15.2) ** 2 + (k - 15.7) ** 2)
    volume = tarvex.Volume.from_array(radial.astype(np.float32))
    inner = tarvex.isosurface(volume, 8.0, below=True)
    along = tarvex.sample_volume(volume, inner, kind="normal", n_samples=5, depth=2.0)
    assert np.abs(along - 8.0).max() < 0.1
    middle = np.array([15.7, 15.2, 15.5])  # world x, y, z of the centre
    outer = tarvex.Polygons(middle + (inner.points - middle) * 1.5, triangles=inner.triangles)
    between = tarvex.sample_volume(volume, inner, kind="between", outer=outer, n_samples=9)
    assert np.abs(between - 10.0).max() < 0.1
    # A ball around each point: its samples average a little over the radius.
    ball = tarvex.sample_volume(volume, inner, kind="ball", radius=1.0, n_samples=20)
    assert np.all(np.abs(ball - 8.0) < 0.3)
    # Samples beyond the volume are left out; with none, the fill value.
    far = tarvex.Polygons([[100, 0, 0], [0, 100, 0], [0, 0, 100]], triangles=[[0, 1, 2]])
    np.testing.assert_array_equal(tarvex.sample_volume(volume, far, fill=-1.0), [-1, -1, -1])
    assert np.all(np.isnan(tarvex.sample_volume(volume, far)))


def test_most_frequent_ties_go_to_the_lowest_label():
    # Label 1 below x = 2, label 2 from it; points on x = 2 sampled one voxel
    # either side along their normals, whichever way the normals point.
    labels = np.where(np.indices((5, 5, 5))[2] < 2, 1, 2).astype(np.uint8)
    volume = tarvex.Volume.from_array(labels)
    points = [[2, 1, 1], [2, 3, 1], [2, 1, 3]]
    for normal in ([1, 0, 0], [-1, 0, 0]):
        mesh = tarvex.Polygons(points, triangles=[[0, 1, 2]], normals=[normal] * 3)
        tie = tarvex.sample_volume(volume, mesh, kind="normal", depth=1, n_samples=2,
                                   reduction="most_frequent")
        np.testing.assert_array_equal(tie, [1, 1, 1])
        # Three samples, two of them on label 2: the higher label wins.
        most = tarvex.sample_volume(volume, mesh, kind="normal", depth=1, n_samples=3,
                                    reduction="most_frequent")
        np.testing.assert_array_equal(most, [2, 2, 2])


def test_most_frequent_label_and_frames():
    labels = np.zeros((20, 20, 20), np.uint8)
    labels[:10] = 4
    labels[10:] = 9
    labels[:, :, :3] = 2
    volume = tarvex.Volume.from_array(labels)
    mesh = sphere_in(volume, 6.0)
    found = tarvex.sample_volume(volume, mesh, kind="ball", radius=3.0, n_samples=15,
                                 reduction="most_frequent")
    assert set(np.unique(found)) <= {2.0, 4.0, 9.0}
    assert {4.0, 9.0} <= set(np.unique(found))

    frames = np.stack([np.full((20, 20, 20), t, np.float32) + np.indices((20, 20, 20))[2]
                       for t in (0.0, 10.0, 20.0)])
    four = tarvex.Volume.from_array(frames, dim_names=("time", "zspace", "yspace", "xspace"))
    values = tarvex.sample_volume(four, mesh, kind="normal", depth=1.0, n_samples=3)
    assert values.shape == (len(mesh.points), 3)
    for t in range(3):
        one = tarvex.Volume.from_array(frames[t])
        np.testing.assert_allclose(values[:, t],
                                   tarvex.sample_volume(one, mesh, kind="normal", depth=1.0,
                                                        n_samples=3), atol=1e-9)


def test_sampling_refusals(ramp_volume):
    mesh = sphere_in(ramp_volume)
    other = sphere_in(ramp_volume, 6.0)
    for arguments, message in [
            (dict(kind="line"), "kind must be one of"),
            (dict(kind="normal"), "depth must be a number"),
            (dict(kind="normal", depth=-1.0), "depth must be at least 0"),
            (dict(kind="ball", radius=float("inf")), "radius must be a number"),
            (dict(kind="between"), "needs the outer surface"),
            (dict(kind="between", outer=other), "points and polygons of the mesh"),
            (dict(kind="between", outer="outer.obj"), "outer must be a tarvex.Polygons"),
            (dict(n_samples=0), "n_samples"),
            (dict(interpolation="spline"), "interpolation"),
            (dict(reduction="median"), "reduction"),
            (dict(fill="none"), "fill must be a number")]:
        with pytest.raises(ValueError, match=message):
            tarvex.sample_volume(ramp_volume, mesh, **arguments)
    with pytest.raises(ValueError, match="tarvex.Polygons"):
        tarvex.sample_volume(ramp_volume, tarvex.Lines([[0, 0, 0], [1, 1, 1]]))
    # Polygons naming missing points, where the polygons give the normals.
    broken = tarvex.Polygons(mesh.points, triangles=mesh.triangles)
    broken.indices = broken.indices.copy()
    broken.indices[4] = len(mesh.points) + 2
    with pytest.raises(ValueError, match="indices"):
        tarvex.sample_volume(ramp_volume, broken, kind="normal", depth=1.0)
    broken.normals = np.ones((3, 3))
    with pytest.raises(ValueError, match="one normal per point"):
        tarvex.sample_volume(ramp_volume, broken, kind="normal", depth=1.0)


def test_colour_by_gives_a_coloured_copy(tmp_path):
    mesh = tarvex.Polygons([[0, 0, 0], [1, 0, 0], [0, 1, 0], [0, 0, 1], [1, 1, 1]],
                           triangles=[[0, 1, 2], [0, 2, 3], [1, 3, 4]])
    values = np.array([0.0, 5.0, 10.0, 20.0, np.nan])
    coloured = tarvex.colour_by(mesh, values, scale="gray", range=(0, 10), above=(0, 255, 0),
                                nan=(255, 0, 0))
    assert coloured.colour_flag == "per_vertex"
    np.testing.assert_array_equal(coloured.colours, [[0, 0, 0, 255], [128, 128, 128, 255],
                                                     [255, 255, 255, 255], [0, 255, 0, 255],
                                                     [255, 0, 0, 255]])
    np.testing.assert_array_equal(coloured.points, mesh.points)
    assert mesh.colour_flag is None and len(mesh.colours) == 1  # the mesh as it was
    # Default range: the finite values; default hot scale, black to white.
    hot = tarvex.colour_by(mesh, values)
    np.testing.assert_array_equal(hot.colours[[0, 3]], [[0, 0, 0, 255], [255, 255, 255, 255]])
    # A colour-coding file: its positions spread over the range.
    (tmp_path / "two.ccd").write_text("-1 blue\n1 red\n")
    user = tarvex.colour_by(mesh, values, scale=tmp_path / "two.ccd", range=(0, 20))
    np.testing.assert_array_equal(user.colours[[0, 3]], [[0, 0, 255, 255], [255, 0, 0, 255]])
    # Written and read back, the colours stay.
    tarvex.write_objects(tmp_path / "coloured.obj", coloured)
    back = tarvex.read_objects(tmp_path / "coloured.obj")[0]
    assert back.colour_flag == "per_vertex"
    np.testing.assert_array_equal(back.colours, coloured.colours)


def test_colour_by_refusals():
    mesh = tarvex.Polygons([[0, 0, 0], [1, 0, 0], [0, 1, 0]], triangles=[[0, 1, 2]])
    for arguments, message in [
            (dict(values=[1, 2]), "one value per point"),
            (dict(values=["a", "b", "c"]), "values must be numbers"),
            (dict(values=[np.nan] * 3), "no finite values"),
            (dict(values=[1, 2, 3], range=(2, 1)), "low below high"),
            (dict(values=[1, 2, 3], range=(0, np.inf)), "finite"),
            (dict(values=[1, 2, 3], range=5), "two numbers"),
            (dict(values=[1, 2, 3], scale="warm"), "scale must be one of"),
            (dict(values=[1, 2, 3], nan=(300, 0, 0)), "between 0 and 255")]:
        with pytest.raises(ValueError, match=message):
            tarvex.colour_by(mesh, **arguments)
    with pytest.raises(ValueError, match="tarvex.Polygons"):
        tarvex.colour_by(tarvex.Marker([0, 0, 0]), [1.0])
