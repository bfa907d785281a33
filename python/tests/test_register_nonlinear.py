"""tarvex.register(model="nonlinear"): a head bent by a known smooth field
(made with scipy's map_coordinates, not the project's resampler) found
again; the same transform as the program's; resampling through it three
ways; its Jacobian and inverse; the field read back with its vector
dimension; register_many; refused input. dipy's SyN, as a second opinion,
runs in the benchmark only: under the sanitizers it takes minutes."""

import os
import subprocess

import numpy as np
import pytest
from scipy import ndimage

import tarvex
import tarvex.dask

STEP = 4.0
SHAPE = (22, 27, 23)  # z, y, x
AFFINE = np.array([[0, 0, STEP, -44.0], [0, STEP, 0, -52.0], [STEP, 0, 0, -42.0],
                   [0, 0, 0, 1]])


def world_grid():
    z, y, x = np.meshgrid(*[np.arange(n) for n in SHAPE], indexing="ij")
    return np.stack([x * STEP - 44.0, y * STEP - 52.0, z * STEP - 42.0])


def inside(p, centre, radii):
    r = sum(((p[a] - centre[a]) / radii[a]) ** 2 for a in range(3))
    return 1 / (1 + np.exp((np.sqrt(r) - 1) * 12))


def head(p):
    return (300 * inside(p, (0, 0, 0), (40, 48, 38)) + 200 * inside(p, (0, 0, 0), (34, 42, 32))
            - 300 * (inside(p, (-8, 2, 6), (6, 16, 8)) + inside(p, (8, 2, 6), (6, 16, 8)))
            + 250 * inside(p, (-16, 12, 12), (9, 9, 9)))


def labels(p):
    out = np.where(inside(p, (0, 0, 0), (34, 42, 32)) > 0.5, 1, 0)
    out = np.where((inside(p, (-8, 2, 6), (6, 16, 8)) > 0.5)
                   | (inside(p, (8, 2, 6), (6, 16, 8)) > 0.5), 2, out)
    return np.where(inside(p, (-16, 12, 12), (9, 9, 9)) > 0.5, 3, out)


def bend(p):
    """Source world to target world: two Gaussian bumps of about 6 mm."""
    moved = np.array(p, dtype=float)
    for centre, amplitude, width in (((-14, 10, 8), (5, -3, 2), 18.0),
                                     ((14, -16, -4), (-4, 2, 3), 16.0)):
        g = np.exp(-sum((p[a] - centre[a]) ** 2 for a in range(3)) / (2 * width ** 2))
        for a in range(3):
            moved[a] += np.asarray(amplitude[a]) * g
    return moved


def dice(a, b):
    return np.mean([2 * ((a == l) & (b == l)).sum() / ((a == l).sum() + (b == l).sum())
                    for l in (1, 2, 3)])


@pytest.fixture(scope="module")
def pair(tmp_path_factory):
    """The target head on its grid, and the source: the target's image
    sampled at bend(x) by scipy (cubic), so the source's x is the target's
    bend(x)."""
    folder = tmp_path_factory.mktemp("bent")
    grid = world_grid()
    target = head(grid).astype(np.float32)
    moved = bend(grid)
    voxels = np.stack([(moved[2] + 42.0) / STEP, (moved[1] + 52.0) / STEP,
                       (moved[0] + 44.0) / STEP])
    source = ndimage.map_coordinates(target, voxels, order=3, mode="nearest")
    tarvex.save_volume(folder / "target.vrn", target, affine=AFFINE)
    tarvex.save_volume(folder / "source.vrn", source.astype(np.float32), affine=AFFINE)
    tarvex.write_transform(folder / "start.xfm", np.eye(4))
    return folder


OPTIONS = dict(model="nonlinear", initial=np.eye(4), iterations=(40, 30, 20), threads=2)


def test_finds_the_known_bend_and_keeps_it_invertible(pair):
    found = tarvex.register(str(pair / "source.vrn"), str(pair / "target.vrn"), **OPTIONS)
    assert isinstance(found, tarvex.NonlinearRegistration)
    assert found.transform.kind == "concatenated"
    assert found.transform.inverse is found.inverse
    grid = world_grid()
    points = grid.reshape(3, -1).T
    truth = bend(grid).reshape(3, -1).T
    in_head = (head(truth.T) > 100).ravel()
    carried = found.transform.apply(points)
    error = np.linalg.norm(carried - truth, axis=1)[in_head].mean()
    before = np.linalg.norm(points - truth, axis=1)[in_head].mean()
    assert before > 1.5
    assert error <= 1.0 and error <= 0.5 * before
    # The labels: the source's true ones against those carried back from
    # the target's.
    source_labels = labels(bend(grid))
    carried_labels = labels(carried.T.reshape(grid.shape))
    assert dice(source_labels, carried_labels) >= 0.90
    back = found.inverse.apply(carried)
    assert np.sqrt(np.mean(np.sum((back - points)[in_head] ** 2, axis=1))) < 0.2
    jacobian = tarvex.jacobian(found, like=str(pair / "source.vrn"))
    assert jacobian.data.shape == SHAPE
    assert jacobian.data.min() > 0 and jacobian.data.min() < 0.97 and jacobian.data.max() > 1.03
    assert found.report["least_jacobian"] > 0


