"""Permutation inference: the exact p values of every sign flip, MNE's
permutation t test, ordinary least squares t, cluster sizes and TFCE from
scipy's pieces, the family-wise error rate under the null, the same result
on a two-process cluster, and the refusals."""

import itertools

import numpy as np
import pytest
from scipy import ndimage

import tarvex
from conftest import oblique_affine

GRID = (3, 4, 5)


def group_maps(n, seed, effect=0.0, shape=GRID):
    rng = np.random.default_rng(seed)
    maps = rng.normal(size=(n,) + shape)
    maps[:, :, :2] += effect
    return maps


def one_sample_t(maps):
    n = maps.shape[0]
    return maps.mean(axis=0) / (maps.std(axis=0, ddof=1) / np.sqrt(n))


def every_flip(n):
    """Draw k flips subject i when bit i of k is set."""
    return np.array([[-1.0 if (k >> i) & 1 else 1.0 for i in range(n)] for k in range(2 ** n)])


@pytest.mark.parametrize("two_sided,n_permutations", [(False, 2 ** 10), (True, 5000)])
def test_every_sign_flip_gives_the_exact_p_values(two_sided, n_permutations):
    n = 10
    maps = group_maps(n, seed=1, effect=0.8)
    mask = np.ones(GRID, dtype=bool)
    mask[2, 3, :] = False
    volumes = [tarvex.Volume.from_array(m, affine=oblique_affine()) for m in maps]
    result = tarvex.permutation_test(volumes, n_permutations=n_permutations,
                                     two_sided=two_sided, mask=mask.astype(np.uint8))
    assert result["n_permutations"] == 2 ** n
    assert result["dof"] == n - 1
    t = one_sample_t(maps)
    maxima = []
    for signs in every_flip(n):
        flipped = one_sample_t(maps * signs[:, None, None, None])[mask]
        maxima.append(np.abs(flipped).max() if two_sided else flipped.max())
    maxima = np.array(maxima)
    np.testing.assert_allclose(result["max_t"], maxima, rtol=1e-12)
    observed = np.abs(t) if two_sided else t
    expected = np.array([(maxima >= v - 1e-9).mean() for v in observed[mask]])
    np.testing.assert_array_equal(result["p_fwe"].data[mask], expected)
    np.testing.assert_allclose(result["t"].data[mask], t[mask], rtol=1e-12)
    assert np.isnan(result["p_fwe"].data[~mask]).all()
    assert result["p_fwe"].data.dtype == np.float64
    np.testing.assert_allclose(result["t"].affine, oblique_affine())
    assert expected.min() < 0.05 < expected.max()


def test_agrees_with_mne_within_monte_carlo_error():
    from mne.stats import permutation_t_test

    n, n_draws = 16, 2000
    maps = group_maps(n, seed=2, effect=0.6, shape=(2, 3, 7))
    result = tarvex.permutation_test(list(maps), n_permutations=n_draws, two_sided=True, seed=4)
    flat = maps.reshape(n, -1)
    t_mne, p_mne, _ = permutation_t_test(flat, n_permutations=n_draws, tail=0, seed=0,
                                         verbose=False)
    np.testing.assert_allclose(result["t"].data.reshape(-1), t_mne, rtol=1e-10)
    p = result["p_fwe"].data.reshape(-1)
    error = np.sqrt(2 * np.maximum(p * (1 - p), 1.0 / n_draws) / n_draws)
    assert np.all(np.abs(p - p_mne) <= 5 * error + 2.0 / n_draws)
    assert p.min() < 0.05 < p.max()


