"""Round-trip properties over many shapes, types, byte orders and affines:
what goes in comes out, values and geometry. A fixed set of examples
(derandomized), small enough for the sanitizer build."""

import numpy as np
import pytest

import tarvex

hypothesis = pytest.importorskip("hypothesis")
from hypothesis import given, settings, strategies as st  # noqa: E402
from hypothesis.extra import numpy as hnp  # noqa: E402

examples = settings(max_examples=15, deadline=None, derandomize=True, database=None)

STORED = ["f4", "f8", "i1", "u1", "i2", "u2", "i4", "u4"]


@st.composite
def volumes(draw, ndim=3):
    """(values, affine) of a small volume: any stored type in either byte
    order, finite reals, and a random rotation, scaling and shift."""
    code = draw(st.sampled_from(STORED))
    dtype = np.dtype(draw(st.sampled_from("<>")) + code)
    shape = draw(hnp.array_shapes(min_dims=ndim, max_dims=ndim, min_side=1, max_side=5))
    elements = (st.floats(-1e6, 1e6, width=32 if code == "f4" else 64) if code[0] == "f"
                else None)
    values = draw(hnp.arrays(dtype, shape, elements=elements))
    angles = draw(st.lists(st.floats(-np.pi, np.pi), min_size=3, max_size=3))
    steps = draw(st.lists(st.floats(0.25, 4.0) | st.floats(-4.0, -0.25), min_size=3,
                          max_size=3))
    shift = draw(st.lists(st.floats(-100, 100), min_size=3, max_size=3))
    rotation = np.eye(3)
    for axis, angle in enumerate(angles):
        c, s = np.cos(angle), np.sin(angle)
        turn = np.eye(3)
        i, j = [k for k in range(3) if k != axis]
        turn[[i, i, j, j], [i, j, i, j]] = [c, -s, s, c]
        rotation = rotation @ turn
    affine = np.zeros((4, ndim + 1))
    affine[:3, ndim - 3:ndim] = rotation * steps
    affine[:3, ndim] = shift
    affine[3, ndim] = 1.0
    return values, affine


@examples
@given(volumes(), st.sampled_from([1, 2]))
def test_volume_files_return_values_and_geometry(tmp_path_factory, drawn, version):
    values, affine = drawn
    path = tmp_path_factory.mktemp("v") / "v.vrn"
    storage = "double" if values.dtype.kind == "f" else None
    tarvex.save_volume(path, values, affine=affine, dtype=storage, version=version)
    stored = tarvex.load_volume(path, dtype="stored")
    np.testing.assert_array_equal(stored.data, values)
    np.testing.assert_allclose(stored.affine, affine, atol=1e-9)
    real = tarvex.load_volume(path, dtype=np.float64)
    np.testing.assert_array_equal(real.data, values.astype(np.float64))
    proxy = tarvex.open_volume(path, dtype=np.float64)
    np.testing.assert_array_equal(proxy[...], values.astype(np.float64))


@examples
@given(volumes())
def test_nibabel_images_return_values_and_world_points(drawn):
    nibabel = pytest.importorskip("nibabel")
    values, affine = drawn
    volume = tarvex.Volume.from_array(values, affine=affine)
    image = volume.to_nibabel()
    again = tarvex.from_nibabel(nibabel.Nifti1Image(np.asanyarray(image.dataobj), image.affine))
    index = np.array([s - 1 for s in values.shape], dtype=float)
    world = volume.voxel_to_world([index])[0]
    np.testing.assert_allclose(again.voxel_to_world(again.world_to_voxel([world]))[0], world,
                               atol=1e-6)
    np.testing.assert_array_equal(again.evaluate([world], order=0), volume.evaluate([world],
                                                                                   order=0))
    np.testing.assert_array_equal(np.sort(again.data, axis=None), np.sort(values, axis=None))


points = hnp.arrays(st.sampled_from([np.dtype("<f8"), np.dtype(">f8"), np.dtype(">f4")]),
                    st.tuples(st.integers(1, 6), st.just(3)),
                    elements=st.floats(-1e4, 1e4, width=32))


@examples
@given(points)
def test_tags_and_object_points_return_as_written(tmp_path_factory, values):
    folder = tmp_path_factory.mktemp("t")
    tarvex.write_tags(folder / "t.tag", values, values[::-1])
    tags = tarvex.read_tags(folder / "t.tag")
    # Tag files hold 15 significant digits.
    exact = values.astype(np.float64)
    np.testing.assert_allclose(tags.points, exact, rtol=1e-14)
    np.testing.assert_allclose(tags.points2, exact[::-1], rtol=1e-14)
    tarvex.write_objects(folder / "l.obj", [tarvex.Lines(values)])
    np.testing.assert_array_equal(tarvex.read_objects(folder / "l.obj")[0].points,
                                  values.astype(np.float32))


@examples
@given(points, st.lists(st.floats(-50, 50), min_size=3, max_size=3))
def test_transforms_move_points_of_either_byte_order_alike(values, shift):
    matrix = np.eye(4)
    matrix[:3, 3] = shift
    transform = tarvex.Transform.from_matrix(matrix.astype(">f8"))
    moved = transform.apply(values)
    np.testing.assert_allclose(moved, values.astype(np.float64) + shift, rtol=1e-12, atol=1e-9)
    np.testing.assert_allclose(transform.apply(moved, inverse=True), values.astype(np.float64),
                               rtol=1e-12, atol=1e-9)