def test_same_as_the_program_and_resampling_agrees_three_ways(pair, tmp_path):
    program = os.path.join(os.path.dirname(os.environ["TARVEX_CONVERTER"]), "vornregister")
    subprocess.run([program, str(pair / "source.vrn"), str(pair / "target.vrn"),
                    str(tmp_path / "prog.xfm"), "-model", "nonlinear", "-initial",
                    str(pair / "start.xfm"), "-iterations", "40,30,20", "-resampled",
                    str(tmp_path / "prog_res.vrn"), "-inverse", str(tmp_path / "prog_inv.xfm")],
                   check=True, capture_output=True)
    found = tarvex.register(str(pair / "source.vrn"), str(pair / "target.vrn"), **OPTIONS)
    found.write(tmp_path / "py.xfm", inverse_path=tmp_path / "py_inv")
    for name in ("py.xfm", "py_grid_0.vrn", "py_inv.xfm", "py_inv_grid_0.vrn"):
        assert (tmp_path / name).is_file()
    program_field = tarvex.load_volume(tmp_path / "prog_grid_0.vrn", keep_vector=True)
    python_field = tarvex.load_volume(tmp_path / "py_grid_0.vrn", keep_vector=True)
    assert program_field.data.shape == SHAPE + (3,)
    assert program_field.dim_names[-1] == "vector_dimension"
    np.testing.assert_array_equal(program_field.data, python_field.data)
    assert np.abs(python_field.data).max() > 1.0
    # Averaged away unless asked for.
    assert tarvex.load_volume(tmp_path / "py_grid_0.vrn").data.shape == SHAPE
    target = tarvex.load_volume(pair / "target.vrn")
    by_program = tarvex.load_volume(tmp_path / "prog_res.vrn").data
    by_python = tarvex.resample(str(pair / "source.vrn"), found.transform, like=target).data
    by_file = tarvex.resample(str(pair / "source.vrn"), str(tmp_path / "prog.xfm"),
                              like=target).data
    span = float(target.data.max() - target.data.min())
    assert np.abs(by_program - by_python).max() <= 1e-4 * span
    assert np.abs(by_file - by_python).max() <= 1e-4 * span


def test_register_many_writes_the_transform_and_its_field(pair, tmp_path):
    table = tarvex.dask.register_many([str(pair / "source.vrn"), str(pair / "missing.vrn")],
                                      str(pair / "target.vrn"), str(tmp_path), progress=False,
                                      model="nonlinear", initial=str(pair / "start.xfm"),
                                      iterations=[5, 5, 5]).to_pandas()
    assert list(table["status"]) == ["ok", "failed"]
    assert (tmp_path / "source.xfm").is_file() and (tmp_path / "source_grid_0.vrn").is_file()
    assert tarvex.read_transform(tmp_path / "source.xfm").kind == "concatenated"
    assert not (tmp_path / "missing_grid_0.vrn").exists()


def test_jacobian_of_a_linear_transform_is_its_determinant(pair):
    matrix = np.array([[1.1, 0.1, 0, 3], [0, 0.9, 0.05, -2], [0, 0, 1.2, 1], [0, 0, 0, 1]])
    jacobian = tarvex.jacobian(tarvex.Transform.from_matrix(matrix),
                               like=tarvex.load_volume(pair / "target.vrn"))
    np.testing.assert_allclose(jacobian.data, np.linalg.det(matrix[:3, :3]), rtol=1e-5)


def test_refuses_bad_input_with_its_reason(pair, tmp_path):
    flat = np.ones((1,) + SHAPE[1:], np.float32)
    flat[0, 5:15, 5:15] = 50
    tarvex.save_volume(tmp_path / "flat.vrn", flat, affine=AFFINE)
    tarvex.save_volume(tmp_path / "constant.vrn", np.full(SHAPE, 7, np.float32), affine=AFFINE)
    tarvex.save_volume(tmp_path / "nan.vrn", np.full(SHAPE, np.nan, np.float32), affine=AFFINE,
                       dtype="float")
    source, target = str(pair / "source.vrn"), str(pair / "target.vrn")
    cases = [((str(tmp_path / "flat.vrn"), target), {}, ValueError, "voxel along z"),
             ((source, str(tmp_path / "constant.vrn")), {}, ValueError, "constant"),
             ((str(tmp_path / "nan.vrn"), target), {}, ValueError, "constant"),
             ((source, target), {"initial": str(tmp_path / "none.xfm")}, FileNotFoundError,
              "none.xfm"),
             ((source, target), {"radius": 0}, ValueError, "radius"),
             ((source, target), {"iterations": []}, ValueError, "iterations"),
             ((source, target), {"cost": "nmi"}, ValueError, "cost"),
             ((source, target), {"fluid": -1}, ValueError, "fluid"),
             ((source, target), {"target_mask": target}, ValueError, "masks")]
    for arguments, options, error, says in cases:
        options = dict(dict(model="nonlinear", initial=np.eye(4)), **options)
        with pytest.raises(error, match=says):
            tarvex.register(*arguments, **options)
    with pytest.raises(ValueError, match="radius"):
        tarvex.dask.register_many([source], target, str(tmp_path), model="nonlinear", radius=9)
    written = sorted(n for n in os.listdir(tmp_path) if n.endswith((".vrn", ".xfm")))
    assert written == ["constant.vrn", "flat.vrn", "nan.vrn"]
