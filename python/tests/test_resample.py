"""tarvex.resample against independent references on the same data: scipy's
affine_transform (orders 0 and 1, and 3 on a quadratic field), nibabel's
resample_from_to by value at world points, the library's own evaluation at
the carried-back points, and a thin-plate spline fitted to tags checked by
pushing points forward. Then the grid choices, the GIL, and the refusals."""

import threading
import time

import numpy as np
import pytest

import tarvex
from conftest import oblique_affine

ndimage = pytest.importorskip("scipy.ndimage")


def centre_of(affine, shape):
    return affine[:3, :3] @ ((np.array(shape) - 1) / 2.0) + affine[:3, 3]


# The world middle of the sources below (oblique_affine, 18 x 20 x 22).
MIDDLE = centre_of(oblique_affine(), (18, 20, 22))


def turned(angle, scale=(1.0, 1.0, 1.0), shift=(0.0, 0.0, 0.0), about=MIDDLE):
    """A 4 by 4 world transform: a turn about z (and a little shear) through
    about, a scale per axis, a shift."""
    c, s = np.cos(angle), np.sin(angle)
    m = np.eye(4)
    m[:3, :3] = np.array([[c, -s, 0.1], [s, c, 0.0], [0.0, 0.05, 1.0]]) @ np.diag(scale)
    m[:3, 3] = about - m[:3, :3] @ about + shift
    return m


def smooth_field(shape):
    i, j, k = np.meshgrid(*[np.arange(n, dtype=float) for n in shape], indexing="ij")
    return 50 + 30 * np.sin(0.5 * i + 0.2) * np.cos(0.4 * j) + 2.0 * k - 0.3 * i * k


def source_volume(shape=(18, 20, 22), dtype="short", values=None):
    values = smooth_field(shape) if values is None else values
    array = values.astype(np.int16) if dtype == "short" else values
    affine = oblique_affine()
    return tarvex.Volume.from_array(array, affine=affine)


def target_grid(shape=(16, 19, 17)):
    """An oblique, anisotropic grid over the source's middle, reaching past
    it, turned otherwise than the source."""
    angle = -0.25
    c, s = np.cos(angle), np.sin(angle)
    affine = np.eye(4)
    affine[:3, 0] = np.array([0.0, s, c]) * 2.4
    affine[:3, 1] = np.array([s, c, 0.0]) * 1.9
    affine[:3, 2] = np.array([c, -s, 0.0]) * -0.9
    affine[:3, 3] = MIDDLE - centre_of(affine, shape) + affine[:3, 3]
    return affine, shape


def voxel_map(source, affine_out, world):
    """The matrix and offset scipy takes: output array index to source array
    index, through world (source world = inv(world) @ target world)."""
    m = np.linalg.inv(source.affine) @ np.linalg.inv(world) @ affine_out
    return m[:3, :3], m[:3, 3]


@pytest.mark.parametrize("order", [0, 1])
@pytest.mark.parametrize("angle", [0.0, 0.3])
def test_linear_transforms_agree_with_scipy(order, angle):
    source = source_volume()
    affine, shape = target_grid()
    world = turned(angle, scale=(1.05, 0.95, 1.0), shift=(0.5, -1.0, 0.25))
    ours = tarvex.resample(source, world, affine=affine, shape=shape, order=order, fill=-7.0,
                           dtype="double")
    matrix, offset = voxel_map(source, affine, world)
    theirs = ndimage.affine_transform(source.real_values().astype(float), matrix, offset, output_shape=shape,
                                      order=order, mode="grid-constant", cval=-7.0)
    values = source.real_values()
    span = float(values.max() - values.min())
    np.testing.assert_allclose(ours.data, theirs, rtol=0, atol=1e-4 * span)
    inside = ours.data != -7.0
    assert 0.2 < inside.mean() < 1.0  # the grid reaches past the source


