"""The tarvex toolkit from Python: volumes, object files, tags and
transforms as NumPy arrays."""

from ._volumes import Volume, load_volume, save_volume, volume_info
from ._proxy import VolumeProxy, open_volume
from ._objects import (Lines, Marker, Model, Pixels, Polygons, QuadMesh, Text,
                       read_objects, scan_objects, write_objects)
from ._tags import TagPoints, read_tags, write_tags
from ._transforms import (Transform, apply_transform, fit_transform, read_transform,
                          write_transform)
from ._scenes import convert, snapshot
from ._nibabel import from_nibabel
from ._surfaces import isosurface, label_surfaces, sample_volume
from ._colour import colour_by

__all__ = [
    "Volume", "load_volume", "save_volume", "volume_info",
    "VolumeProxy", "open_volume",
    "Lines", "Marker", "Model", "Pixels", "Polygons", "QuadMesh", "Text",
    "read_objects", "scan_objects", "write_objects",
    "TagPoints", "read_tags", "write_tags",
    "Transform", "apply_transform", "fit_transform", "read_transform", "write_transform",
    "convert", "snapshot", "from_nibabel",
    "isosurface", "label_surfaces", "sample_volume", "colour_by",
]
