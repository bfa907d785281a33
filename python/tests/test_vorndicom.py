"""vorndicom run as a child on series made with pydicom (the truth known),
on pydicom's own test files, and beside dcm2niix as the field's reference."""

import json
import os
import shutil
import subprocess

import nibabel as nib
import numpy as np
import pytest

import dicom_series_maker as maker

PROGRAM = os.environ.get("TARVEX_VORNDICOM")
SHIPPED = "/usr/lib/python3/dist-packages/pydicom/data/test_files"
pytestmark = pytest.mark.skipif(not PROGRAM, reason="TARVEX_VORNDICOM not set")


def run(*args):
    result = subprocess.run([PROGRAM, *map(str, args)], capture_output=True, text=True)
    return result.returncode, result.stdout, result.stderr



def check_written(path, truth):
    image = nib.load(str(path))
    np.testing.assert_allclose(image.affine, truth["affine"], atol=1e-4)
    assert image.shape == truth["values"].shape
    np.testing.assert_allclose(image.get_fdata(), truth["values"], rtol=1e-6, atol=1e-6)
    return image


c, s = np.cos(0.4), np.sin(0.4)
ORIENTATIONS = {
    "axial": (1, 0, 0, 0, 1, 0),
    "sagittal": (0, 1, 0, 0, 0, -1),
    "coronal": (1, 0, 0, 0, 0, -1),
    "oblique": (c, s, 0, -s * 0.6, c * 0.6, 0.8),
}


@pytest.mark.parametrize("kind", sorted(ORIENTATIONS))
def test_series_written_with_true_geometry_and_values(tmp_path, kind):
    truth = maker.make_series(tmp_path / "in", 4, "T1 " + kind, orientation=ORIENTATIONS[kind],
                              slope=0.5, intercept=-3.0)
    code, out, err = run(tmp_path / "in", tmp_path / "out")
    assert (code, err) == (0, "")
    assert sorted(os.listdir(tmp_path / "out")) == ["4_T1_%s.json" % kind,
                                                    "4_T1_%s.nii.gz" % kind]
    image = check_written(tmp_path / "out" / ("4_T1_%s.nii.gz" % kind), truth)
    # One scaling for the series: the stored integers kept, the scaling in
    # the header.
    assert image.get_data_dtype() == np.int16
    assert (image.dataobj.slope, image.dataobj.inter) == (0.5, -3.0)
    sidecar = json.loads((tmp_path / "out" / ("4_T1_%s.json" % kind)).read_text())
    assert sidecar["SeriesNumber"] == 4 and sidecar["SeriesDescription"] == "T1 " + kind
    assert sidecar["EchoTime"] == 0.03 and sidecar["RepetitionTime"] == 2.0
    assert sidecar["AcquisitionTime"] == "10:05:00.000000"
    assert sidecar["ConversionSoftware"] == "vorndicom"


def test_scaling_per_slice_gives_real_values(tmp_path):
    slopes = [1.0, 0.5, 2.0, 1.0, 0.25, 1.0, 1.0, 3.0, 1.0]
    truth = maker.make_series(tmp_path / "in", 2, "scaled", per_slice_slope=slopes, intercept=7)
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    image = check_written(tmp_path / "out" / "2_scaled.nii.gz", truth)
    assert image.get_data_dtype() == np.float32


def test_vrn_and_nii_formats(tmp_path):
    truth = maker.make_series(tmp_path / "in", 6, "fmt", slices=4)
    assert run(tmp_path / "in", tmp_path / "a", "-format", "nii")[0] == 0
    check_written(tmp_path / "a" / "6_fmt.nii", truth)
    assert run(tmp_path / "in", tmp_path / "b", "-format", "vrn", "-threads", "3")[0] == 0
    assert sorted(os.listdir(tmp_path / "b")) == ["6_fmt.json", "6_fmt.vrn"]


