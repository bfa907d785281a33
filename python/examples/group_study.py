import numpy as np
import tarvex
import tarvex.dask



def main():
    # A small study: 2 groups of 12 subjects, 2 mm voxels, a head of value 100
    # with noise (NaN outside it); group b is 5 higher in a ball in the right
    # hemisphere.
    rng = np.random.default_rng(53)
    shape = (32, 40, 36)  # array axes z, y, x
    affine = np.array([[0, 0, 2.0, -35], [0, 2.0, 0, -39], [2.0, 0, 0, -31], [0, 0, 0, 1]])
    z, y, x = np.meshgrid(*[np.arange(n) for n in shape], indexing="ij")
    world = np.stack([x * 2.0 - 35, y * 2.0 - 39, z * 2.0 - 31])
    head = (world[0] / 30) ** 2 + (world[1] / 36) ** 2 + (world[2] / 28) ** 2 < 1
    effect = ((world[0] - 14) ** 2 + (world[1] + 4) ** 2 + (world[2] - 6) ** 2) < 8 ** 2

    atlas = np.where(head, np.where(world[0] < 0, 1, 2), 0).astype(np.uint8)
    tarvex.save_volume("atlas.vrn", atlas, affine=affine)
    groups = {"a": [], "b": []}
    for group, shift in (("a", 0.0), ("b", 5.0)):
        for subject in range(12):
            raw = np.where(head, 100.0 + shift * effect + rng.normal(0, 12, shape), np.nan)
            # Smoothed with a Gaussian of 6 mm FWHM (NaN left out, and kept),
            # written as floats.
            smooth = tarvex.smooth(tarvex.Volume.from_array(raw.astype(np.float32), affine), 6.0)
            path = "sub-%s%02d.vrn" % (group, subject + 1)
            tarvex.save_volume(path, smooth, dtype="float")
            groups[group].append(path)

    # Each subject's numbers per label: a table of subject x label x statistic.
    table = tarvex.dask.label_stats_many(groups["a"] + groups["b"], "atlas.vrn",
                                         names={1: "left", 2: "right"}, progress=False)
    right = table.xs(2, level="label")["mean"]
    print("mean of the right hemisphere, group a %.2f, group b %.2f"
          % (right[:12].mean(), right[12:].mean()))

    # Where b differs from a: Welch's t at every voxel, then the largest piece
    # of the map above 4 and its peak.
    t, df = tarvex.dask.group_map(groups["b"], groups["a"], kind="welch")
    cluster = tarvex.threshold(t, 4.0, None, largest=True)
    peak = tarvex.label_stats(t, cluster)
    print("largest piece above t = 4: %d voxels, peak t %.1f, centred at (%.0f, %.0f, %.0f) mm"
          % tuple(peak.loc[1, ["voxels", "max", "centroid_x", "centroid_y", "centroid_z"]]))

    # The map over the first subject, through the piece's centre.
    centre = tuple(peak.loc[1, ["centroid_x", "centroid_y", "centroid_z"]])
    tarvex.plot_volume(groups["a"][0], stat=t, threshold=3.0, cut=centre,
                       title="b > a, Welch t", out="group_map.png")


# The subjects' tables are made in other processes, which import this file
# again: the study runs only when it is the program.
if __name__ == "__main__":
    main()
