"""tarvex.dask.group_map against scipy.stats at every voxel,
label_stats_many against label_stats subject by subject, a task's memory
held to its slab, and the map drawn as a statistics map."""

import os
import subprocess
import tracemalloc
import warnings
from contextlib import contextmanager

import numpy as np
import pytest
import skimage.io
from scipy import stats

import tarvex
import tarvex.dask as tdask

SHAPE = (8, 9, 10)


def write_group(tmp_path, name, arrays):
    paths = []
    for i, array in enumerate(arrays):
        path = str(tmp_path / ("%s%02d.vrn" % (name, i)))
        tarvex.save_volume(path, array.astype(np.float32), dtype="float")
        paths.append(path)
    return paths


@pytest.fixture
def groups(tmp_path):
    """2 x 20 subjects; group b higher and wider in a block."""
    rng = np.random.default_rng(2)
    a = [rng.normal(100, 5, SHAPE) for _ in range(20)]
    b = [rng.normal(100, 8, SHAPE) for _ in range(20)]
    for array in b:
        array[2:5, 3:7, 4:8] += 12
    # A voxel without spread: no t there.
    for array in a + b:
        array[0, 0, 0] = 7.0
    a_paths, b_paths = write_group(tmp_path, "a", a), write_group(tmp_path, "b", b)
    read = lambda paths: np.array([tarvex.load_volume(p, dtype=np.float64).data for p in paths])
    return a_paths, b_paths, read(a_paths), read(b_paths)


@contextmanager
def quiet():
    """scipy's words about the voxel without spread, and its 0 / 0."""
    with warnings.catch_warnings(), np.errstate(divide="ignore", invalid="ignore"):
        warnings.simplefilter("ignore", RuntimeWarning)
        yield


def close(got, expected, tolerance=1e-6):
    """Equal to tolerance where expected is a number, NaN where it is not."""
    got, expected = np.asarray(got), np.asarray(expected)
    known = np.isfinite(expected)
    return np.array_equal(np.isnan(got), ~known) and \
        np.max(np.abs(got[known] - expected[known]) / np.abs(expected[known])) < tolerance


def test_welch_one_sample_and_correlation_equal_scipy(groups):
    a_paths, b_paths, a, b = groups
    t, df = tdask.group_map(a_paths, b_paths, kind="welch")
    with quiet():
        expected = stats.ttest_ind(a, b, axis=0, equal_var=False)
        va, vb = a.var(0, ddof=1) / 20, b.var(0, ddof=1) / 20
        welch_df = (va + vb) ** 2 / (va ** 2 / 19 + vb ** 2 / 19)
    assert np.isnan(t.data[0, 0, 0]) and np.isnan(df.data[0, 0, 0])
    assert close(t.data, expected.statistic)
    assert close(df.data, welch_df)
    assert np.allclose(t.affine, tarvex.load_volume(a_paths[0]).affine)

    t, df = tdask.group_map(a_paths, kind="one_sample", popmean=99.0)
    with quiet():
        assert close(t.data, stats.ttest_1samp(a, 99.0, axis=0).statistic)
    assert np.all(df.data[1:] == 19)

    covariate = np.linspace(20, 80, 20) + np.random.default_rng(4).normal(0, 5, 20)
    t, df = tdask.group_map(a_paths, kind="correlation", covariate=covariate)
    r = np.array([stats.pearsonr(a[:, i, j, k], covariate)[0] if (i, j, k) != (0, 0, 0)
                  else np.nan for i, j, k in np.ndindex(SHAPE)]).reshape(SHAPE)
    assert close(t.data, r * np.sqrt(18 / (1 - r * r)))
    assert np.all(df.data[1:] == 18)


def test_a_task_holds_its_slab_not_the_volume(tmp_path):
    """Run by the synchronous scheduler in this process, a map cut into
    slabs by a small memory allowance holds a fraction of what the sums of
    the whole volume would take."""
    import dask
    shape = (40, 48, 50)
    rng = np.random.default_rng(9)
    a = write_group(tmp_path, "a", [rng.normal(0, 1, shape) for _ in range(3)])
    b = write_group(tmp_path, "b", [rng.normal(0, 1, shape) for _ in range(3)])
    whole = np.prod(shape) * 120  # bytes of sums for every voxel
    with dask.config.set(scheduler="synchronous"):
        # Once first, so that the modules it imports are not counted.
        tdask.group_map(a[:2], b[:2])
        tracemalloc.start()
        t, _ = tdask.group_map(a, b, memory=np.prod(shape[1:]) * 120 * 40)
        _, peak = tracemalloc.get_traced_memory()
        tracemalloc.stop()
    # The result itself (two float64 maps, and their Volumes' copies) comes
    # on top.
    assert peak - 4 * 8 * np.prod(shape) < whole / 4
    read = lambda paths: np.array([tarvex.load_volume(p, dtype=np.float64).data for p in paths])
    assert close(t.data, stats.ttest_ind(read(a), read(b), axis=0, equal_var=False).statistic)