def test_missing_slice_refused_while_the_other_series_is_written(tmp_path):
    folder = tmp_path / "in"
    good = maker.make_series(folder, 2, "good", prefix="A")
    maker.make_series(folder, 5, "T1 MPRAGE", skip=(3,), step=3.0, origin=(0, 0, 3.0),
                      prefix="B")
    (folder / "notes.txt").write_text("not a DICOM file\n")
    code, out, err = run(folder, tmp_path / "out")
    assert code == 1
    assert err == "series 5 (T1 MPRAGE): slice missing between 9.0 and 15.0 mm\n"
    assert "notes.txt: not a DICOM file, skipped" in out
    assert sorted(os.listdir(tmp_path / "out")) == ["2_good.json", "2_good.nii.gz"]
    check_written(tmp_path / "out" / "2_good.nii.gz", good)


def test_uneven_steps_refused(tmp_path):
    folder = tmp_path / "in"
    maker.make_series(folder, 1, "even", slices=3, prefix="A")
    maker.make_series(folder / "b", 8, "uneven", slices=4, step=2.0, prefix="B")
    # One more slice half a step further than the rest.
    maker.make_series(folder / "c", 9, "x", slices=1, prefix="C")
    import pydicom
    name = sorted(os.listdir(folder / "b"))[0]
    ds = pydicom.dcmread(folder / "b" / name)
    ds.ImagePositionPatient = [-40.0, 25.0, 10.0 + 7.0]
    ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID = ds.SOPInstanceUID + ".9"
    ds.save_as(folder / "b" / "extra.dcm")
    code, out, err = run(folder, tmp_path / "out")
    assert code == 1
    assert err == ("series 8 (uneven): uneven slice steps: 1.0 mm between 16.0 and 17.0 mm, "
                   "2.0 mm elsewhere\n")
    assert sorted(os.listdir(tmp_path / "out")) == ["1_even.json", "1_even.nii.gz",
                                                    "9_x.json", "9_x.nii.gz"]


def test_time_series_with_slice_timing(tmp_path):
    order = [0, 2, 4, 1, 3]
    truth = maker.make_series(tmp_path / "in", 7, "rest bold", slices=5, times=3, tr_ms=1500,
                              slice_order=order)
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    image = check_written(tmp_path / "out" / "7_rest_bold.nii.gz", truth)
    assert image.header.get_zooms()[3] == pytest.approx(1.5)
    sidecar = json.loads((tmp_path / "out" / "7_rest_bold.json").read_text())
    np.testing.assert_allclose(sidecar["SliceTiming"], truth["slice_timing"], atol=2e-6)
    assert sidecar["RepetitionTime"] == 1.5


def test_gantry_tilt_kept_as_shear(tmp_path):
    truth = maker.make_series(tmp_path / "in", 3, "head ct", slices=6, shift=(0.0, 0.6))
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    check_written(tmp_path / "out" / "3_head_ct.nii.gz", truth)
    sidecar = json.loads((tmp_path / "out" / "3_head_ct.json").read_text())
    assert sidecar["GantryTilt"] == pytest.approx(np.degrees(np.arctan2(0.6, 2.5)), abs=1e-3)


def test_names_made_safe_and_told_apart(tmp_path):
    maker.make_series(tmp_path / "in" / "a", 2, "../a b;`rm`", slices=2, prefix="A")
    maker.make_series(tmp_path / "in" / "b", 2, "../a b;`rm`", slices=2, prefix="B")
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    assert sorted(os.listdir(tmp_path / "out")) == [
        "2_a_b_rm.json", "2_a_b_rm.nii.gz", "2_a_b_rm_2.json", "2_a_b_rm_2.nii.gz"]