def test_cubic_is_the_library_evaluation_at_the_carried_back_points():
    source = source_volume(dtype="float")
    affine, shape = target_grid()
    spline = tarvex.fit_transform(*_tag_pairs(), kind="tps")
    result = tarvex.resample(source, spline, affine=affine, shape=shape, order=3, fill=2.5,
                             dtype="double")
    index = np.indices(shape).reshape(3, -1).T.astype(float)
    back = spline.apply(result.voxel_to_world(index), inverse=True)
    expected = source.evaluate(back, order=3, outside_value=2.5).reshape(shape)
    np.testing.assert_array_equal(result.data, expected)
    # Through a matrix the points agree to a hair, so the values nearly.
    world = turned(0.3)
    result = tarvex.resample(source, world, affine=affine, shape=shape, order=3, dtype="double")
    back = tarvex.Transform.from_matrix(world).apply(result.voxel_to_world(index), inverse=True)
    expected = source.evaluate(back, order=3).reshape(shape)
    np.testing.assert_allclose(result.data, expected, rtol=0, atol=1e-7)


def test_cubic_agrees_with_scipy_where_both_are_exact():
    shape = (24, 24, 24)
    i, j, k = np.meshgrid(*[np.arange(n, dtype=float) for n in shape], indexing="ij")
    field = 3 + 0.2 * i * i - 0.1 * i * j + 0.05 * k * k + 0.5 * j
    source = tarvex.Volume.from_array(field, affine=oblique_affine())
    affine, out_shape = target_grid((12, 12, 12))
    world = turned(0.2, shift=(0.0, 0.0, 0.0))
    ours = tarvex.resample(source, world, affine=affine, shape=out_shape, order=3,
                           dtype="double").data
    matrix, offset = voxel_map(source, affine, world)
    theirs = ndimage.affine_transform(field, matrix, offset, output_shape=out_shape, order=3,
                                      mode="mirror")
    # Away from the edges, where scipy's prefilter and our fallback do not reach.
    index = np.indices(out_shape).reshape(3, -1).T
    at = index @ matrix.T + offset
    interior = np.all((at > 7) & (at < np.array(shape) - 8), axis=1).reshape(out_shape)
    assert interior.sum() > 50
    span = float(field.max() - field.min())
    np.testing.assert_allclose(ours[interior], theirs[interior], rtol=0, atol=1e-4 * span)


def test_agrees_with_nibabel_at_the_same_world_points():
    processing = pytest.importorskip("nibabel.processing")
    source = source_volume(dtype="float")
    affine, shape = target_grid()
    like = tarvex.Volume.from_array(np.zeros(shape, np.uint8), affine=affine)
    ours = tarvex.resample(source, like=like, order=1, dtype="double")
    target = like.to_nibabel()
    theirs = processing.resample_from_to(source.to_nibabel(), target, order=1).get_fdata()
    index = np.indices(shape).reshape(3, -1).T.astype(float)
    world = ours.voxel_to_world(index)
    nib_index = np.rint(
        (np.linalg.inv(target.affine) @ np.c_[world, np.ones(len(world))].T)[:3].T).astype(int)
    theirs_here = theirs[tuple(nib_index.T)]
    # Where every corner lies inside the source (the two differ at the edge).
    at = source.world_to_voxel(world)
    inside = np.all((at >= 0) & (at <= np.array(source.shape) - 1), axis=1)
    assert inside.sum() > 100
    np.testing.assert_allclose(ours.data.reshape(-1)[inside], theirs_here[inside], atol=1e-9)


def _tag_pairs():
    rng = np.random.default_rng(3)
    src = rng.uniform(-12, 12, (12, 3)) + [0, 10, 8]
    return src, src + rng.normal(0, 1.2, src.shape)


def test_thin_plate_spline_points_go_forward_to_their_targets():
    src, dst = _tag_pairs()
    spline = tarvex.fit_transform(src, dst, kind="tps")
    # Each voxel holds its own world point, which linear interpolation keeps.
    # Array axes zspace, yspace, xspace run along world z, y and x.
    shape = (30, 30, 30)
    axes = np.array([[0.0, 0.0, 1.0], [0.0, 1.0, 0.0], [1.0, 0.0, 0.0]])
    origin = np.array([-15.0, -5.0, -7.0])
    index = np.indices(shape).reshape(3, -1).T.astype(float)
    world = origin + index @ axes.T
    full = np.zeros((4, 5))
    full[:3, :3], full[:3, 4], full[3, 4] = axes, origin, 1.0
    points = tarvex.Volume.from_array(world.reshape(shape + (3,)), affine=full,
                                      dim_names=("zspace", "yspace", "xspace",
                                                 "vector_dimension"))
    grid, grid_shape = np.eye(4), (10, 11, 12)
    grid[:3, :3], grid[:3, 3] = axes, [-6, 3, 1]
    result = tarvex.resample(points, spline, affine=grid, shape=grid_shape, order=1,
                             dtype="double")
    assert result.shape == grid_shape + (3,)
    back = result.data.reshape(-1, 3)
    index = np.indices(grid_shape).reshape(3, -1).T.astype(float)
    target = result.voxel_to_world(np.c_[index, np.zeros(len(index))])
    # The points are the spline's own inverse at the targets...
    np.testing.assert_allclose(back, spline.apply(target, inverse=True), rtol=0, atol=1e-9)
    # ...which goes forward to them within its stopping rules (Newton's
    # method stops at a summed error of 0.01 or at steps below 0.01).
    error = np.abs(spline.apply(back) - target).sum(axis=1)
    assert error.max() <= 0.02
    assert np.median(error) < 0.01


