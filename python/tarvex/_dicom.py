"""DICOM series as volumes (read_dicom) and as files (convert_dicom): the
library's DICOM back end finds the files, groups them into series and
assembles each one; refused series and unreadable files raise ValueError
naming them, unless asked to be skipped."""

import json
import logging
import os

from . import _tarvex
from ._volumes import Volume

_log = logging.getLogger("tarvex")

FORMATS = ("nii.gz", "nii", "vrn")


def _paths(path):
    paths = [path] if isinstance(path, (str, bytes, os.PathLike)) else list(path)
    if not paths:
        raise ValueError("no DICOM file or folder given")
    paths = [os.fspath(p) for p in paths]
    for p in paths:
        if not os.path.exists(p):
            raise FileNotFoundError(2, "No such file or directory", p)
    return paths


def _threads(threads):
    if threads is None:
        return os.cpu_count() or 1
    if int(threads) != threads or threads < 1:
        raise ValueError("threads must be 1 or more, not %r" % (threads,))
    return int(threads)


def _refused(lines, n_damaged, skip_refused):
    if n_damaged:
        lines = lines + ["%d file(s) could not be read (see the tarvex log)" % n_damaged]
    if not lines:
        return
    if not skip_refused:
        raise ValueError("; ".join(lines))
    for line in lines:
        _log.warning("%s", line)


def read_dicom(path, threads=None, skip_refused=False):
    """The DICOM series found in path (a file, a folder searched
    recursively, a DICOMDIR, or a list of these) as a list of Volumes, one
    per series (split where a series mixes echoes, orientations, image types
    or sizes), in series-number order. Each Volume has `.meta`, the series'
    BIDS sidecar as a dict, and `.name`, the name vorndicom would give its
    files. Data are the real values (stored × slope + intercept), arrays in
    (time,) z, y, x order with the RAS affine of that order.

    A series that is refused (a missing slice, uneven steps, a file that
    cannot be decoded), or a file that cannot be read, raises ValueError
    naming it; with skip_refused=True they are logged (logger "tarvex") and
    left out. Files that are not DICOM, and objects that are not images, are
    skipped with a note in the log. A missing path raises
    FileNotFoundError."""
    paths = _paths(path)
    entries, n_damaged = _tarvex.read_dicom(paths, _threads(threads))
    volumes, refusals = [], []
    for handle, sidecar, name, label, refusal in entries:
        if handle is None:
            refusals.append("%s: %s" % (label, refusal))
            continue
        volume = Volume(handle)
        volume.meta = json.loads(sidecar)
        volume.name = name
        volumes.append(volume)
    _refused(refusals, n_damaged, skip_refused)
    if not volumes and not refusals and not n_damaged:
        raise ValueError("no DICOM images found in %s" % ", ".join(paths))
    return volumes


def convert_dicom(path, out_dir, format="nii.gz", overwrite=False, threads=None,
                  skip_refused=False):
    """Writes every DICOM series found in path (as read_dicom) into out_dir
    (made when missing) as vorndicom does: `<number>_<description>.<format>`
    with its `.json` sidecar. Gives the list of names written. Refused
    series raise ValueError after the others are written (or are logged,
    with skip_refused=True)."""
    paths = _paths(path)
    if format not in FORMATS:
        raise ValueError("format must be one of %s, not %r" % (", ".join(FORMATS), format))
    out_dir = os.fspath(out_dir)
    if os.path.exists(out_dir) and not os.path.isdir(out_dir):
        raise NotADirectoryError(20, "Not a directory", out_dir)
    os.makedirs(out_dir, exist_ok=True)
    rows, n_damaged = _tarvex.convert_dicom(paths, out_dir, format, bool(overwrite),
                                            _threads(threads))
    written = [name for name, label, refusal in rows if not refusal]
    _refused(["%s: %s" % (label, refusal) for name, label, refusal in rows if refusal],
             n_damaged, skip_refused)
    return written


def _convert_subject(folder, out_dir, format, overwrite):
    """One subject's folder converted, in the worker: its row of
    tarvex.dask.convert_dicom_many (see _dask_batch.record_of)."""
    from ._dask_batch import record_of

    def work():
        return {"output": out_dir,
                "written": convert_dicom(folder, out_dir, format=format, overwrite=overwrite,
                                         threads=1)}

    return record_of(folder, work, blank={"output": out_dir, "written": None})
