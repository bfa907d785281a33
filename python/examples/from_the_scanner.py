"""A DICOM file read into volumes, then converted to NIfTI with its BIDS
sidecar, the way vorndicom converts it."""

import json
import os

import pydicom.data

import tarvex

scan = pydicom.data.get_testdata_file("MR_small.dcm")

# One Volume per series, with the sidecar's fields as .meta.
for volume in tarvex.read_dicom(scan):
    print(volume.name, volume.dim_names, volume.data.shape, volume.data.dtype)
    print("echo time", volume.meta["EchoTime"], "s; affine (array order):")
    print(volume.affine)

# The same series as files: 1.nii.gz and 1.json in converted/.
written = tarvex.convert_dicom(scan, "converted")
print(written, sorted(os.listdir("converted")))
with open(os.path.join("converted", written[0] + ".json"), encoding="utf-8") as sidecar:
    print(json.load(sidecar)["ConversionSoftware"])
