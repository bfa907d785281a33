#!/usr/bin/python3
"""vorndicom against the field's converter and against a script, each
figure a ratio of times measured in the same run, the whole command from
DICOM files to written outputs:

  a 1,000-slice series of 256x256 16-bit images to .nii.gz
      vs dcm2niix at the same gzip level (1)               (target <= 0.5)
  a session of 20 series (about 4,000 files)
      vs dcm2niix at the same level                         (target <= 0.5)
  the 1,000-slice series through pydicom and nibabel in a loop (what a
      script writer does: read every file, sort by position, stack, save)
                                                            (target <= 0.1)

The images are smooth blobs with noise (as a head compresses), written
with pydicom into a temporary folder. Run from the source tree after
building the release tree:
  /usr/bin/python3 bench/bench_dicom.py [build/release] [slices] [session_files]"""

import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np

build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
SLICES = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
SESSION_FILES = int(sys.argv[3]) if len(sys.argv) > 3 else 4000
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "python",
                                "tests"))
import nibabel  # noqa: E402
import pydicom  # noqa: E402

import dicom_series_maker  # noqa: E402
from bench_timing import best_of  # noqa: E402

VORNDICOM = os.path.join(build, "bin", "vorndicom")
REPEATS = 3


def write_series(folder, number, slices, size=256):
    """One axial series of smooth blobs with noise."""
    rng = np.random.default_rng(number)
    y, x = np.mgrid[0:size, 0:size]
    blob = 1000 * np.exp(-((x - size / 2) ** 2 + (y - size / 2) ** 2) / (size * size / 8))
    template = dicom_series_maker.make_series(folder, number, "series %d" % number,
                                              columns=2, rows=2, slices=1, shuffle=False,
                                              prefix="template")
    del template
    base = pydicom.dcmread(os.path.join(folder, "template0000.dcm"))
    os.remove(os.path.join(folder, "template0000.dcm"))
    base.Rows = base.Columns = size
    uid = pydicom.uid.generate_uid()
    for k in range(slices):
        values = (blob * (1 + 0.3 * np.sin(k / 30.0)) + rng.normal(0, 20, blob.shape))
        base.SeriesInstanceUID = uid
        base.SOPInstanceUID = base.file_meta.MediaStorageSOPInstanceUID = \
            pydicom.uid.generate_uid()
        base.InstanceNumber = k + 1
        base.ImagePositionPatient = [-128.0, -128.0, k * 1.0]
        base.PixelData = values.astype(np.int16).tobytes()
        base.save_as(os.path.join(folder, "s%03d_%05d.dcm" % (number, k)))


def run(command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ours(inputs, out):
    shutil.rmtree(out, ignore_errors=True)
    run([VORNDICOM, inputs, out])


def reference(inputs, out):
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    run(["dcm2niix", "-z", "y", "-1", "-b", "y", "-o", out, inputs])


def script(inputs, out):
    """What a script writer does with pydicom and nibabel."""
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    slices = [pydicom.dcmread(os.path.join(inputs, name)) for name in os.listdir(inputs)]
    slices.sort(key=lambda d: float(d.ImagePositionPatient[2]))
    data = np.stack([d.pixel_array for d in slices], axis=-1).transpose(1, 0, 2)
    first = slices[0]
    affine = np.eye(4)
    affine[0, 0] = -float(first.PixelSpacing[1])
    affine[1, 1] = -float(first.PixelSpacing[0])
    affine[2, 2] = float(slices[1].ImagePositionPatient[2]) - float(first.ImagePositionPatient[2])
    affine[:3, 3] = [-float(first.ImagePositionPatient[0]), -float(first.ImagePositionPatient[1]),
                     float(first.ImagePositionPatient[2])]
    image = nibabel.Nifti1Image(data, affine)
    image.header.set_slope_inter(float(first.RescaleSlope), float(first.RescaleIntercept))
    nibabel.save(image, os.path.join(out, "series.nii.gz"))


def main():
    cores = os.cpu_count()
    with tempfile.TemporaryDirectory() as scratch:
        big = os.path.join(scratch, "big")
        os.makedirs(big)
        write_series(big, 1, SLICES)
        session = os.path.join(scratch, "session")
        os.makedirs(session)
        per_series = max(2, SESSION_FILES // 20)
        for number in range(1, 21):
            write_series(session, number, per_series, size=128)
        out = os.path.join(scratch, "out")
        print("machine: %d cores; %d-slice series of 256x256; session of 20 series, %d files"
              % (cores, SLICES, 20 * per_series))
        for name, inputs, target in (("1 series", big, 0.5), ("session", session, 0.5)):
            theirs = best_of(REPEATS, lambda: reference(inputs, out))
            mine = best_of(REPEATS, lambda: ours(inputs, out))
            print("%-10s vorndicom %7.3f s  dcm2niix %7.3f s  ratio %.3f (target <= %.1f)"
                  % (name, mine, theirs, mine / theirs, target))
        loop = best_of(1, lambda: script(big, out))
        mine = best_of(REPEATS, lambda: ours(big, out))
        print("%-10s vorndicom %7.3f s  pydicom+nibabel %7.3f s  ratio %.3f (target <= 0.1)"
              % ("script", mine, loop, mine / loop))


if __name__ == "__main__":
    main()
