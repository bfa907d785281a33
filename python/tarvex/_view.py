"""Interactive views of surfaces and of volumes: the pages the libraries
write (their data, three.js and the mouse controls, all inside one HTML
file), shown in Jupyter or saved to disk."""

import html
import numbers
import os

from . import _tarvex
from ._files import write_whole
from ._meshes import _background, _objects_of, _records
from ._objects import Polygons


class SurfaceView:
    """A page that shows surfaces and turns them with the mouse (drag turns,
    the wheel zooms, a right drag pans, "Reset view" goes back). Jupyter
    shows it in the notebook; save_as_html writes it to a file that opens
    in any browser without a server or a network."""

    def __init__(self, page, height=480):
        self._page = page
        self.height = int(height)

    def get_standalone(self):
        """The whole page, as text."""
        return self._page

    def save_as_html(self, path):
        """Writes the page to path, whole or not at all."""
        write_whole(os.fspath(path), self._page.encode("utf-8"))

    def _repr_html_(self):
        # The page is a document of its own: inside a frame its script and
        # style meet nothing of the notebook's.
        return ('<iframe srcdoc="%s" width="100%%" height="%d" style="border: none" '
                'sandbox="allow-scripts"></iframe>' % (html.escape(self._page, quote=True),
                                                       self.height))

    def __repr__(self):
        return "<tarvex.SurfaceView, %d bytes>" % len(self._page)


def view(objects_or_mesh, values=None, scale="hot", title="surface", background=(0, 0, 0),
         height=480):
    """An interactive view of a mesh or a list of objects (polygon meshes,
    quadrilateral meshes, polylines, markers), like nilearn's view_surf.
    With values (one per point of a single mesh) the mesh is coloured
    through colour_by with the colour scale scale, and the legend shows the
    scale's colour bar over the values' range. title names the view in its
    legend; background is its colour. The view's corner shows the world's
    axes (R, A, S) as they turn."""
    objects = _objects_of(objects_or_mesh)
    if values is None:
        page = _tarvex.mesh_bytes(_records(objects), "html", str(title), _background(background))
        return SurfaceView(page.decode("utf-8"), height=height)
    meshes = [item for item in objects if isinstance(item, Polygons)]
    if len(meshes) != 1:
        raise ValueError("values colour one polygon mesh; %d are given" % len(meshes))
    from ._colour import colour_by, scale_colours
    coloured = colour_by(meshes[0], values, scale=scale)
    objects = [coloured if item is meshes[0] else item for item in objects]
    # The colour bar of the same scale over the same range.
    low, high, colours = scale_colours(values, scale)
    page = _tarvex.surface_page(_records(objects), str(title), _background(background), colours,
                                low, high)
    return SurfaceView(page.decode("utf-8"), height=height)


class VolumeView(SurfaceView):
    """A page that shows a volume as three slices in world orientation (a
    click or drag moves the crosshair in all three; the world point, the
    voxel and the values there are shown, the label's name too; a slider
    sets the map's threshold), with a colour bar and the surfaces in a
    fourth, 3-D panel. Jupyter shows it in the notebook; save_as_html writes
    it to a file that opens in any browser without a server or a network."""

    def __init__(self, page, height=640):
        super().__init__(page, height=height)

    def __repr__(self):
        return "<tarvex.VolumeView, %d bytes>" % len(self._page)


def view_volume(volume, stat=None, labels=None, label_names=None, surfaces=None, threshold=None,
                two_sided=False, cut=None, colour_coding=None, value_range=None,
                stat_range=None, title=None, background=(0, 0, 0), height=640,
                voxel_limit=2**25):
    """An interactive page of a volume (a tarvex.Volume or a file name),
    like nilearn's view_img: three slices with their orientation letters,
    a crosshair that follows clicks and drags, the world point in mm, the
    voxel and the value(s) under it, a colour bar; with a statistics map
    stat (a Volume or file, on any grid) drawn where |value| >= threshold
    (default: where it is not 0; negative values too when two_sided) and a
    slider for the threshold; a label volume labels with label_names (a
    dict of values to names, or a file of lines "value name") named under
    the cursor; surfaces (objects, object files' names, or a list of them)
    in a 3-D panel. cut is the first crosshair (a world point in mm);
    colour_coding, value_range and stat_range are as for plot_volume. A
    volume of more than voxel_limit voxels is shown at every n-th voxel
    along each axis, which the page says. Returns a VolumeView."""
    from ._plot import _label_names, _options, _overlays, _volume_input
    options = _options(threshold, cut, None, None, title, True, two_sided, colour_coding, False,
                       value_range, "linear", stat_range)
    if stat is None and (threshold is not None or two_sided or stat_range is not None):
        raise ValueError("a threshold, two_sided or stat_range needs a statistics map (stat)")
    if labels is None and label_names is not None:
        raise ValueError("label_names needs a label volume (labels)")
    options["background"] = [value / 255.0 for value in _background_rgb(background)]
    if isinstance(voxel_limit, bool) or not isinstance(voxel_limit, numbers.Integral) \
            or voxel_limit < 1:
        raise ValueError("voxel_limit is a whole number of voxels, 1 or more")
    image = _volume_input(volume, "volume")
    if image is None:
        raise ValueError("volume must be a file name or a tarvex.Volume, not None")
    paths, records = _overlays(surfaces)
    page = _tarvex.volume_page(image, _volume_input(stat, "stat"),
                               _volume_input(labels, "labels"), _label_names(label_names),
                               paths, records, options, int(voxel_limit))
    return VolumeView(page.decode("utf-8"), height=height)


def _background_rgb(colour):
    packed = _background(colour)
    return [(packed >> 24) & 255, (packed >> 16) & 255, (packed >> 8) & 255]
