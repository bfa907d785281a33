"""Cluster tables against scipy.ndimage.label with NumPy sums, and the
false discovery rate threshold against statsmodels."""

import numpy as np
import pytest
from scipy import ndimage

import tarvex
from conftest import oblique_affine

SHAPE = (9, 11, 13)


def smooth_map(seed=3):
    """Blobs of both signs: noise smoothed over 3 voxels, scaled to about
    +-4."""
    noise = np.random.default_rng(seed).normal(size=SHAPE)
    smooth = ndimage.uniform_filter(noise, 3, mode="constant")
    return smooth / smooth.std() * 1.5


def expected_table(values, affine, threshold, two_sided, connectivity, min_size,
                   labels=None):
    """The table from scipy's pieces and NumPy sums: rows of (voxels, peak
    value, peak index, centre index) sorted as cluster_table sorts them,
    and the numbered map."""
    structure = ndimage.generate_binary_structure(3, {6: 1, 18: 2, 26: 3}[connectivity])
    rows = []
    numbered = np.zeros(values.shape, dtype=np.int64)
    pieces = []
    for sign in (1, -1) if two_sided else (1,):
        found, n = ndimage.label(sign * values > threshold, structure=structure)
        for label in range(1, n + 1):
            where = found == label
            inside = np.flatnonzero(where.reshape(-1))
            peak = inside[np.argmax(sign * values.reshape(-1)[inside])]
            weights = values[where]
            centre = (np.argwhere(where) * weights[:, None]).sum(axis=0) / weights.sum()
            pieces.append((where, (where.sum(), values.reshape(-1)[peak], peak, centre)))
    pieces = [p for p in pieces if p[1][0] >= min_size]
    pieces.sort(key=lambda p: (-p[1][0], -abs(p[1][1]), p[1][2]))
    for number, (where, row) in enumerate(pieces, 1):
        numbered[where] = number
        rows.append(row)

    def world(index):
        return (affine @ np.append(index, 1.0))[:3]

    table = {"voxels": [r[0] for r in rows], "peak_value": [r[1] for r in rows],
             "peak": [world(np.unravel_index(r[2], values.shape)) for r in rows],
             "centre": [world(r[3]) for r in rows],
             "peak_index": [np.unravel_index(r[2], values.shape) for r in rows]}
    return table, numbered


@pytest.mark.parametrize("connectivity", [6, 18, 26])
@pytest.mark.parametrize("two_sided,min_size", [(False, 0), (True, 0), (True, 4)])
def test_cluster_table_equals_scipy_pieces(connectivity, two_sided, min_size):
    values = smooth_map()
    affine = oblique_affine()
    volume = tarvex.Volume.from_array(values, affine=affine)
    threshold = 1.2
    table, numbered = tarvex.cluster_table(volume, threshold, min_size=min_size,
                                           two_sided=two_sided, connectivity=connectivity,
                                           return_map=True)
    expected, expected_map = expected_table(values, affine, threshold, two_sided, connectivity,
                                            min_size)
    assert len(table) == len(expected["voxels"]) > 3
    assert list(table["cluster"]) == list(range(1, len(table) + 1))
    assert list(table["voxels"]) == expected["voxels"]
    np.testing.assert_array_equal(table["peak_value"], expected["peak_value"])
    np.testing.assert_allclose(table[["peak_x", "peak_y", "peak_z"]].to_numpy(),
                               expected["peak"], atol=1e-9)
    np.testing.assert_allclose(table[["centre_x", "centre_y", "centre_z"]].to_numpy(),
                               expected["centre"], atol=1e-9)
    voxel_volume = abs(np.linalg.det(affine[:3, :3]))
    np.testing.assert_allclose(table["volume_mm3"], table["voxels"] * voxel_volume)
    np.testing.assert_array_equal(numbered.data, expected_map)
    assert numbered.data.dtype == np.int32
    np.testing.assert_allclose(numbered.affine, affine)
    if two_sided:
        assert (table["peak_value"] < 0).any() and (table["peak_value"] > 0).any()


def test_connectivities_differ_on_diagonal_voxels():
    """Voxels touching by an edge join at 18 and 26, by a corner at 26
    only."""
    values = np.zeros((4, 5, 6))
    values[1, 1, 1] = values[2, 2, 1] = 5.0   # an edge apart
    values[1, 3, 4] = values[2, 4, 5] = 7.0   # a corner apart
    counts = {c: len(tarvex.cluster_table(values, 1.0, connectivity=c)) for c in (6, 18, 26)}
    assert counts == {6: 4, 18: 3, 26: 2}


def test_atlas_label_at_the_peak():
    values = smooth_map(seed=5)
    affine = oblique_affine()
    atlas = np.zeros(SHAPE, dtype=np.int16)
    atlas[:, :6] = 3
    atlas[:, 6:] = 7
    atlas[:4, 6:, :5] = 9
    names = {3: "left part", 7: "right part"}
    table = tarvex.cluster_table(tarvex.Volume.from_array(values, affine=affine), 1.0,
                                 two_sided=True, labels=atlas, label_names=names)
    expected, _ = expected_table(values, affine, 1.0, True, 26, 0)
    found = [names.get(int(atlas[i]), "") for i in expected["peak_index"]]
    assert list(table["label"]) == found
    assert "" in found or len(set(found)) > 1
    plain = tarvex.cluster_table(values, 1.0, two_sided=True, labels=atlas)
    assert list(plain["label"]) == [int(atlas[i]) for i in expected["peak_index"]]