def test_list_writes_nothing(tmp_path):
    maker.make_series(tmp_path / "in", 5, "T2 axial", slices=3, times=2, prefix="A")
    maker.make_series(tmp_path / "in", 6, "gap", slices=5, skip=(2,), prefix="B")
    code, out, err = run(tmp_path / "in", tmp_path / "out", "-list")
    assert code == 1
    assert out == "5\tT2 axial\t5x7x3x2\t6 files\n6\tgap\t5x7x4\t4 files\n"
    assert err == "series 6 (gap): slice missing between 12.5 and 17.5 mm\n"
    assert not (tmp_path / "out").exists()


@pytest.mark.parametrize("args, said", [
    ((), "usage: vorndicom INPUT..."),
    (("in",), "usage: vorndicom INPUT..."),
    (("in", "out", "-format", "mnc"), "-format must be nii.gz, nii or vrn"),
    (("in", "out", "-threads", "-2"), "-threads must be 1 or more"),
    (("in", "notes.txt"), "is not a folder"),
])
def test_refused_arguments(tmp_path, args, said):
    maker.make_series(tmp_path / "in", 1, "x", slices=2)
    (tmp_path / "notes.txt").write_text("x")
    os.chdir(tmp_path)
    code, out, err = run(*args)
    assert code == 1 and said in err and err.count("\n") == 1
    assert not (tmp_path / "out").exists()


def test_existing_outputs_need_overwrite(tmp_path):
    maker.make_series(tmp_path / "in", 1, "x", slices=2)
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    before = (tmp_path / "out" / "1_x.nii.gz").read_bytes()
    code, out, err = run(tmp_path / "in", tmp_path / "out")
    assert code == 1 and "exists (-overwrite to replace it)" in err
    assert (tmp_path / "out" / "1_x.nii.gz").read_bytes() == before
    assert run(tmp_path / "in", tmp_path / "out", "-overwrite")[0] == 0


def test_binary_value_where_text_is_expected_is_not_known(tmp_path):
    """An element that should be text stated with a binary kind GDCM's
    string filter asserts on (the fuzzer found it) is read as not known."""
    import pydicom
    from pydicom.dataelem import DataElement
    truth = maker.make_series(tmp_path / "in", 4, "odd kinds", slices=3)
    for name in os.listdir(tmp_path / "in"):
        ds = pydicom.dcmread(tmp_path / "in" / name)
        ds[0x0008103E] = DataElement(0x0008103E, "OL", b"abcdefgh")
        ds.save_as(tmp_path / "in" / name)
    code, out, err = run(tmp_path / "in", tmp_path / "out")
    assert (code, err) == (0, "")
    # Named from the protocol, the description being unknown.
    assert sorted(os.listdir(tmp_path / "out")) == ["4_odd_kinds_protocol.json",
                                                    "4_odd_kinds_protocol.nii.gz"]
    check_written(tmp_path / "out" / "4_odd_kinds_protocol.nii.gz", truth)


# pydicom's shipped files.

TWINS = ["MR_small", "MR_small_RLE", "MR_small_bigendian", "MR_small_expb",
         "MR_small_implicit", "MR_small_jp2klossless", "MR_small_jpeg_ls_lossless",
         "MR_small_padded"]


def test_shipped_twins_give_one_volume_equal_to_pydicom(tmp_path):
    import pydicom
    reference = pydicom.dcmread(os.path.join(SHIPPED, "MR_small.dcm"))
    expected = (reference.pixel_array.astype(float) * float(reference.get("RescaleSlope", 1))
                + float(reference.get("RescaleIntercept", 0))).T
    first = None
    for name in TWINS:
        out = tmp_path / name
        code, said, err = run(os.path.join(SHIPPED, name + ".dcm"), out)
        assert (name, code, err) == (name, 0, "")
        image = nib.load(str(out / "1.nii.gz"))
        np.testing.assert_array_equal(image.get_fdata()[:, :, 0], expected, err_msg=name)
        if first is None:
            first = image
        np.testing.assert_allclose(image.affine, first.affine, atol=1e-6, err_msg=name)


