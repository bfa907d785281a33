"""The tarvex toolkit from Python: volumes, object files, tags and
transforms as NumPy arrays.

The libraries' messages go to the logger "tarvex" (errors as warnings);
switch them on with logging.basicConfig() or a handler of your own."""

import atexit as _atexit
import logging as _logging
import os as _os

from ._interpreter import check_extension as _check_extension

_logging.getLogger("tarvex").addHandler(_logging.NullHandler())
_check_extension(_os.path.dirname(__file__))

from . import _tarvex
# HDF5 closed before the process ends, quietly (worker processes of a
# cluster printed its complaints as they exited).
_atexit.register(_tarvex.finish)

from ._volumes import Volume, load_volume, save_volume, volume_info
from ._proxy import VolumeProxy, open_volume
from ._objects import (Lines, Marker, Model, Pixels, Polygons, QuadMesh, Text,
                       read_objects, scan_objects, write_objects)
from ._tags import TagPoints, read_tags, write_tags
from ._transforms import (Transform, apply_transform, fit_transform, read_transform,
                          write_transform)
from ._scenes import convert, snapshot
from ._nibabel import from_nibabel
from ._plot import Picture, plot_volume
from ._meshes import from_gifti, read_mesh, to_gifti, write_mesh
from ._view import SurfaceView, VolumeView, view, view_volume
from ._resample import resample
from ._register import RegistrationReport, register
from ._nonlinear import NonlinearRegistration, jacobian
from ._surfaces import isosurface, label_surfaces, sample_volume
from ._colour import colour_by
from ._stats import calc, label_stats, label_time_series, smooth, threshold
from ._clusters import cluster_table, fdr_threshold
from ._inference import permutation_test
from ._dicom import convert_dicom, read_dicom
from ._glm import LinearModel, first_level, second_level, write_design
from ._functional import realign, write_parameters

__all__ = [
    "Volume", "load_volume", "save_volume", "volume_info",
    "VolumeProxy", "open_volume",
    "Lines", "Marker", "Model", "Pixels", "Polygons", "QuadMesh", "Text",
    "read_objects", "scan_objects", "write_objects",
    "TagPoints", "read_tags", "write_tags",
    "Transform", "apply_transform", "fit_transform", "read_transform", "write_transform",
    "convert", "snapshot", "from_nibabel",
    "Picture", "plot_volume",
    "to_gifti", "from_gifti", "write_mesh", "read_mesh", "view", "SurfaceView",
    "resample", "register", "RegistrationReport", "NonlinearRegistration", "jacobian",
    "view_volume", "VolumeView",
    "isosurface", "label_surfaces", "sample_volume", "colour_by",
    "label_stats", "label_time_series", "smooth", "calc", "threshold",
    "cluster_table", "fdr_threshold", "permutation_test",
    "read_dicom", "convert_dicom",
    "first_level", "second_level", "LinearModel", "write_design", "realign",
    "write_parameters",
]