def test_a_threshold_above_every_value_gives_an_empty_table():
    values = smooth_map()
    table, numbered = tarvex.cluster_table(values, 100.0, two_sided=True, return_map=True)
    assert len(table) == 0
    assert list(table.columns) == list(tarvex._clusters.CLUSTER_COLUMNS)
    assert not numbered.data.any()


def test_nan_voxels_are_in_no_cluster():
    values = np.zeros((3, 4, 5))
    values[1, 1, 1:4] = [4.0, np.nan, 5.0]
    table = tarvex.cluster_table(values, 1.0, connectivity=6)
    assert list(table["voxels"]) == [1, 1]
    assert list(table["peak_value"]) == [5.0, 4.0]


@pytest.mark.parametrize("arguments,message", [
    ({"threshold": float("nan")}, "threshold must be a number"),
    ({"threshold": 1.0, "connectivity": 8}, "connectivity must be 6, 18 or 26"),
    ({"threshold": 1.0, "min_size": -1}, "min_size must be a whole number"),
    ({"threshold": 1.0, "labels": np.zeros((3, 3, 3))}, "another grid"),
    ({"threshold": 1.0, "label_names": {1: "a"}}, "label_names go with labels"),
])
def test_cluster_table_refuses(arguments, message):
    with pytest.raises(ValueError, match=message):
        tarvex.cluster_table(smooth_map(), **arguments)


# ---- False discovery rate ----------------------------------------------------

def p_map(seed):
    rng = np.random.default_rng(seed)
    p = rng.uniform(size=SHAPE)
    p[:2] = rng.uniform(0, 0.004, size=(2,) + SHAPE[1:])
    p[5, 5, :4] = np.nan
    return p


@pytest.mark.parametrize("q", [0.01, 0.05, 0.2])
def test_fdr_decisions_equal_statsmodels(q):
    from statsmodels.stats.multitest import multipletests

    p = p_map(1)
    mask = np.ones(SHAPE, dtype=np.uint8)
    mask[:, :, -2:] = 0
    threshold, survivors = tarvex.fdr_threshold(tarvex.Volume.from_array(p, affine=oblique_affine()),
                                                q=q, mask=mask)
    tested = ~np.isnan(p) & (mask != 0)
    rejected = multipletests(p[tested], alpha=q, method="fdr_bh")[0]
    expected = np.zeros(SHAPE, dtype=bool)
    expected[tested] = rejected
    assert rejected.any()
    np.testing.assert_array_equal(survivors.data.astype(bool), expected)
    assert threshold == p[tested][rejected].max()
    np.testing.assert_allclose(survivors.affine, oblique_affine())


def test_fdr_with_nothing_surviving_gives_none():
    p = np.random.default_rng(2).uniform(0.2, 1.0, size=SHAPE)
    threshold, survivors = tarvex.fdr_threshold(p)
    assert threshold is None
    assert survivors.dtype == bool and not survivors.any()


@pytest.mark.parametrize("p,arguments,message", [
    (np.full((2, 3, 4), 1.5), {}, "p values must lie in"),
    (np.full((2, 3, 4), 0.5), {"q": 0.0}, "q must lie in"),
    (np.full((2, 3, 4), 0.5), {"mask": np.ones((2, 3))}, "the mask's shape"),
])
def test_fdr_refuses(p, arguments, message):
    with pytest.raises(ValueError, match=message):
        tarvex.fdr_threshold(p, **arguments)


def test_fdr_keeps_p_values_on_the_line():
    """p_(k) equal to k q / m survives (the values are exact in binary)."""
    from statsmodels.stats.multitest import multipletests

    p = np.array([0.375, 0.9, 0.125, 0.25])
    threshold, survivors = tarvex.fdr_threshold(p, q=0.5)
    assert threshold == 0.375
    np.testing.assert_array_equal(survivors, multipletests(p, alpha=0.5, method="fdr_bh")[0])
    np.testing.assert_array_equal(survivors, [True, False, True, True])


def test_values_summing_to_zero_give_the_plain_centre():
    values = np.full((3, 4, 5), -5.0)
    values[1, 2, 1:3] = [1.0, -1.0]
    table = tarvex.cluster_table(values, -2.0, connectivity=6)
    assert list(table["voxels"]) == [2]
    np.testing.assert_allclose(table.loc[0, ["centre_x", "centre_y", "centre_z"]].to_numpy(float),
                               [1.5, 2.0, 1.0])


def test_of_tied_peaks_the_first_voxel_is_the_peak():
    values = np.zeros((3, 4, 5))
    values[1, 2, 1:4] = [2.0, 6.0, 6.0]
    values[2, 2, 1] = 6.0
    table = tarvex.cluster_table(values, 1.0)
    # The first voxel in the array's order holding 6: (1, 2, 2), x = 2.
    assert list(table.loc[0, ["peak_x", "peak_y", "peak_z"]]) == [2.0, 2.0, 1.0]
