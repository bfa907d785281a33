"""The first-level model against independent references: the design built
here by integrating scipy's gamma densities, OLS against NumPy's least
squares, AR(1) against a direct prewhitened fit at each voxel (and
statsmodels' GLS on a few voxels), z against t's exact tail."""

import mpmath
import numpy as np
import pandas as pd
import pytest
import statsmodels.api as sm
from scipy import stats

import tarvex
from tarvex import _tarvex

import glm_fixtures as fx
from glm_numpy import ar1_table


@pytest.fixture(scope="module")
def events():
    return fx.events_table()


@pytest.fixture(scope="module")
def reference(events):
    return fx.reference_design(events)


@pytest.fixture(scope="module")
def series(reference):
    return fx.synthetic_run(reference)


@pytest.mark.parametrize("hrf", ["spm", "glover"])
def test_design_columns_equal_the_integrated_gamma_densities(events, hrf):
    model = tarvex.first_level(fx.run_volume(np.zeros((fx.N, 2, 1, 1))), events, hrf=hrf,
                               noise="ols")
    reference = fx.reference_design(events, hrf=hrf)
    assert list(model.design.columns) == list(reference.columns)
    assert list(model.design.columns)[:2] == ["faces", "houses"]
    assert len(model.design) == fx.N
    np.testing.assert_allclose(model.design.to_numpy(), reference.to_numpy(), rtol=0, atol=1e-6)
    # A sustained stimulus plateaus at 1.
    long_block = pd.DataFrame({"onset": [0.0], "duration": [200.0], "trial_type": ["on"]})
    model = tarvex.first_level(fx.run_volume(np.zeros((fx.N, 2, 1, 1))), long_block, hrf=hrf,
                               noise="ols")
    np.testing.assert_allclose(model.design["on"].to_numpy()[20:100], 1.0, atol=1e-9)


def test_design_with_derivatives_confounds_and_other_high_pass(events):
    rng = np.random.default_rng(1)
    confounds = pd.DataFrame({"trans_x": rng.normal(size=fx.N), "rot_z": rng.normal(size=fx.N)})
    model = tarvex.first_level(fx.run_volume(np.zeros((fx.N, 2, 1, 1))), events,
                               confounds=confounds, derivatives=True, high_pass=0.02,
                               noise="ols")
    names = list(model.design.columns)
    k = int(np.floor(2 * fx.N * fx.TR * 0.02))
    assert names == (["faces", "faces_derivative", "houses", "houses_derivative", "trans_x",
                      "rot_z"] + ["drift_%d" % i for i in range(1, k + 1)] + ["intercept"])
    np.testing.assert_array_equal(model.design["trans_x"], confounds["trans_x"])
    np.testing.assert_allclose(model.design[["drift_%d" % i for i in range(1, k + 1)]],
                               fx.drifts(fx.N, fx.TR, 0.02), atol=1e-12)
    # The derivative column is the time derivative of the condition's.
    faces = model.design["faces"].to_numpy()
    shifted = fx.reference_design(events.assign(onset=events["onset"] - 1e-4))["faces"]
    numeric = (shifted.to_numpy() - fx.reference_design(events)["faces"].to_numpy()) / 1e-4
    np.testing.assert_allclose(model.design["faces_derivative"], numeric, atol=2e-4)
    assert np.abs(faces).max() > 0.5


def test_design_written_exactly(events, tmp_path):
    model = tarvex.first_level(fx.run_volume(np.zeros((fx.N, 2, 1, 1))), events, noise="ols")
    path = tmp_path / "design.tsv"
    tarvex.write_design(model.design, path)
    back = pd.read_csv(path, sep="\t", float_precision="round_trip")
    assert list(back.columns) == list(model.design.columns)
    np.testing.assert_array_equal(back.to_numpy(), model.design.to_numpy())


def _ols_reference(x, y, c):
    beta, _, rank, _ = np.linalg.lstsq(x, y, rcond=None)
    residuals = y - x @ beta
    dof = x.shape[0] - rank
    sigma2 = (residuals ** 2).sum(axis=0) / dof
    variance = sigma2 * (c @ np.linalg.inv(x.T @ x) @ c)
    effect = c @ beta
    return effect, variance, effect / np.sqrt(variance), dof


