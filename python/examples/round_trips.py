import numpy as np
import nibabel
import tarvex

# A label map: integers are stored as they are.
labels = np.zeros((20, 24, 16), np.uint8)
labels[5:15, 6:18, 4:12] = 1
labels[8:12, 10:14, 6:10] = 4
tarvex.save_volume("labels.vrn", labels)
assert np.array_equal(tarvex.load_volume("labels.vrn", dtype="stored").data, labels)
nibabel.save(tarvex.load_volume("labels.vrn", dtype="stored").to_nibabel(), "labels.nii")
assert np.array_equal(tarvex.from_nibabel(nibabel.load("labels.nii")).data, labels)

# An fMRI series: its time axis (seconds) goes to pixdim[4] and toffset.
bold = np.random.default_rng(0).normal(100, 5, (10, 20, 24, 16)).astype(np.float32)
tarvex.save_volume("bold.vrn", bold, dtype="float", time=(0.0, 2.0))
series = tarvex.load_volume("bold.vrn")
assert np.array_equal(series.data, bold) and series.time == (0.0, 2.0)
nibabel.save(series.to_nibabel(), "bold.nii")
image = nibabel.load("bold.nii")
assert image.header.get_zooms()[3] == 2.0
assert np.array_equal(tarvex.from_nibabel(image).data, bold)

# A statistics map: NaN outside the mask stays NaN.
t_map = np.where(labels > 0, bold[0] - 100, np.nan).astype(np.float32)
tarvex.save_volume("t.vrn", t_map, dtype="float", affine=series.affine[:, 1:])
stats = tarvex.load_volume("t.vrn")
assert np.array_equal(stats.data, t_map, equal_nan=True)
assert np.array_equal(stats.affine, series.affine[:, 1:])
nibabel.save(stats.to_nibabel(), "t.nii")
assert np.array_equal(tarvex.from_nibabel(nibabel.load("t.nii")).data, t_map, equal_nan=True)
