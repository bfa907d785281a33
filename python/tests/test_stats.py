"""tarvex.label_stats, smooth, calc and threshold against scipy.ndimage
and NumPy on the same arrays, and their refusals."""

import numpy as np
import pytest
from scipy import ndimage

import tarvex
from conftest import oblique_affine

FWHM_PER_SIGMA = 2.0 * np.sqrt(2.0 * np.log(2.0))


def relative(a, b):
    a, b = np.asarray(a, float), np.asarray(b, float)
    return np.max(np.abs(a - b) / np.maximum(np.abs(b), 1e-300))


@pytest.fixture
def study():
    """Data with a large offset on an oblique grid, and labels that are
    sparse, large, negative, beyond 32 bits, in runs and scattered."""
    rng = np.random.default_rng(7)
    shape = (12, 15, 18)
    data = (1e5 + rng.normal(0, 30, shape)).astype(np.float32)
    labels = np.zeros(shape)
    labels[2:6, 3:9, 4:12] = 7
    labels[6:11, :, 10:] = -40
    labels[:, 12:, :5] = 2.0 ** 40
    labels[rng.random(shape) < 0.02] = 3
    affine = oblique_affine()
    return (tarvex.Volume.from_array(data, affine=affine),
            tarvex.Volume.from_array(labels, affine=affine), data.astype(np.float64), labels)


def test_label_stats_equal_scipy_ndimage(study):
    volume, label_volume, data, labels = study
    table = tarvex.label_stats(volume, label_volume)
    index = [-40, 3, 7, 2 ** 40]
    assert list(table.index) == index
    assert list(table.columns) == ["voxels", "values", "volume_mm3", "mean", "std", "min", "max",
                                   "median", "centroid_x", "centroid_y", "centroid_z"]
    counts = ndimage.sum(np.ones_like(data), labels, index)
    assert list(table["voxels"]) == list(counts)
    voxel_mm3 = abs(np.linalg.det(oblique_affine()[:3, :3]))
    assert relative(table["volume_mm3"], counts * voxel_mm3) < 1e-12
    for column, function in (("mean", ndimage.mean), ("std", ndimage.standard_deviation),
                             ("min", ndimage.minimum), ("max", ndimage.maximum),
                             ("median", ndimage.median)):
        assert relative(table[column], function(data, labels, index)) < 1e-9, column
    # NumPy's own float64 mean and population deviation.
    for label in index:
        values = data[labels == label]
        assert relative(table.loc[label, "mean"], values.mean()) < 1e-9
        assert relative(table.loc[label, "std"], values.std()) < 1e-9
    centres = np.array(ndimage.center_of_mass(np.ones_like(data), labels, index))
    world = (oblique_affine() @ np.c_[centres, np.ones(len(index))].T)[:3].T
    got = table[["centroid_x", "centroid_y", "centroid_z"]].to_numpy()
    assert np.max(np.abs(got - world)) < 1e-9


def test_label_stats_index_mask_names_and_background(study, tmp_path):
    volume, label_volume, data, labels = study
    # The mask removes label 7 whole and part of -40.
    mask = np.ones(data.shape, np.uint8)
    mask[:6] = 0
    names = tmp_path / "names.txt"
    names.write_text("# atlas\n7 seven\n-40 minus forty\n")
    table = tarvex.label_stats(volume, labels, names=names, mask=mask, index=[7, 5, -40])
    assert list(table.index) == [7, 5, -40]
    assert list(table["name"]) == ["seven", "", "minus forty"]
    assert list(table["voxels"][:2]) == [0, 0]
    assert np.isnan(table.loc[7, "mean"]) and np.isnan(table.loc[5, "centroid_x"])
    inside = (labels == -40) & (mask > 0)
    assert table.loc[-40, "voxels"] == inside.sum()
    assert relative(table.loc[-40, "median"], np.median(data[inside])) < 1e-12

    with_background = tarvex.label_stats(volume, label_volume, background=True)
    assert relative(with_background.loc[0, "mean"], data[labels == 0].mean()) < 1e-9
    whole = tarvex.label_stats(volume, mask=mask)
    assert len(whole) == 1 and whole["voxels"][0] == mask.sum()
    assert relative(whole["mean"][0], data[mask > 0].mean()) < 1e-9
    several = tarvex.label_stats({"t1": volume, "twice": tarvex.Volume.from_array(
        data * 2, affine=oblique_affine())}, labels)
    assert relative(several.loc[("twice", 7), "mean"], 2 * several.loc[("t1", 7), "mean"]) < 1e-12