def test_row_permutations_fit_ordinary_least_squares():
    import statsmodels.api as sm

    n = 13
    rng = np.random.default_rng(3)
    group = np.array([0] * 6 + [1] * 7, dtype=float)
    age = rng.uniform(20, 60, n)
    maps = group_maps(n, seed=4) + group[:, None, None, None] * 0.9
    design = {"group": group, "age": age}
    result = tarvex.permutation_test(list(maps), design=design, contrast="group",
                                     n_permutations=200)
    assert result["dof"] == n - 3
    x = sm.add_constant(np.column_stack([group, age]))
    expected = [sm.OLS(maps[:, i, j, k], x).fit().tvalues[1]
                for i, j, k in np.ndindex(*GRID)]
    np.testing.assert_allclose(result["t"].data.reshape(-1), expected, rtol=1e-9)
    # Two group columns that sum to one stand for the intercept: the same
    # comparison as group against an intercept.
    cells = tarvex.permutation_test(list(maps), design={"a": 1 - group, "b": group, "age": age},
                                    contrast={"b": 1, "a": -1}, n_permutations=200)
    np.testing.assert_allclose(cells["t"].data, result["t"].data, rtol=1e-9)
    assert cells["dof"] == n - 3
    # A column named intercept is the intercept, whatever it holds.
    named = tarvex.permutation_test(list(maps), design={"intercept": np.ones(n), "group": group,
                                                        "age": age},
                                    contrast=[0, 1, 0], n_permutations=200)
    np.testing.assert_allclose(named["t"].data, result["t"].data, rtol=1e-9)


def test_draws_depend_on_the_seed_alone():
    maps = list(group_maps(12, seed=5, effect=0.4))
    a = tarvex.permutation_test(maps, n_permutations=300, seed=7, threads=1)
    b = tarvex.permutation_test(maps, n_permutations=300, seed=7, threads=2)
    c = tarvex.permutation_test(maps, n_permutations=300, seed=8)
    np.testing.assert_array_equal(a["max_t"], b["max_t"])
    assert not np.array_equal(a["max_t"], c["max_t"])
    # Draw 0 is the observed labelling.
    assert a["max_t"][0] == np.nanmax(a["t"].data)


def test_family_wise_error_rate_under_the_null_is_near_five_percent():
    """200 null studies of 8 subjects, every flip drawn: the share in which
    some voxel has p_fwe <= 0.05 is near 5% within its binomial error."""
    n_studies, hits = 200, 0
    rng = np.random.default_rng(6)
    for _ in range(n_studies):
        maps = rng.normal(size=(8, 2, 3, 4))
        result = tarvex.permutation_test(list(maps), n_permutations=256, threads=1)
        hits += np.nanmin(result["p_fwe"].data) <= 0.05
    rate = hits / n_studies
    expected = 12 / 256   # p values are multiples of 1/256
    assert abs(rate - expected) <= 3 * np.sqrt(expected * (1 - expected) / n_studies)


def reference_tfce(t, steps=100):
    out = np.zeros_like(t)
    structure = np.ones((3, 3, 3))
    for sign in (1, -1):
        part = sign * t
        top = part.max()
        if not top > 0:
            continue
        dh = top / steps
        for s in range(1, steps + 1):
            h = top if s == steps else dh * s
            found, _ = ndimage.label(part >= h, structure=structure)
            sizes = np.bincount(found.reshape(-1))
            sizes[0] = 0
            out += sign * np.sqrt(sizes[found]) * h ** 2 * dh
    return out


def test_cluster_sizes_and_tfce_equal_scipy_pieces_for_every_flip():
    n = 7
    shape = (4, 5, 6)
    maps = ndimage.uniform_filter(group_maps(n, seed=7, effect=0.5, shape=shape),
                                  size=(1, 2, 2, 2))
    mask = np.ones(shape, dtype=bool)
    mask[0, 0, :] = False
    result = tarvex.permutation_test(list(maps), n_permutations=10 ** 6, two_sided=True,
                                     cluster_threshold=1.5, tfce=True, mask=mask)
    assert result["n_permutations"] == 2 ** n
    structure = np.ones((3, 3, 3))
    largest, enhanced = [], []
    for signs in every_flip(n):
        t = np.where(mask, one_sample_t(maps * signs[:, None, None, None]), 0.0)
        sizes = []
        for sign in (1, -1):
            found, _ = ndimage.label(sign * t > 1.5, structure=structure)
            counts = np.bincount(found.reshape(-1))[1:]
            sizes.append(counts.max() if counts.size else 0)
        largest.append(max(sizes))
        enhanced.append(np.abs(reference_tfce(t)).max())
    np.testing.assert_array_equal(result["max_cluster"], largest)
    np.testing.assert_allclose(result["max_tfce"], enhanced, rtol=1e-9)
    t = np.where(mask, one_sample_t(maps), 0.0)
    np.testing.assert_allclose(result["tfce"].data[mask], reference_tfce(t)[mask], rtol=1e-9)
    # A voxel's cluster p: the share of draws with a cluster as large as its.
    found, _ = ndimage.label(t > 1.5, structure=structure)
    counts = np.bincount(found.reshape(-1))
    inside = found > 0
    assert inside.any()
    expected = [(np.array(largest) >= counts[f]).mean() for f in found[inside]]
    np.testing.assert_allclose(result["p_cluster_fwe"].data[inside], expected)
    outside = mask & (np.abs(t) <= 1.5)
    assert (result["p_cluster_fwe"].data[outside] == 1).all()
    p_tfce = result["p_tfce_fwe"].data[mask]
    assert 0 < p_tfce.min() and p_tfce.max() <= 1


