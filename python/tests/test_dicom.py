"""tarvex.read_dicom, convert_dicom and tarvex.dask.convert_dicom_many on
series made with pydicom (the truth known) and on pydicom's shipped files."""

import logging
import os

import nibabel as nib
import numpy as np
import pytest

import tarvex
import tarvex.dask

import dicom_series_maker as maker

SHIPPED = "/usr/lib/python3/dist-packages/pydicom/data/test_files"


def test_read_dicom_gives_volumes_with_meta(tmp_path):
    order = [0, 3, 1, 4, 2]
    bold = maker.make_series(tmp_path / "in", 7, "rest", slices=5, times=2, slice_order=order,
                             tr_ms=1200, prefix="A", slope=0.5, intercept=2)
    t1 = maker.make_series(tmp_path / "in", 3, "T1 sag", orientation=(0, 1, 0, 0, 0, -1),
                           prefix="B")
    (tmp_path / "in" / "readme.txt").write_text("not DICOM")
    volumes = tarvex.read_dicom(tmp_path / "in", threads=2)
    assert [v.name for v in volumes] == ["3_T1_sag", "7_rest"]
    sag, rest = volumes
    assert tuple(sag.dim_names) == ("zspace", "yspace", "xspace")
    # The arrays are slowest first: (k, j, i) of the truth's (i, j, k).
    np.testing.assert_allclose(sag.data, np.transpose(t1["values"], (2, 1, 0)))
    np.testing.assert_allclose(rest.data, np.transpose(bold["values"], (3, 2, 1, 0)))
    assert rest.time == (0.0, pytest.approx(1.2))
    # The affine in the array's own order is the truth's with columns reversed.
    np.testing.assert_allclose(sag.affine[:3, :3], t1["affine"][:3, 2::-1], atol=1e-5)
    np.testing.assert_allclose(sag.affine[:3, 3], t1["affine"][:3, 3], atol=1e-5)
    assert rest.meta["SliceTiming"] == pytest.approx(bold["slice_timing"], abs=2e-6)
    assert rest.meta["SeriesDescription"] == "rest" and sag.meta["SeriesNumber"] == 3


def test_refused_series_raise_unless_skipped(tmp_path, caplog):
    maker.make_series(tmp_path / "in", 2, "good", slices=3, prefix="A")
    maker.make_series(tmp_path / "in", 5, "gappy", slices=6, skip=(2,), prefix="B")
    with pytest.raises(ValueError, match=r"series 5 \(gappy\): slice missing between"):
        tarvex.read_dicom(tmp_path / "in")
    with caplog.at_level(logging.WARNING, logger="tarvex"):
        volumes = tarvex.read_dicom(tmp_path / "in", skip_refused=True)
    assert [v.name for v in volumes] == ["2_good"]
    assert "series 5 (gappy)" in caplog.text


@pytest.mark.parametrize("path, error", [
    ("missing_folder", FileNotFoundError),
    ([], ValueError),
])
def test_read_dicom_bad_paths(tmp_path, path, error):
    with pytest.raises(error):
        tarvex.read_dicom(path)


def test_read_dicom_without_images(tmp_path):
    (tmp_path / "a.txt").write_text("x")
    with pytest.raises(ValueError, match="no DICOM images"):
        tarvex.read_dicom(tmp_path)
    with pytest.raises(ValueError, match="threads"):
        tarvex.read_dicom(tmp_path, threads=0)


def test_shipped_truncated_file_raises(tmp_path):
    with pytest.raises(ValueError, match="could not be read"):
        tarvex.read_dicom(os.path.join(SHIPPED, "MR_truncated.dcm"))


def test_convert_dicom_writes_what_the_program_writes(tmp_path):
    truth = maker.make_series(tmp_path / "in", 4, "axial", slices=3)
    assert tarvex.convert_dicom(tmp_path / "in", tmp_path / "out", format="nii") == ["4_axial"]
    image = nib.load(str(tmp_path / "out" / "4_axial.nii"))
    np.testing.assert_allclose(image.affine, truth["affine"], atol=1e-4)
    np.testing.assert_allclose(image.get_fdata(), truth["values"])
    with pytest.raises(ValueError, match="format"):
        tarvex.convert_dicom(tmp_path / "in", tmp_path / "out", format="mnc")
    (tmp_path / "file").write_text("x")
    with pytest.raises(NotADirectoryError):
        tarvex.convert_dicom(tmp_path / "in", tmp_path / "file")


def test_convert_dicom_many_a_subject_per_task(tmp_path):
    maker.make_series(tmp_path / "study" / "sub-01", 2, "T1", slices=3)
    maker.make_series(tmp_path / "study" / "sub-02", 2, "T1", slices=4, skip=(1,))
    maker.make_series(tmp_path / "study" / "sub-03", 5, "bold", slices=2, times=2)
    (tmp_path / "out").mkdir()
    subjects = sorted(str(p) for p in (tmp_path / "study").iterdir())
    table = tarvex.dask.convert_dicom_many(subjects, tmp_path / "out", progress=False)
    assert [r["status"] for r in table] == ["ok", "failed", "ok"]
    assert table[0]["written"] == ["2_T1"] and table[2]["written"] == ["5_bold"]
    assert "series 2 (T1): slice missing" in table[1]["message"]
    assert sorted(os.listdir(tmp_path / "out" / "sub-03")) == ["5_bold.json", "5_bold.nii.gz"]
    assert os.listdir(tmp_path / "out" / "sub-02") == []
    with pytest.raises(FileNotFoundError):
        tarvex.dask.convert_dicom_many(subjects, tmp_path / "nowhere")
