import os

import numpy as np
from scipy import ndimage
import tarvex

# A volume turned by 10 degrees about its middle, two ways: the library's own
# cubic (the default), and the cubic B-spline that scipy, nibabel and nilearn
# use, which equals scipy's affine_transform with the same order and mode.
values = np.random.default_rng(0).normal(size=(20, 22, 24)).cumsum(axis=2)
volume = tarvex.Volume.from_array(values, affine=np.eye(4))  # world = array index, as in scipy
angle, middle = np.radians(10.0), (np.array(values.shape) - 1) / 2.0
turn = np.eye(4)
turn[:2, :2] = [[np.cos(angle), -np.sin(angle)], [np.sin(angle), np.cos(angle)]]
turn[:3, 3] = middle - turn[:3, :3] @ middle
local = tarvex.resample(volume, turn, order=3, dtype="double")
bspline = tarvex.resample(volume, turn, order=3, dtype="double", interpolation="bspline")
back = np.linalg.inv(turn)  # output index to input index, as scipy takes it
scipy_values = ndimage.affine_transform(values, back[:3, :3], back[:3, 3], order=3,
                                        mode="constant")
span = values.max() - values.min()
print("B-spline against scipy: %.1e of the range" % (abs(bspline.data - scipy_values).max() / span))
print("the library's cubic against scipy: %.1e" % (abs(local.data - scipy_values).max() / span))

# A grid that no machine holds is refused at once, saying how large it would be.
try:
    tarvex.resample(volume, affine=np.eye(4), shape=(100000, 100000, 100000))
except MemoryError as refusal:
    print(refusal)
# A limit of one's own: here one far below what the machine has.
os.environ["TARVEX_SIZE_LIMIT"] = "1M"
try:
    tarvex.resample(volume, affine=np.eye(4), shape=(100, 100, 100))
except MemoryError as refusal:
    print(refusal)
del os.environ["TARVEX_SIZE_LIMIT"]