def test_ols_equals_numpy_least_squares(events, reference, series):
    run = fx.run_volume(series)
    model = tarvex.first_level(run, events, noise="ols")
    x = reference.to_numpy()
    y = np.asarray(run.data, np.float64).reshape(fx.N, -1)
    for expr, c in [("faces - houses", [1, -1]), ("0.5*faces + 0.5*houses", [0.5, 0.5]),
                    ("2*houses", [0, 2])]:
        weights = np.zeros(x.shape[1])
        weights[:2] = c
        np.testing.assert_array_equal(model.weights(expr), weights)
        effect, variance, t, dof = _ols_reference(x, y, weights)
        maps = model.contrast(expr)
        assert model.dof == dof
        np.testing.assert_allclose(maps["effect"].data.reshape(-1), effect, rtol=1e-5, atol=1e-7)
        np.testing.assert_allclose(maps["variance"].data.reshape(-1), variance, rtol=1e-5)
        np.testing.assert_allclose(maps["t"].data.reshape(-1), t, rtol=1e-5, atol=1e-6)
        assert maps["z"].shape == fx.SHAPE


def _whitener(rho, n):
    a = np.eye(n) - rho * np.eye(n, k=-1)
    a[0, 0] = np.sqrt(1 - rho ** 2)
    return a


def test_ar1_equals_a_direct_prewhitened_fit_and_statsmodels(events, reference, series):
    run = fx.run_volume(series)
    model = tarvex.first_level(run, events, noise="ar1")
    x = reference.to_numpy()
    y = np.asarray(run.data, np.float64).reshape(fx.N, -1)
    grid, expected = ar1_table(x)
    c = np.zeros(x.shape[1])
    c[:2] = [1.0, -0.5]
    maps = model.contrast("faces - 0.5*houses")
    z_map, t_map = maps["z"].data.reshape(-1), maps["t"].data.reshape(-1)
    residuals = y - x @ np.linalg.lstsq(x, y, rcond=None)[0]
    observed = (residuals[1:] * residuals[:-1]).sum(0) / (residuals ** 2).sum(0)
    rhos = np.interp(observed, expected, grid)
    dof = fx.N - x.shape[1]
    for v in range(y.shape[1]):
        a = _whitener(rhos[v], fx.N)
        effect, variance, t, _ = _ols_reference(a @ x, a @ y[:, v], c)
        np.testing.assert_allclose(maps["effect"].data.reshape(-1)[v], effect, rtol=1e-6,
                                   atol=1e-8)
        np.testing.assert_allclose(maps["variance"].data.reshape(-1)[v], variance, rtol=1e-6)
        z = stats.norm.isf(stats.t.sf(t, dof))
        np.testing.assert_allclose(z_map[v], z, rtol=1e-6, atol=1e-7)
    # statsmodels' GLS with the same AR(1) covariance gives the same t.
    lags = np.abs(np.subtract.outer(np.arange(fx.N), np.arange(fx.N)))
    for v in (0, 37, 200):
        result = sm.GLS(y[:, v], x, sigma=rhos[v] ** lags).fit()
        np.testing.assert_allclose(t_map[v], result.t_test(c).tvalue.item(), rtol=1e-6)
    # The estimate of rho is not biased low.
    assert abs(np.median(rhos) - fx.RHO) < 0.06
    assert np.median(observed) < fx.RHO - 0.05


def test_blobs_found_and_false_positives_near_nominal(events, reference):
    faces, houses = fx.blobs()
    inside = faces | houses
    rates = []
    for seed in (11, 12, 13):
        run = fx.run_volume(fx.synthetic_run(reference, seed=seed))
        model = tarvex.first_level(run, events)
        z_faces = model.contrast("faces")["z"].data
        z_houses = model.contrast("houses")["z"].data
        assert (z_faces[faces] > 3.5).all() and (z_houses[houses] > 3.5).all()
        rates.append((z_faces[~inside] > stats.norm.isf(0.05)).mean())
        rates.append((z_houses[~inside] > stats.norm.isf(0.05)).mean())
    assert 0.02 < np.mean(rates) < 0.08