def test_shipped_truncated_file_refused_in_one_line(tmp_path):
    code, out, err = run(os.path.join(SHIPPED, "MR_truncated.dcm"), tmp_path / "out")
    assert code == 1 and err.count("\n") == 1 and "MR_truncated.dcm" in err
    assert os.listdir(tmp_path / "out") == []


@pytest.mark.parametrize("name", ["SC_ybr_full_422_uncompressed", "SC_rgb_rle"])
def test_shipped_colour_equal_to_pydicom(tmp_path, name):
    """Colour as stored, three values a pixel: uncompressed YBR_FULL_422
    (two pixels in four values) expanded as pydicom expands it."""
    import pydicom
    expected = pydicom.dcmread(os.path.join(SHIPPED, name + ".dcm")).pixel_array
    code, out, err = run(os.path.join(SHIPPED, name + ".dcm"), tmp_path / "out")
    assert (code, err) == (0, "")
    image = nib.load(str(tmp_path / "out" / "1.nii.gz"))
    assert image.shape == (expected.shape[1], expected.shape[0], 1, 1, 3)
    written = np.asanyarray(image.dataobj)[:, :, 0, 0, :].transpose(1, 0, 2)
    np.testing.assert_array_equal(written, expected)


@pytest.mark.parametrize("name", ["liver_1frame", "liver_expb_1frame"])
def test_shipped_one_bit_pixels_refused_saying_so(tmp_path, name):
    code, out, err = run(os.path.join(SHIPPED, name + ".dcm"), tmp_path / "out")
    assert code == 1 and err.count("\n") == 1
    assert err == os.path.join(SHIPPED, name + ".dcm") + ": 1-bit pixels are not supported\n"
    assert os.listdir(tmp_path / "out") == []


@pytest.mark.xfail(strict=True, reason="GDCM's JPEG codec prints to standard error itself, "
                   "with no hook to catch it (GDCM's own trace is silenced)")
def test_shipped_twelve_bit_jpeg_converts_without_a_second_voice(tmp_path):
    code, out, err = run(os.path.join(SHIPPED, "JPGExtended.dcm"), tmp_path / "out")
    assert code == 0
    assert err == ""


def test_shipped_non_images_skipped_with_a_note(tmp_path):
    names = ["rtplan.dcm", "test-SR.dcm", "waveform_ecg.dcm", "MR_small.dcm"]
    code, out, err = run(*[os.path.join(SHIPPED, n) for n in names], tmp_path / "out")
    assert (code, err) == (0, "")
    for name in names[:3]:
        assert name + ": not an image" in out
    assert sorted(os.listdir(tmp_path / "out")) == ["1.json", "1.nii.gz"]


def test_shipped_dicomdir_series_assembled(tmp_path):
    dicomdir = os.path.join(SHIPPED, "dicomdirtests", "DICOMDIR")
    code, listed, err = run(dicomdir, "-list")
    assert listed.count("\n") >= 1
    code2, out, err2 = run(dicomdir, tmp_path / "out")
    assert (code, err) == (code2, err2)
    written = sorted(f for f in os.listdir(tmp_path / "out") if f.endswith(".nii.gz"))
    assert len(written) == listed.count("\n") - err.count("\n")
    assert written


# The field's reference converter on the same inputs.

@pytest.mark.skipif(shutil.which("dcm2niix") is None, reason="dcm2niix not installed")
@pytest.mark.parametrize("kind", ["axial", "oblique", "sagittal"])
def test_same_as_reference_converter(tmp_path, kind):
    maker.make_series(tmp_path / "in", 4, "ref", orientation=ORIENTATIONS[kind], slope=2.0,
                      intercept=-5.0, slices=6)
    assert run(tmp_path / "in", tmp_path / "ours")[0] == 0
    (tmp_path / "theirs").mkdir()
    subprocess.run(["dcm2niix", "-z", "n", "-f", "ref", "-o", str(tmp_path / "theirs"),
                    str(tmp_path / "in")], check=True, capture_output=True)
    ours = nib.as_closest_canonical(nib.load(str(tmp_path / "ours" / "4_ref.nii.gz")))
    theirs = nib.as_closest_canonical(nib.load(str(tmp_path / "theirs" / "ref.nii")))
    np.testing.assert_allclose(ours.affine, theirs.affine, atol=1e-3)
    np.testing.assert_array_equal(ours.get_fdata(), theirs.get_fdata())


