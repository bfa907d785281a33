import glob
import os

import numpy as np
from dask.distributed import Client, LocalCluster
import tarvex
import tarvex.dask


def grey_mean(volume, mask):                        # runs in the workers
    return float(volume.data[mask].mean())


# Worker processes start by importing this file: only the main process runs.
if __name__ == "__main__":
    rng = np.random.default_rng(0)
    for subject in ("s01", "s02", "s03"):           # a small study, made here
        os.makedirs(os.path.join("subjects", subject), exist_ok=True)
        tarvex.save_volume(os.path.join("subjects", subject, "t1.vrn"),
                           rng.normal(100, 10, (20, 24, 16)), dtype="float")
    tarvex.save_volume("mask.vrn", np.pad(np.ones((10, 12, 8), np.uint8), ((5,), (6,), (4,))))

    with LocalCluster(n_workers=2, processes=True, threads_per_worker=1) as cluster, \
            Client(cluster) as client:
        study = tarvex.dask.stack_volumes(sorted(glob.glob("subjects/*/t1.vrn")))
        mean, std = client.compute(list(tarvex.dask.mean_std(study)), sync=True)
        tarvex.save_volume("mean.vrn", mean, affine=study.affine, dtype="float")
        mask = tarvex.load_volume("mask.vrn").data > 0   # sent to each worker once
        table = tarvex.dask.map_volumes(grey_mean, study.paths, client=client, mask=mask)
        print("grey means:", ["%.1f" % row["result"] for row in table], table.failed)
