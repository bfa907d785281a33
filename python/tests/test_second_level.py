"""tarvex.second_level against statsmodels' OLS at every voxel: subjects'
maps with an unequal design (a covariate, two groups), a mask, and maps
that are not finite somewhere."""

import numpy as np
import pandas as pd
import pytest
import statsmodels.api as sm

import tarvex

SHAPE = (3, 4, 5)


def subject_maps(tmp_path, n=9):
    rng = np.random.default_rng(21)
    age = rng.uniform(20, 60, n)
    group = np.r_[np.zeros(4), np.ones(n - 4)]
    maps, arrays = [], []
    for s in range(n):
        values = 1.0 + 0.05 * age[s] + 0.8 * group[s] + rng.normal(0, 1, SHAPE)
        arrays.append(values)
        if s % 2:
            path = tmp_path / ("s%d.nii.gz" % s)
            tarvex.save_volume(path, values, dtype="double")
            maps.append(path)
        else:
            maps.append(tarvex.Volume.from_array(values))
    return maps, np.array(arrays), pd.DataFrame({"age": age, "group": group})


@pytest.mark.parametrize("contrast, weights", [("intercept", [0, 0, 1]), ("age", [1, 0, 0]),
                                                ("group - 0.5*age", [-0.5, 1, 0])])
def test_equals_statsmodels_at_every_voxel(tmp_path, contrast, weights):
    maps, arrays, design = subject_maps(tmp_path)
    result = tarvex.second_level(maps, design=design, contrast=contrast)
    x = sm.add_constant(design, prepend=False).to_numpy()
    assert result["dof"] == len(maps) - 3
    for v in np.ndindex(SHAPE):
        fit = sm.OLS(arrays[(slice(None),) + v], x).fit()
        test = fit.t_test(np.array(weights, float))
        assert result["effect"].data[v] == pytest.approx(test.effect.item(), rel=1e-9, abs=1e-12)
        assert result["variance"].data[v] == pytest.approx(test.sd.item() ** 2, rel=1e-9)
        assert result["t"].data[v] == pytest.approx(test.tvalue.item(), rel=1e-9)
        # statsmodels' p is two-sided.
        one_sided = test.pvalue.item() / 2 if test.tvalue.item() > 0 \
            else 1 - test.pvalue.item() / 2
        assert result["p"].data[v] == pytest.approx(one_sided, rel=1e-7)


def test_one_sample_mask_and_missing_values(tmp_path):
    maps, arrays, _ = subject_maps(tmp_path)
    arrays[2, 0, 0, 0] = np.nan
    maps[2] = tarvex.Volume.from_array(arrays[2])
    mask = np.ones(SHAPE, bool)
    mask[2] = False
    result = tarvex.second_level(maps, mask=mask)
    assert np.isnan(result["t"].data[2]).all()
    assert np.isnan(result["t"].data[0, 0, 0])
    from scipy import stats
    expected = stats.ttest_1samp(arrays, 0.0).statistic
    inside = mask.copy()
    inside[0, 0, 0] = False
    np.testing.assert_allclose(result["t"].data[inside], expected[inside], rtol=1e-9)


def test_refusals(tmp_path):
    maps, _, design = subject_maps(tmp_path)
    with pytest.raises(ValueError, match="at least 2 maps"):
        tarvex.second_level(maps[:1])
    with pytest.raises(ValueError, match="9 maps"):
        tarvex.second_level(maps, design=design.iloc[:5])
    with pytest.raises(ValueError, match='no column is named "sex"'):
        tarvex.second_level(maps, design=design, contrast="sex")
    with pytest.raises(ValueError, match="rank-deficient"):
        tarvex.second_level(maps, design=design.assign(twice=2 * design["age"]))
    with pytest.raises(ValueError, match="grid"):
        tarvex.second_level([maps[0], tarvex.Volume.from_array(np.zeros((3, 4, 6)))])