def test_the_same_seed_gives_the_same_result_on_a_two_process_cluster():
    import dask
    import distributed

    maps = list(group_maps(9, seed=8, effect=0.3))
    design = {"x": np.arange(9.0)}
    alone = tarvex.permutation_test(maps, design=design, contrast="x", n_permutations=400,
                                    seed=11, cluster_threshold=1.0)
    with dask.config.set({"distributed.scheduler.allowed-failures": 0}):
        with distributed.LocalCluster(n_workers=2, processes=True, threads_per_worker=1,
                                      dashboard_address=":0") as cluster, \
                distributed.Client(cluster) as client:
            spread = tarvex.permutation_test(maps, design=design, contrast="x",
                                             n_permutations=400, seed=11,
                                             cluster_threshold=1.0, client=client)
    for key in ("max_t", "max_cluster"):
        np.testing.assert_array_equal(spread[key], alone[key])
    for key in ("t", "p_fwe", "p_cluster_fwe"):
        np.testing.assert_array_equal(spread[key].data, alone[key].data)


@pytest.mark.parametrize("change,message", [
    ({"maps": [np.zeros(GRID)] * 4 + [np.zeros((3, 4, 6))]}, "map 4 has shape"),
    ({"maps": [tarvex.Volume.from_array(np.ones(GRID))] * 4 +
      [tarvex.Volume.from_array(np.ones(GRID), affine=oblique_affine())]}, "map 4 lies on another grid"),
    ({"design": {"age": [1.0, 2.0, 3.0]}}, "the design has 3 rows for 5 maps"),
    ({"design": {"age": [1.0, 2.0, 3.0, 4.0, 6.0]}, "contrast": "sex"},
     "unknown column 'sex'.*intercept, age"),
    ({"n_permutations": 0}, "n_permutations must be a whole number of 1 or more"),
    ({"design": {"a": [1.0, 2, 3, 4, 5], "b": [2.0, 4, 6, 8, 10]}, "contrast": "a"},
     "not independent"),
    ({"maps": [np.ones(GRID)]}, "two or more maps"),
])
def test_bad_input_gets_one_clear_message(change, message):
    arguments = {"maps": list(group_maps(5, seed=9)), "n_permutations": 10}
    arguments.update(change)
    with pytest.raises(ValueError, match=message):
        tarvex.permutation_test(**arguments)


def test_row_permutations_draw_every_labelling_of_a_small_design():
    """Two groups of 2 and 3 subjects have 10 labellings; 400 draws meet
    each, and the distinct maxima are those of the 10 labellings' t maps
    (the intercept's part taken out first changes no t)."""
    import statsmodels.api as sm

    n = 5
    maps = group_maps(n, seed=10, effect=0.0, shape=(2, 2, 3))
    maps[:2] += 1.5
    group = np.array([1.0, 1.0, 0.0, 0.0, 0.0])
    result = tarvex.permutation_test(list(maps), design={"group": group}, contrast="group",
                                     n_permutations=400, seed=3)
    flat = maps.reshape(n, -1)
    expected = set()
    for members in itertools.combinations(range(n), 2):
        labels = np.zeros(n)
        labels[list(members)] = 1.0
        x = sm.add_constant(labels)
        expected.add(round(max(sm.OLS(flat[:, v], x).fit().tvalues[1]
                               for v in range(flat.shape[1])), 9))
    assert {round(value, 9) for value in result["max_t"]} == expected
    assert np.nanmin(result["p_fwe"].data) == pytest.approx(
        np.mean(result["max_t"] >= np.nanmax(result["t"].data) - 1e-9))