def test_mask_leaves_nan_outside_and_fits_alike_inside(events, series):
    run = fx.run_volume(series)
    mask = np.zeros(fx.SHAPE, bool)
    mask[1:4, 2:6, 0:7] = True
    whole = tarvex.first_level(run, events, noise="ar1").contrast("faces")
    masked = tarvex.first_level(run, events, noise="ar1", mask=mask).contrast("faces")
    for name in ("effect", "variance", "t", "z"):
        assert np.isnan(masked[name].data[~mask]).all()
        np.testing.assert_array_equal(masked[name].data[mask], whole[name].data[mask])


def test_results_do_not_depend_on_the_thread_count(events, series):
    run = fx.run_volume(series)
    one = tarvex.first_level(run, events, threads=1).contrast("faces - houses")
    two = tarvex.first_level(run, events, threads=2).contrast("faces - houses")
    for name in ("effect", "variance", "t", "z"):
        np.testing.assert_array_equal(one[name].data, two[name].data)


@pytest.mark.parametrize("t, dof", [(0.7, 12), (-2.5, 30), (8.0, 5), (40.0, 10), (1e3, 60),
                                     (1e12, 40), (-1e12, 40)])
def test_z_carries_the_one_sided_p_of_t_far_out(t, dof):
    mpmath.mp.dps = 60
    t_mp = mpmath.mpf(t)
    x = dof / (dof + t_mp ** 2)
    tail = mpmath.betainc(dof / 2.0, 0.5, 0, x, regularized=True) / 2
    p = tail if t > 0 else 1 - tail
    # Solved in logarithms, where the tail is smooth however far out; the
    # normal's symmetry gives z of a negative t.
    z = mpmath.findroot(lambda z: mpmath.log(mpmath.erfc(z / mpmath.sqrt(2)) / 2)
                        - mpmath.log(tail), mpmath.sqrt(-2 * mpmath.log(tail)))
    z = z if t > 0 else -z
    assert float(_tarvex.z_of_t(t, dof)) == pytest.approx(float(z), rel=1e-9, abs=1e-12)
    assert float(_tarvex.t_upper_p(t, dof)) == pytest.approx(float(p), rel=1e-9, abs=1e-300)




def test_refusals(events, series, tmp_path):
    run = fx.run_volume(series)
    with pytest.raises(ValueError, match="4-D volume with a time dimension"):
        tarvex.first_level(tarvex.Volume.from_array(np.zeros((4, 5, 6), np.float32)), events)
    with pytest.raises(ValueError, match="disagrees with the run's time step"):
        tarvex.first_level(run, events, tr=2.5)
    late = events.copy()
    late.loc[late["trial_type"] == "houses", "onset"] += 1000.0
    with pytest.raises(ValueError, match='"houses" has no onset inside the run'):
        tarvex.first_level(run, late)
    model = tarvex.first_level(run, events, noise="ols")
    for expr, why in [("faces - chairs", 'no column is named "chairs"'),
                      ("faces * houses", "multiplies two columns"),
                      ("faces + 1", "adds a number"), ("faces -", "ends where"),
                      ("(faces", "not closed"), ("2", "names no column")]:
        with pytest.raises(ValueError, match=why):
            model.contrast(expr)
    confounds = pd.DataFrame({"copy": 2.0 * model.design["faces"]})
    with pytest.raises(ValueError, match='rank-deficient: the column "copy"'):
        tarvex.first_level(run, events, confounds=confounds)
    with pytest.raises(ValueError, match="has no \"trial_type\" column"):
        tarvex.first_level(run, events.drop(columns="trial_type"))
    text = tmp_path / "events.tsv"
    text.write_text("onset\tduration\ttrial_type\n1,5\t2\tfaces\n")
    with pytest.raises(ValueError, match='events row 2: the onset "1,5" is not a number'):
        tarvex.first_level(run, text)
    with pytest.raises(ValueError, match="confounds have 3 rows"):
        tarvex.first_level(run, events, confounds=pd.DataFrame({"a": [1.0, 2.0, 3.0]}))
    with pytest.raises(ValueError, match='noise must be "ar1" or "ols"'):
        tarvex.first_level(run, events, noise="ar2")
