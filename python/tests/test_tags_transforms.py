"""Tag point files, transform files, the tag-based fits and applying
transforms, through the library."""

import numpy as np
import pytest

import tarvex


def rotation(angle_z, angle_x):
    cz, sz, cx, sx = np.cos(angle_z), np.sin(angle_z), np.cos(angle_x), np.sin(angle_x)
    return (np.array([[cz, -sz, 0], [sz, cz, 0], [0, 0, 1]])
            @ np.array([[1, 0, 0], [0, cx, -sx], [0, sx, cx]]))


def cloud(n=12, seed=3):
    return np.random.default_rng(seed).uniform(-50, 50, size=(n, 3))


def test_tags_round_trip_every_field(tmp_path):
    points, points2 = cloud(4), cloud(4, seed=4)
    labels = ["left eye", None, "nose", ""]
    tarvex.write_tags(tmp_path / "t.tag", points, points2, weights=[1.5, 0, 2, 3],
                      structure_ids=[4, -1, 5, 6], patient_ids=[-1, 7, 8, 9], labels=labels,
                      comments="made by the test")
    text = (tmp_path / "t.tag").read_text()
    assert text.startswith("KEL Tag Point File\nVolumes = 2;\n%made by the test\n")
    tags = tarvex.read_tags(tmp_path / "t")
    assert len(tags) == 4
    np.testing.assert_allclose(tags.points, points, rtol=1e-14)
    np.testing.assert_allclose(tags.points2, points2, rtol=1e-14)
    np.testing.assert_array_equal(tags.weights, [1.5, 0, 2, 3])
    np.testing.assert_array_equal(tags.structure_ids, [4, -1, 5, 6])
    np.testing.assert_array_equal(tags.patient_ids, [-1, 7, 8, 9])
    # A tag written without a label reads back with an empty one.
    assert tags.labels == ["left eye", "", "nose", ""]
    tarvex.write_tags(tmp_path / "one.tag", points[:2])
    one = tarvex.read_tags(tmp_path / "one.tag")
    assert one.points2 is None and one.labels == [None, None]


def test_bad_tags(tmp_path):
    with pytest.raises(ValueError, match="double quote"):
        tarvex.write_tags(tmp_path / "q.tag", cloud(1), labels=['say "hi"'])
    with pytest.raises(ValueError, match="one value per tag"):
        tarvex.write_tags(tmp_path / "w.tag", cloud(2), weights=[1.0])
    assert not list(tmp_path.glob("*.tag"))
    (tmp_path / "bad.tag").write_text("KEL Tag Point File\nVolumes = 3;\nPoints =\n;\n")
    with pytest.raises(ValueError, match="invalid # volumes: 3"):
        tarvex.read_tags(tmp_path / "bad.tag")
    with pytest.raises(FileNotFoundError):
        tarvex.read_tags(tmp_path / "missing.tag")


@pytest.mark.parametrize("kind, make", [
    ("rigid", lambda p: p @ rotation(0.4, -0.2).T + [5, -3, 2]),
    ("similarity", lambda p: 1.7 * p @ rotation(-0.3, 0.5).T + [1, 2, 3]),
    ("affine", lambda p: p @ np.array([[1.1, 0.2, 0], [0.1, 0.9, 0.3], [0, -0.2, 1.3]]).T
     + [4, 0, -1]),
])
def test_linear_fits_recover_the_transform(tmp_path, kind, make):
    src = cloud()
    dst = make(src)
    fitted = tarvex.fit_transform(src, dst, kind=kind)
    assert fitted.kind == "linear"
    np.testing.assert_allclose(fitted.apply(src), dst, atol=1e-6)
    np.testing.assert_allclose(tarvex.apply_transform(fitted, dst, inverse=True), src,
                               atol=1e-6)
    tarvex.write_transform(tmp_path / "fit", fitted, comments="fitted")
    back = tarvex.read_transform(tmp_path / "fit.xfm")
    np.testing.assert_array_equal(back.matrix, fitted.matrix)


def test_thin_plate_spline_passes_through_its_tags(tmp_path):
    src = cloud(10)
    dst = src + np.random.default_rng(9).normal(scale=2.0, size=src.shape)
    tags_path = tmp_path / "pairs.tag"
    tarvex.write_tags(tags_path, src, dst)
    fitted = tarvex.fit_transform(tarvex.read_tags(tags_path), kind="tps")
    assert fitted.kind == "thin_plate_spline" and fitted.matrix is None
    np.testing.assert_allclose(fitted(src), dst, atol=1e-6)
    tarvex.write_transform(tmp_path / "tps.xfm", fitted)
    np.testing.assert_allclose(tarvex.read_transform(tmp_path / "tps.xfm")(src), dst, atol=1e-6)


def test_bad_fits_and_transforms(tmp_path):
    line = np.c_[np.arange(5.0), np.zeros(5), np.zeros(5)]
    with pytest.raises(ValueError, match="cannot fit"):
        tarvex.fit_transform(line, line + 1, kind="affine")
    with pytest.raises(ValueError, match="kind"):
        tarvex.fit_transform(line, line, kind="warp")
    with pytest.raises(ValueError, match="same number"):
        tarvex.fit_transform(cloud(5), cloud(4))
    with pytest.raises(ValueError, match="singular"):
        tarvex.write_transform(tmp_path / "s.xfm", np.diag([1.0, 0, 1, 1]))
    with pytest.raises(ValueError, match="4 by 4"):
        tarvex.Transform.from_matrix(np.eye(3))
    assert not (tmp_path / "s.xfm").exists()
    (tmp_path / "bad.xfm").write_text("KEL Transform File\nTransform_Type = Linear;\n")
    with pytest.raises(ValueError, match="bad.xfm"):
        tarvex.read_transform(tmp_path / "bad.xfm")
    shift = tarvex.Transform.from_matrix(np.c_[np.eye(4, 3), [1, 2, 3, 1]])
    np.testing.assert_allclose(shift.apply([[0, 0, 0], [1, 1, 1]]), [[1, 2, 3], [2, 3, 4]])