def test_label_stats_refusals(study):
    volume, label_volume, data, labels = study
    cases = [
        (dict(labels=labels + 0.5), "not a whole number"),
        (dict(labels=labels, mask=np.zeros(data.shape)), "the mask selects no voxel"),
        (dict(labels=np.zeros((3, 3, 3))), "another grid than the data: sizes"),
        (dict(labels=labels, names={1: "x"}, index=[1.5]), "index must be whole numbers"),
        (dict(names={1: "x"}), "names go with labels"),
    ]
    for arguments, match in cases:
        with pytest.raises(ValueError, match=match):
            tarvex.label_stats(volume, **arguments)


def test_smooth_equals_gaussian_filter_on_an_anisotropic_grid():
    rng = np.random.default_rng(3)
    data = rng.normal(0, 1, (20, 24, 28)).astype(np.float32)
    data[5:12, 6:18, 3:9] += 10
    affine = np.diag([3.0, 2.0, 1.0, 1.0])[[2, 1, 0, 3]]  # z 3 mm, y 2 mm, x 1 mm
    affine[3] = [0, 0, 0, 1]
    affine = np.array([[0, 0, 1.0, 0], [0, 2.0, 0, 0], [3.0, 0, 0, 0], [0, 0, 0, 1]])
    volume = tarvex.Volume.from_array(data, affine=affine)
    fwhm = (4.0, 5.0, 6.0)  # x, y, z
    for truncate in (4.0, 2.5):
        smooth = tarvex.smooth(volume, fwhm, truncate=truncate)
        assert smooth.dtype == np.float32
        assert np.allclose(smooth.affine, affine)
        sigma = np.array([fwhm[2] / 3.0, fwhm[1] / 2.0, fwhm[0] / 1.0]) / FWHM_PER_SIGMA
        expected = ndimage.gaussian_filter(data.astype(np.float64), sigma, mode="nearest",
                                           truncate=truncate)
        assert np.max(np.abs(smooth.data - expected)) < 1e-5 * np.ptp(data)


def test_a_delta_smooths_to_the_width_asked_in_mm():
    n = 61
    data = np.zeros((n, n, n), np.float32)
    data[30, 30, 30] = 1
    steps = (1.5, 0.75, 1.0)  # z, y, x
    affine = np.array([[0, 0, steps[2], 0], [0, steps[1], 0, 0], [steps[0], 0, 0, 0],
                       [0, 0, 0, 1]])
    fwhm = {"x": 6.0, "y": 4.0, "z": 9.0}
    smooth = tarvex.smooth(tarvex.Volume.from_array(data, affine=affine),
                           (fwhm["x"], fwhm["y"], fwhm["z"])).data
    profiles = {"z": smooth[:, 30, 30], "y": smooth[30, :, 30], "x": smooth[30, 30, :]}
    for (axis, profile), step in zip(profiles.items(), steps):
        half = profile.max() / 2
        above = np.nonzero(profile >= half)[0]
        lo, hi = above[0], above[-1]
        # Where the profile crosses half its peak, between samples.
        left = lo - (profile[lo] - half) / (profile[lo] - profile[lo - 1])
        right = hi + (profile[hi] - half) / (profile[hi] - profile[hi + 1])
        assert abs((right - left) * step / fwhm[axis] - 1) < 0.02, axis


def test_nan_is_left_out_and_does_not_spread():
    data = np.full((10, 12, 14), 4.0)
    data[:, :, 7:] = 9.0
    data[3:6, 4:8, 5:9] = np.nan
    smooth = tarvex.smooth(data, 3.0).data
    valid = ~np.isnan(data)
    assert np.array_equal(np.isnan(smooth), ~valid)
    sigma = 3.0 / FWHM_PER_SIGMA
    weights = ndimage.gaussian_filter(valid.astype(float), sigma, mode="nearest")
    sums = ndimage.gaussian_filter(np.where(valid, data, 0), sigma, mode="nearest")
    assert np.max(np.abs(smooth[valid] - (sums / weights)[valid])) < 1e-5 * 5


@pytest.mark.parametrize("fwhm, match", [(0, "above 0"), (-2, "above 0"), ((4, 4), "three"),
                                         (np.nan, "above 0"), ("x", "a number")])