@pytest.mark.parametrize("high_bit", [11, 15])
@pytest.mark.parametrize("signed", [True, False])
def test_bits_above_bits_stored(tmp_path, signed, high_bit):
    """12 bits stored in 16: signed values sign-extended, unsigned ones with
    the bits above cleared, as the standard reads them (pydicom's pixel
    array of this version hands the bits above on as they are). A HighBit
    other than BitsStored - 1 is read as that, as pydicom reads it (GDCM
    asserts on one at or above BitsStored: the fuzzer found it)."""
    import pydicom
    maker.make_series(tmp_path / "in", 3, "twelve", slices=2, columns=4, rows=3)
    expected = []
    for name in sorted(os.listdir(tmp_path / "in")):
        ds = pydicom.dcmread(tmp_path / "in" / name)
        raw = np.arange(12, dtype=np.int64).reshape(3, 4) * 347 - 2000 + ds.InstanceNumber
        stored = (raw & 0x0FFF) | (0 if signed else 0xA000)  # garbage above bit 11
        ds.BitsStored, ds.HighBit = 12, high_bit
        ds.PixelRepresentation = 1 if signed else 0
        ds.RescaleSlope, ds.RescaleIntercept = 1, 0
        ds.PixelData = stored.astype(np.uint16).tobytes()
        ds.save_as(tmp_path / "in" / name)
        want = ((raw + 2048) % 4096 - 2048) if signed else (raw & 0x0FFF)
        expected.append((float(ds.ImagePositionPatient[2]), want.T))
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    data = nib.load(str(tmp_path / "out" / "3_twelve.nii.gz")).get_fdata()
    expected.sort(key=lambda e: e[0])
    np.testing.assert_array_equal(data, np.stack([e[1] for e in expected], axis=-1))



@pytest.mark.parametrize("photometric", ["MONOCHROME2", "MONOCHROME1"])
def test_fewer_than_eight_bits_stored_in_a_byte(tmp_path, photometric):
    """7 bits stored in 8 converts (GDCM's raw path asserts on it, aborting
    the program: the fuzzer found it), the bit above cleared, the stored
    values kept whichever way grey runs."""
    import pydicom
    maker.make_series(tmp_path / "in", 3, "seven", slices=2, columns=4, rows=3)
    expected = []
    for name in sorted(os.listdir(tmp_path / "in")):
        ds = pydicom.dcmread(tmp_path / "in" / name)
        raw = np.arange(12, dtype=np.int64).reshape(3, 4) * 11 + ds.InstanceNumber
        ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 8, 7, 6, 0
        ds.PhotometricInterpretation = photometric
        ds.RescaleSlope, ds.RescaleIntercept = 1, 0
        ds.PixelData = (raw | 0x80).astype(np.uint8).tobytes()  # garbage in bit 7
        ds.save_as(tmp_path / "in" / name)
        expected.append((float(ds.ImagePositionPatient[2]), (raw & 0x7F).T))
    assert run(tmp_path / "in", tmp_path / "out")[0] == 0
    data = nib.load(str(tmp_path / "out" / "3_seven.nii.gz")).get_fdata()
    expected.sort(key=lambda e: e[0])
    np.testing.assert_array_equal(data, np.stack([e[1] for e in expected], axis=-1))

