"""DICOM series made with pydicom for the tests, so that the truth is
known: every file's values, the world affine (RAS, as nibabel means it)
and the timing."""

import os
import random

import numpy as np
import pydicom
from pydicom.dataset import Dataset, FileMetaDataset
from pydicom.uid import ExplicitVRLittleEndian, MRImageStorage, generate_uid


def stored_values(columns, rows, slices, times=1):
    """Distinct, asymmetric signed values, indexed [t, k, j, i]."""
    t, k, j, i = np.meshgrid(np.arange(times), np.arange(slices), np.arange(rows),
                             np.arange(columns), indexing="ij")
    return ((i * 3 + j * 17 + k * 101 + t * 389) % 2900 - 700).astype(np.int16)


def make_series(folder, number, description, columns=5, rows=7, slices=9, times=1,
                orientation=(1, 0, 0, 0, 1, 0), spacing=(0.9, 1.1), step=2.5,
                origin=(-40.0, 25.0, 10.0), slope=1.0, intercept=0.0, skip=(),
                tr_ms=2000.0, slice_order=None, shift=(0.0, 0.0), shuffle=True,
                prefix="IMG", per_slice_slope=None):
    """Writes one series, a file per image, under folder (names shuffled);
    returns the truth: affine (RAS), real values [i, j, k(, t)], slice
    timing (seconds, in slice order), repetition time (seconds).
    shift: mm per slice added to the position along the row and column
    directions (a gantry tilt). skip: slice indices not written."""
    os.makedirs(folder, exist_ok=True)
    row = np.array(orientation[:3], float)
    col = np.array(orientation[3:], float)
    normal = np.cross(row, col)
    origin = np.array(origin, float)
    shear = shift[0] * row + shift[1] * col
    step_vector = normal * step + shear
    values = stored_values(columns, rows, slices, times)
    order = slice_order if slice_order is not None else list(range(slices))
    slice_time = {k: order.index(k) * tr_ms / 1000.0 / slices for k in range(slices)}
    series_uid = generate_uid()
    files = []
    for t in range(times):
        for k in range(slices):
            if k in skip:
                continue
            ds = Dataset()
            ds.file_meta = FileMetaDataset()
            ds.file_meta.MediaStorageSOPClassUID = MRImageStorage
            ds.file_meta.MediaStorageSOPInstanceUID = generate_uid()
            ds.file_meta.TransferSyntaxUID = ExplicitVRLittleEndian
            ds.SOPClassUID = MRImageStorage
            ds.SOPInstanceUID = ds.file_meta.MediaStorageSOPInstanceUID
            ds.Modality = "MR"
            ds.Manufacturer = "Maker"
            ds.ManufacturerModelName = "Model 3"
            ds.MagneticFieldStrength = 3
            ds.SeriesInstanceUID = series_uid
            ds.SeriesNumber = number
            ds.SeriesDescription = description
            ds.ProtocolName = description + " protocol"
            ds.ImageType = ["ORIGINAL", "PRIMARY", "M", "ND"]
            ds.EchoTime = 30
            ds.RepetitionTime = tr_ms
            ds.FlipAngle = 77
            ds.SliceThickness = step
            ds.EchoNumbers = 1
            ds.InPlanePhaseEncodingDirection = "COL"
            ds.AcquisitionNumber = t + 1
            ds.TemporalPositionIdentifier = t + 1
            ds.InstanceNumber = t * slices + k + 1
            seconds = 10 * 3600 + 5 * 60 + t * tr_ms / 1000.0 + slice_time[k]
            ds.AcquisitionTime = "%02d%02d%09.6f" % (seconds // 3600, seconds // 60 % 60,
                                                     seconds % 60)
            position = origin + k * step_vector
            ds.ImagePositionPatient = [float("%.6f" % v) for v in position]
            ds.ImageOrientationPatient = [float(v) for v in orientation]
            ds.PixelSpacing = list(spacing)
            ds.Rows = rows
            ds.Columns = columns
            ds.SamplesPerPixel = 1
            ds.PhotometricInterpretation = "MONOCHROME2"
            ds.BitsAllocated = 16
            ds.BitsStored = 16
            ds.HighBit = 15
            ds.PixelRepresentation = 1
            s = slope if per_slice_slope is None else per_slice_slope[k]
            ds.RescaleSlope = s
            ds.RescaleIntercept = intercept
            ds.PixelData = values[t, k].tobytes()
            files.append(ds)
    names = ["%s%04d.dcm" % (prefix, n) for n in range(len(files))]
    if shuffle:
        random.Random(number).shuffle(names)
    for ds, name in zip(files, names):
        ds.is_little_endian = True
        ds.is_implicit_VR = False
        ds.save_as(os.path.join(folder, name), write_like_original=False)

    affine = np.eye(4)
    affine[:3, 0] = row * spacing[1]
    affine[:3, 1] = col * spacing[0]
    affine[:3, 2] = step_vector
    affine[:3, 3] = origin
    affine[:2, :] *= -1
    slopes = np.array([slope if per_slice_slope is None else per_slice_slope[k]
                       for k in range(slices)])
    real = values.astype(float) * slopes[None, :, None, None] + intercept
    real = np.transpose(real, (3, 2, 1, 0))  # i, j, k, t
    if times == 1:
        real = real[..., 0]
    timing = [slice_time[k] for k in range(slices)]
    return {"affine": affine, "values": real, "slice_timing": timing,
            "tr": tr_ms / 1000.0, "description": description}
