import numpy as np
import pandas as pd
import tarvex


def main():
    # A one-sample study: 14 subjects' contrast maps on a 3 mm grid, a head
    # of noise, and an effect in a ball in the left hemisphere.
    rng = np.random.default_rng(7)
    shape = (18, 22, 20)  # array axes z, y, x
    affine = np.array([[0, 0, 3.0, -30], [0, 3.0, 0, -33], [3.0, 0, 0, -27], [0, 0, 0, 1]])
    z, y, x = np.meshgrid(*[np.arange(n) for n in shape], indexing="ij")
    world = np.stack([x * 3.0 - 30, y * 3.0 - 33, z * 3.0 - 27])
    head = (world[0] / 27) ** 2 + (world[1] / 31) ** 2 + (world[2] / 25) ** 2 < 1
    effect = ((world[0] + 12) ** 2 + world[1] ** 2 + (world[2] - 3) ** 2) < 9 ** 2
    maps = []
    for subject in range(14):
        raw = np.where(head, 0.35 * effect + rng.normal(0, 1, shape), 0.0)
        maps.append(tarvex.smooth(tarvex.Volume.from_array(raw, affine), 6.0))

    # Voxelwise inference: t, then p corrected for the family-wise error by
    # the largest t over the head, by the largest cluster above t = 3, and
    # by threshold-free cluster enhancement.
    result = tarvex.permutation_test(maps, n_permutations=500, seed=1, mask=head,
                                     cluster_threshold=3.0, tfce=True)
    print("%d draws, %d degrees of freedom" % (result["n_permutations"], result["dof"]))
    for key in ("p_fwe", "p_cluster_fwe", "p_tfce_fwe"):
        print("%-13s %4d voxels below 0.05" % (key, np.sum(result[key].data < 0.05)))

    # The clusters of t above 3, with the atlas's name at each peak.
    atlas = np.where(head, np.where(world[0] < 0, 1, 2), 0)
    table = tarvex.cluster_table(result["t"], 3.0, min_size=5, labels=atlas,
                                 label_names={1: "left", 2: "right"})
    with pd.option_context("display.precision", 1, "display.width", 120):
        print(table[["cluster", "voxels", "volume_mm3", "peak_value", "peak_x", "peak_y",
                     "peak_z", "label"]].to_string(index=False))

    # The false discovery rate threshold of the uncorrected p values.
    from scipy import stats
    p = np.where(head, stats.t.sf(result["t"].data, result["dof"]), np.nan)
    threshold, survivors = tarvex.fdr_threshold(p, q=0.05)
    print("FDR q = 0.05: p <= %.4f, %d voxels" % (threshold, survivors.sum()))

    # The t map where its TFCE-corrected p is below 0.05, over the mean map.
    corrected = np.where(result["p_tfce_fwe"].data < 0.05, result["t"].data, 0.0)
    mean = tarvex.Volume.from_array(np.mean([m.data for m in maps], axis=0), affine)
    peak = tuple(table.loc[0, ["peak_x", "peak_y", "peak_z"]])
    tarvex.plot_volume(mean, stat=tarvex.Volume.from_array(corrected, affine), threshold=3.0,
                       cut=peak, title="t, TFCE p < 0.05", out="corrected_map.png")


if __name__ == "__main__":
    main()
