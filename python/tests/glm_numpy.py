"""The AR(1) bias table computed directly with whole matrices, for the
tests and the benchmark's NumPy fit."""

import numpy as np


def ar1_table(x):
    """rho on the grid -0.99 ... 0.99 and the expected lag-one
    autocorrelation of OLS residuals, tr(M D M V) / tr(M V)."""
    n = x.shape[0]
    m = np.eye(n) - x @ np.linalg.pinv(x)
    d = (np.eye(n, k=1) + np.eye(n, k=-1)) / 2
    lags = np.abs(np.subtract.outer(np.arange(n), np.arange(n)))
    grid = np.arange(-99, 100) / 100.0
    mdm = m @ d @ m
    expected = [np.trace(mdm @ rho ** lags) / np.trace(m @ rho ** lags) for rho in grid]
    return grid, np.array(expected)
