import numpy as np
import nibabel
import tarvex

# One volume made three ways: from a file, from an array, from nibabel.
values = (np.arange(4 * 5 * 6, dtype=np.float32).reshape(4, 5, 6) - 40) * 0.25
xyz_affine = np.diag([2.0, 2.5, 3.0, 1.0])        # nibabel's: array axes x, y, z
affine = xyz_affine[:, [2, 1, 0, 3]]              # ours: array axes z, y, x
tarvex.save_volume("values.vrn", values, affine=affine, dtype="float")
image = nibabel.Nifti1Image(values.transpose(2, 1, 0), xyz_affine)
for volume in (tarvex.load_volume("values.vrn"),
               tarvex.Volume.from_array(values, affine=affine),
               tarvex.from_nibabel(image)):
    assert volume.holds == "real" and np.array_equal(volume.data, values)
    assert np.allclose(volume.affine, affine)

# A file's scaled integers: data holds the real values they stand for, as
# nibabel's get_fdata() does; dtype="stored" gives the integers themselves.
scaled = nibabel.Nifti1Image(np.arange(120, dtype=np.int16).reshape(6, 5, 4), np.eye(4))
scaled.header.set_slope_inter(0.5, -10.0)
nibabel.save(scaled, "scaled.nii")
reread = nibabel.load("scaled.nii")
real = tarvex.from_nibabel(reread)
stored = tarvex.from_nibabel(reread, dtype="stored")
assert real.holds == "real" and stored.holds == "stored" and stored.dtype == np.int16
assert np.array_equal(real.data, reread.get_fdata().transpose(2, 1, 0))
assert np.array_equal(stored.real_values(), real.data)
tarvex.save_volume("scaled.vrn", stored)          # the integers and their scaling as they are
assert np.array_equal(tarvex.load_volume("scaled.vrn").data, real.data)
assert np.array_equal(stored.to_nibabel().get_fdata(), reread.get_fdata())