def test_smooth_refuses_widths(fwhm, match):
    with pytest.raises(ValueError, match=match):
        tarvex.smooth(np.zeros((4, 4, 4)), fwhm)


def test_calc_equals_numpy():
    rng = np.random.default_rng(5)
    a = rng.normal(100, 30, (9, 10, 11)).astype(np.float32)
    b = rng.integers(-5, 5, (9, 10, 11)).astype(np.int16)
    c = rng.random((9, 10, 11))
    volumes = {n: tarvex.Volume.from_array(x, affine=oblique_affine())
               for n, x in (("a", a), ("b", b), ("c", c))}
    A, B, C = a.astype(float), b.astype(float), c
    with np.errstate(divide="ignore", invalid="ignore"):
        cases = [
            ("a > 100 ? b : 0", np.where(A > 100, B, 0)),
            ("if(a > 100 and c < 0.5, b, -1)", np.where((A > 100) & (C < 0.5), B, -1)),
            ("a < 80 or b == 2", ((A < 80) | (B == 2)).astype(float)),
            ("(a + b) * c / 2 - a ^ 2", (A + B) * C / 2 - A ** 2),
            ("abs(b) + sqrt(c) + exp(c) + log(a)", np.abs(B) + np.sqrt(C) + np.exp(C) + np.log(A)),
            ("min(a, b, 50) + max(b, c)", np.minimum(np.minimum(A, B), 50) + np.maximum(B, C)),
            ("a / b", A / B),
            ("sqrt(b)", np.sqrt(B)),
        ]
    for expression, expected in cases:
        for dtype, tolerance in (("float64", 1e-12), ("float32", 1e-6)):
            got = tarvex.calc(expression, dtype=dtype, **volumes)
            assert got.dtype == np.dtype(dtype)
            assert np.allclose(got.affine, oblique_affine())
            assert np.array_equal(np.isnan(got.data), np.isnan(expected)), expression
            assert np.array_equal(np.isposinf(got.data), np.isposinf(expected)), expression
            finite = np.isfinite(expected)
            assert relative(got.data[finite], expected[finite]) < tolerance or \
                np.max(np.abs(got.data[finite] - expected[finite])) < tolerance, expression
    as_bytes = tarvex.calc("a / 2", dtype="byte", a=volumes["a"])
    assert as_bytes.dtype == np.uint8
    assert np.array_equal(as_bytes.data, np.clip(np.floor(A / 2 + 0.5), 0, 255))


def test_calc_refusals():
    a = tarvex.Volume.from_array(np.ones((4, 5, 6)))
    other = tarvex.Volume.from_array(np.ones((4, 5, 7)))
    cases = [
        (("a + c",), dict(a=a), "names c, which is not given"),
        (("a +",), dict(a=a), "does not parse"),
        (("a + b",), dict(a=a, b=other), "the volume b lies on another grid than the volume a"),
        (("3",), dict(a=a), "uses none of the volumes"),
        (("a",), dict(), "at least one volume"),
    ]
    for args, volumes, match in cases:
        with pytest.raises(ValueError, match=match):
            tarvex.calc(*args, **volumes)


def test_threshold_and_its_largest_piece_equal_scipy_label():
    rng = np.random.default_rng(11)
    data = ndimage.gaussian_filter(rng.normal(0, 1, (20, 22, 24)), 1.5)
    data[0, 0, 0] = np.nan
    mask = tarvex.threshold(data, 0.05, None)
    expected = data >= 0.05
    assert mask.dtype == np.uint8 and np.array_equal(mask.data, expected)
    pieces, n = ndimage.label(expected)
    sizes = ndimage.sum(expected, pieces, range(1, n + 1))
    assert n > 2
    largest = tarvex.threshold(data, 0.05, None, largest=True)
    assert np.array_equal(largest.data, pieces == 1 + np.argmax(sizes))
    kept = tarvex.calc("a >= 0.05", dtype="byte", largest=True, a=data)
    assert np.array_equal(kept.data, largest.data)
    assert np.array_equal(tarvex.threshold(data, None, -0.05).data, data <= -0.05)
    level = data[5, 6, 7]
    assert np.array_equal(tarvex.threshold(data, level, level).data, data == level)
    with pytest.raises(ValueError, match="above high"):
        tarvex.threshold(data, 2, 1)
