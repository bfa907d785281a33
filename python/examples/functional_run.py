import numpy as np
import pandas as pd
import tarvex


def head(world, centre):
    """A phantom head: a bright ellipsoid with a darker core, at world
    points (3 x n) about centre."""
    d = world - centre[:, None]
    shell = np.exp(-0.5 * (((d[0] / 20) ** 2 + (d[1] / 24) ** 2 + (d[2] / 18) ** 2) ** 2))
    core = np.exp(-0.5 * ((d[0] - 6) ** 2 + (d[1] + 5) ** 2 + d[2] ** 2) / 36)
    return 100 * shell - 30 * core


def main():
    # A run of 90 volumes, 2.5 s apart, 3 mm voxels; the subject moves up to
    # 1.5 mm and 1.5 degrees; faces and houses alternate in 20 s blocks and
    # a ball in the right hemisphere answers faces only.
    rng = np.random.default_rng(7)
    shape, n, tr = (16, 20, 18), 90, 2.5  # array axes z, y, x
    affine = np.array([[0, 0, 3.0, -25.5], [0, 3.0, 0, -28.5], [3.0, 0, 0, -22.5],
                       [0, 0, 0, 1]])
    index = np.indices(shape).reshape(3, -1)
    world = affine[:3, :3] @ index + affine[:3, 3:]
    centre = affine[:3, :3] @ ((np.array(shape) - 1) / 2) + affine[:3, 3]
    ball = np.exp(-0.5 * ((world[0] - 9) ** 2 + (world[1] - 3) ** 2 + world[2] ** 2) / 16)
    events = pd.DataFrame({"onset": np.arange(10, 220, 40.0).repeat(2) + [0, 20] * 6,
                           "duration": 20.0, "trial_type": ["faces", "houses"] * 6})
    events.to_csv("events.tsv", sep="\t", index=False)
    faces = tarvex.first_level(tarvex.Volume.from_array(
        np.zeros((n, 2, 2, 2), np.float32), dim_names=("time", "zspace", "yspace", "xspace"),
        time=(0, tr)), events, noise="ols").design["faces"].to_numpy()
    frames = []
    for t in range(n):
        shift = 1.5 * np.sin(t / 15) * np.array([1, -0.5, 0.3])
        angle = np.radians(1.5 * np.sin(t / 20))
        turn = np.array([[np.cos(angle), -np.sin(angle), 0], [np.sin(angle), np.cos(angle), 0],
                         [0, 0, 1]])
        moved = centre[:, None] + shift[:, None] + turn @ (world - centre[:, None])
        signal = head(moved, centre) * (1 + 0.03 * faces[t] * ball)
        frames.append(signal.reshape(shape) + rng.normal(0, 0.5, shape))
    affine4 = np.zeros((4, 5))
    affine4[:, 1:] = affine
    tarvex.save_volume("bold.nii.gz", np.array(frames, np.float32), affine=affine4,
                       dim_names=("time", "zspace", "yspace", "xspace"), time=(0, tr))

    # Motion correction: each volume onto the run's mean.
    corrected, motion = tarvex.realign("bold.nii.gz")
    tarvex.write_parameters(motion, "motion.tsv")
    print("largest framewise displacement: %.1f mm" % motion["framewise_displacement"].max())

    # The first level, the motion parameters as confounds, inside the head.
    mean = np.asarray(corrected.data).mean(axis=0)
    model = tarvex.first_level(corrected, "events.tsv", confounds=motion.iloc[:, :6],
                               mask=mean > 20)
    tarvex.write_design(model.design, "design.tsv")
    print("design:", " ".join(model.design.columns))
    z = model.contrast("faces - houses")["z"]
    peak = np.unravel_index(np.nanargmax(z.data), z.shape)
    print("peak z %.0f at voxel (z, y, x) %s" % (np.nanmax(z.data), tuple(map(int, peak))))
    background = tarvex.Volume.from_array(mean.astype(np.float32), affine=affine)
    tarvex.plot_volume(background, stat=z, threshold=3.1, out="functional_z.png")

    # The second level: eight subjects' effects, tested against 0.
    effects = []
    for subject in range(8):
        effect = 3 * ball.reshape(shape) + rng.normal(0, 1, shape)
        effects.append(tarvex.Volume.from_array(effect.astype(np.float32), affine=affine))
    group = tarvex.second_level(effects)
    print("group: %d degrees of freedom, %d voxels with p < 0.001"
          % (group["dof"], (group["p"].data < 0.001).sum()))


if __name__ == "__main__":
    main()