def make_enhanced(path, positions_as_bytes):
    """An enhanced multi-frame object of 3 frames 2 mm apart; with
    positions_as_bytes, each frame's plane position sequence is stored as
    UN (its items as bytes), as some writers store sequences they do not
    know."""
    import pydicom
    from pydicom.dataset import Dataset, FileMetaDataset
    from pydicom.dataelem import DataElement
    from pydicom.sequence import Sequence
    meta = FileMetaDataset()
    meta.MediaStorageSOPClassUID = "1.2.840.10008.5.1.4.1.1.4.1"
    meta.MediaStorageSOPInstanceUID = "1.2.3.4.9.1"
    meta.TransferSyntaxUID = "1.2.840.10008.1.2.1"
    ds = Dataset()
    ds.file_meta = meta
    ds.SOPClassUID, ds.SOPInstanceUID = meta.MediaStorageSOPClassUID, "1.2.3.4.9.1"
    ds.Modality, ds.SeriesInstanceUID, ds.SeriesNumber = "MR", "1.2.3.4.9", 9
    ds.SeriesDescription = "enhanced"
    ds.Rows, ds.Columns, ds.NumberOfFrames = 3, 4, 3
    ds.SamplesPerPixel, ds.PhotometricInterpretation = 1, "MONOCHROME2"
    ds.BitsAllocated, ds.BitsStored, ds.HighBit, ds.PixelRepresentation = 16, 16, 15, 0
    shared = Dataset()
    measures, orientation = Dataset(), Dataset()
    measures.PixelSpacing, measures.SliceThickness = [0.5, 0.75], 2.0
    orientation.ImageOrientationPatient = [1, 0, 0, 0, 1, 0]
    shared.PixelMeasuresSequence = Sequence([measures])
    shared.PlaneOrientationSequence = Sequence([orientation])
    ds.SharedFunctionalGroupsSequence = Sequence([shared])
    frames = []
    for f in range(3):
        group = Dataset()
        z = ("%g" % (2.0 * f)).encode()
        value = b"0\\0\\" + z
        if len(value) % 2:
            value += b" "
        if positions_as_bytes:
            item = (b"\x20\x00\x32\x00" + len(value).to_bytes(4, "little") + value)
            raw = b"\xfe\xff\x00\xe0" + len(item).to_bytes(4, "little") + item
            keep = pydicom.config.replace_un_with_known_vr
            pydicom.config.replace_un_with_known_vr = False
            try:
                group[0x00209113] = DataElement(0x00209113, "UN", raw)
            finally:
                pydicom.config.replace_un_with_known_vr = keep
        else:
            position = Dataset()
            position.ImagePositionPatient = [0, 0, 2.0 * f]
            group.PlanePositionSequence = Sequence([position])
        frames.append(group)
    ds.PerFrameFunctionalGroupsSequence = Sequence(frames)
    values = np.arange(36, dtype=np.uint16).reshape(3, 3, 4) * 7
    ds.PixelData = values.tobytes()
    ds.save_as(path, write_like_original=False)
    return values


@pytest.mark.parametrize("positions_as_bytes", [False, True])
def test_enhanced_positions_read_even_from_sequences_stored_as_bytes(tmp_path, positions_as_bytes):
    """GDCM parses a sequence stored as bytes into a new object: its items
    must be kept while they are read (the fuzzer found them used after
    being freed)."""
    (tmp_path / "in").mkdir()
    values = make_enhanced(tmp_path / "in" / "e.dcm", positions_as_bytes)
    code, out, err = run(tmp_path / "in", tmp_path / "out")
    assert (code, err) == (0, "")
    image = nib.load(str(tmp_path / "out" / "9_enhanced.nii.gz"))
    np.testing.assert_array_equal(np.asanyarray(image.dataobj), values.transpose(2, 1, 0))
    # The slices 2 mm apart along +z (LPS z is RAS z), the pixels 0.75 mm
    # along the rows' direction and 0.5 mm down the columns.
    np.testing.assert_allclose(np.abs(np.diag(image.affine)[:3]), [0.75, 0.5, 2.0], atol=1e-6)
