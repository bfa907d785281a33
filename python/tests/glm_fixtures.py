"""A synthetic functional run for the linear-model tests: two conditions
with known effects in two blobs, AR(1) noise, and a design built here,
independently of the library, by integrating the gamma densities."""

import numpy as np
import pandas as pd
from scipy import integrate, stats

SHAPE = (5, 7, 9)  # z, y, x
TR = 2.0
N = 160
RHO = 0.3
EFFECTS = {"faces": 3.0, "houses": 2.0}


def gamma_hrf(hrf):
    """h(t) before scaling, and its area over [0, 32]."""
    if hrf == "spm":
        def h(t):
            return stats.gamma.pdf(t, 6, scale=1.0) - stats.gamma.pdf(t, 16, scale=1.0) / 6
    else:
        def h(t):
            return (stats.gamma.pdf(t, 6 / 0.9, scale=0.9)
                    - 0.35 * stats.gamma.pdf(t, 12 / 0.9, scale=0.9))
    area = integrate.quad(h, 0, 32, epsabs=1e-13, epsrel=1e-13, limit=200)[0]
    return h, area


def condition_column(events, hrf, n, tr):
    """The boxcars of events convolved with the cut, unit-area response by
    numerical integration, at t = k tr."""
    h, area = gamma_hrf(hrf)
    column = np.zeros(n)
    for k in range(n):
        t = k * tr
        for onset, duration, modulation in events:
            if duration == 0:
                u = t - onset
                column[k] += modulation * (h(u) if 0 < u <= 32 else 0.0) / area
                continue
            lo, hi = max(t - onset - duration, 0.0), min(t - onset, 32.0)
            if hi > lo:
                column[k] += modulation * integrate.quad(
                    h, lo, hi, epsabs=1e-13, epsrel=1e-13, limit=200)[0] / area
    return column


def drifts(n, tr, high_pass):
    count = int(np.floor(2 * n * tr * high_pass))
    k = np.arange(1, count + 1)
    return np.sqrt(2.0 / n) * np.cos(np.pi * np.outer(np.arange(n) + 0.5, k) / n)


def events_table():
    """Faces and houses alternate in blocks of unequal lengths; one houses
    block has a modulation of 1.5; one faces event is an impulse."""
    rows = []
    onset = 10.0
    for block in range(9):
        kind = "faces" if block % 2 == 0 else "houses"
        duration = 12.0 if kind == "faces" else 9.0
        modulation = 1.5 if block == 3 else 1.0
        rows.append((onset, duration, kind, modulation))
        onset += duration + 17.0
    rows.append((301.0, 0.0, "faces", 1.0))
    return pd.DataFrame(rows, columns=["onset", "duration", "trial_type", "modulation"])


def reference_design(events, hrf="spm", n=N, tr=TR, high_pass=0.01):
    columns = {}
    for kind in sorted(events["trial_type"].unique()):
        mine = events[events["trial_type"] == kind]
        columns[kind] = condition_column(
            list(zip(mine["onset"], mine["duration"], mine["modulation"])), hrf, n, tr)
    frame = pd.DataFrame(columns)
    d = drifts(n, tr, high_pass)
    for k in range(d.shape[1]):
        frame["drift_%d" % (k + 1)] = d[:, k]
    frame["intercept"] = 1.0
    return frame


def blobs():
    """Masks of the two blobs (faces, houses) over SHAPE."""
    faces = np.zeros(SHAPE, bool)
    faces[1:3, 1:3, 1:4] = True
    houses = np.zeros(SHAPE, bool)
    houses[2:4, 4:6, 5:8] = True
    return faces, houses


def ar1_noise(rng, n, n_voxels, rho):
    noise = np.empty((n, n_voxels))
    noise[0] = rng.standard_normal(n_voxels)
    for t in range(1, n):
        noise[t] = rho * noise[t - 1] + np.sqrt(1 - rho ** 2) * rng.standard_normal(n_voxels)
    return noise


def synthetic_run(design, seed=5):
    """(series time x z x y x x, float64) with the blobs' effects, a
    baseline of 100 and AR(1) noise."""
    rng = np.random.default_rng(seed)
    faces, houses = blobs()
    n_voxels = int(np.prod(SHAPE))
    signal = (np.outer(design["faces"], EFFECTS["faces"] * faces.reshape(-1))
              + np.outer(design["houses"], EFFECTS["houses"] * houses.reshape(-1)))
    series = 100.0 + signal + ar1_noise(rng, len(design), n_voxels, RHO)
    return series.reshape((len(design),) + SHAPE)


def run_volume(series, tr=TR):
    import tarvex
    return tarvex.Volume.from_array(series.astype(np.float32),
                                    dim_names=("time",) + ("zspace", "yspace", "xspace"),
                                    time=(0.0, tr))