def test_group_map_refusals(groups, tmp_path):
    a_paths, b_paths, _, _ = groups
    other = str(tmp_path / "other.vrn")
    tarvex.save_volume(other, np.zeros((8, 9, 11), np.float32))
    cases = [
        (dict(group_a=a_paths, group_b=b_paths[:1]), "at least 2 subjects in each group"),
        (dict(group_a=a_paths, group_b=b_paths[:-1] + [other]), "lie on different grids"),
        (dict(group_a=a_paths, kind="ranks"), "kind must be one of"),
        (dict(group_a=a_paths, kind="correlation"), "needs the covariate"),
        (dict(group_a=a_paths, kind="correlation", covariate=[1, 2]), "2 covariate values"),
        (dict(group_a=a_paths, kind="correlation", covariate=[3] * 20), "must be finite numbers"),
        (dict(group_a=a_paths, group_b=b_paths, kind="one_sample"), "takes one group"),
        (dict(group_a=a_paths[0], group_b=b_paths), "not one name"),
    ]
    for arguments, match in cases:
        with pytest.raises(ValueError, match=match):
            tdask.group_map(**arguments)


def test_label_stats_many_is_label_stats_of_each_subject(groups, tmp_path):
    a_paths, _, _, _ = groups
    labels = np.zeros(SHAPE, np.int16)
    labels[:4] = 1
    labels[4:, :5] = 9
    atlas = str(tmp_path / "atlas.vrn")
    tarvex.save_volume(atlas, labels)
    table = tdask.label_stats_many(a_paths[:2], atlas, names={1: "front"},
                                   subjects=["s1", "s2"], progress=False)
    assert table.index.names == ["subject", "label"]
    assert list(table.index.get_level_values("subject").unique()) == ["s1", "s2"]
    for subject, path in zip(["s1", "s2"], a_paths):
        one = tarvex.label_stats(tarvex.load_volume(path, dtype=np.float64), labels,
                                 names={1: "front"})
        assert table.loc[subject].equals(one)

    broken = str(tmp_path / "broken.vrn")
    with open(broken, "w") as file:
        file.write("not a volume\n")
    kept = tdask.label_stats_many(a_paths[:1] + [broken], atlas, errors="skip", progress=False)
    assert list(kept.attrs["failed"]) == [broken]
    assert list(kept.index.get_level_values("subject").unique()) == a_paths[:1]
    with pytest.raises(ValueError, match="1 of 1 subjects failed: .*broken.vrn"):
        tdask.label_stats_many([broken], atlas, progress=False)


def test_the_map_draws_as_a_statistics_map(groups, tmp_path):
    a_paths, b_paths, _, _ = groups
    t, _ = tdask.group_map(b_paths, a_paths)
    anatomy = tarvex.load_volume(a_paths[0])
    options = dict(threshold=3.0, cut=tuple(t.affine[:3] @ [3, 5, 6, 1]), annotations=False,
                   size=(300, 100))
    picture = tarvex.plot_volume(anatomy, stat=t, **options)
    picture.save(tmp_path / "map.png")
    pixels = skimage.io.imread(str(tmp_path / "map.png"))[..., :3].astype(int)
    # Each panel shows the effect's block in the map's hot colours (red
    # above green above blue) and grey where t is below the threshold.
    coloured = (pixels[..., 0] > pixels[..., 1] + 20) & (pixels[..., 1] >= pixels[..., 2])
    for panel in range(3):
        assert coloured[:, panel * 100:(panel + 1) * 100].sum() > 50
    assert coloured.mean() < 0.5
    program = os.environ.get("TARVEX_IVSNAP")
    if program is None:
        pytest.skip("the renderer's path is given by the test run")
    stat = str(tmp_path / "t.vrn")
    tarvex.save_volume(stat, t, dtype="double")
    cut = [repr(float(c)) for c in options["cut"]]
    subprocess.run([program, a_paths[0], "-stat", stat, "-threshold", "3", "-cut"] + cut +
                   ["-no_annotations", "-size", "300", "100", "-out_file",
                    str(tmp_path / "program.png")], check=True)
    assert (tmp_path / "program.png").read_bytes() == picture.png


@pytest.mark.parametrize("n_a, n_b", [(3, 5), (11, 7)])
def test_welch_degrees_of_freedom_of_unequal_groups_equal_scipy(tmp_path, n_a, n_b):
    """Groups of different sizes and spreads: each group's variance is
    divided by its own count, so no swap of the two can go unseen."""
    rng = np.random.default_rng(n_a * 10 + n_b)
    shape = (3, 4, 5)
    a = np.array([rng.normal(10, 1, shape) for _ in range(n_a)])
    b = np.array([rng.normal(12, 4, shape) for _ in range(n_b)])
    a_paths = write_group(tmp_path, "a", a)
    b_paths = write_group(tmp_path, "b", b)
    read = lambda paths: np.array([tarvex.load_volume(p, dtype=np.float64).data for p in paths])
    a, b = read(a_paths), read(b_paths)
    t, df = tdask.group_map(a_paths, b_paths, kind="welch")
    expected = stats.ttest_ind(a, b, axis=0, equal_var=False)
    va, vb = a.var(0, ddof=1) / n_a, b.var(0, ddof=1) / n_b
    welch_df = (va + vb) ** 2 / (va ** 2 / (n_a - 1) + vb ** 2 / (n_b - 1))
    assert close(t.data, expected.statistic)
    assert close(df.data, welch_df)
    # The p value that the map's t and degrees of freedom give is scipy's.
    assert close(2 * stats.t.sf(np.abs(t.data), df.data), expected.pvalue, 1e-5)
