"""The tarvex toolkit from Python: volumes, object files, tags and
transforms as NumPy arrays."""

from ._volumes import Volume, load_volume, save_volume, volume_info
from ._proxy import VolumeProxy, open_volume

__all__ = [
    "Volume", "load_volume", "save_volume", "volume_info",
    "VolumeProxy", "open_volume",
]