def test_grid_choices_and_types(tmp_path):
    source = source_volume()
    path = tmp_path / "source.vrn"
    tarvex.save_volume(path, source, dtype="short")
    like_path = tmp_path / "like.vrn"
    affine, shape = target_grid()
    tarvex.save_volume(like_path, np.zeros(shape), affine=affine, dtype="byte")
    from_files = tarvex.resample(path, like=like_path, order=0)
    from_volumes = tarvex.resample(tarvex.load_volume(path, dtype="stored"),
                                   like=tarvex.load_volume(like_path), order=0)
    from_numbers = tarvex.resample(path, affine=affine, shape=shape, order=0)
    proxy = tarvex.resample(path, like=tarvex.open_volume(like_path), order=0)
    for other in (from_volumes, from_numbers, proxy):
        np.testing.assert_array_equal(from_files.data, other.data)
    assert from_files.dtype == np.int16  # the source's own type by default
    np.testing.assert_allclose(from_files.affine, affine, atol=1e-9)
    own = tarvex.resample(source)  # no grid: the source's own, so the source back
    np.testing.assert_array_equal(own.data, source.data)
    assert tarvex.resample(source, dtype="float", fill=np.nan, like=like_path).dtype == np.float32


def test_the_interpreter_runs_on_while_it_resamples():
    source = source_volume(shape=(60, 60, 60), dtype="float")
    times = {}

    def work():
        times["start"] = time.perf_counter()
        tarvex.resample(source, turned(0.3), order=3, threads=1)
        times["end"] = time.perf_counter()

    worker = threading.Thread(target=work)
    ticks = []
    worker.start()
    while worker.is_alive():
        ticks.append(time.perf_counter())
        time.sleep(0.001)
    worker.join()
    during = [t for t in ticks if times["start"] + 0.005 < t < times["end"] - 0.005]
    assert times["end"] - times["start"] > 0.02
    assert len(during) > 3


def test_refusals_raise_with_the_library_message(tmp_path):
    source = source_volume()
    bad = tmp_path / "bad.xfm"
    bad.write_text("KEL Transform File\nTransform_Type = Linear;\nLinear_Transform = 1 2;\n")
    flat = tarvex.Volume.from_array(np.ones((4, 5)), dim_names=("yspace", "xspace"))
    squash = np.eye(4)  # the third axis in the plane of the others, to a hair
    squash[:3, 2] = [1.0, 1.0, 1e-15]
    zero_step = np.eye(4)
    zero_step[:3, 1] = 0
    with pytest.raises(ValueError, match="singular"):
        tarvex.resample(source, squash)
    with pytest.raises(ValueError, match="shape"):
        tarvex.resample(source, affine=np.eye(4), shape=(4, 0, 4))
    with pytest.raises(ValueError, match="singular"):
        tarvex.resample(source, affine=zero_step, shape=(4, 4, 4))
    with pytest.raises(ValueError):
        tarvex.resample(source, bad)
    with pytest.raises(FileNotFoundError):
        tarvex.resample(tmp_path / "none.vrn")
    with pytest.raises(ValueError, match="x, y and z"):
        tarvex.resample(flat)
    with pytest.raises(ValueError, match="float or double"):
        tarvex.resample(source, fill=np.nan, dtype="short")
    with pytest.raises(ValueError, match="order"):
        tarvex.resample(source, order=4)
    with pytest.raises(ValueError, match="not both"):
        tarvex.resample(source, like=source, affine=np.eye(4), shape=(2, 2, 2))
