"""An interactive view of surfaces: the page the library writes (the scene
as binary glTF, three.js and the mouse controls, all inside one HTML file),
shown in Jupyter or saved to disk."""

import html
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
    through colour_by with the colour scale scale. title names the view in
    its legend; background is its colour."""
    objects = _objects_of(objects_or_mesh)
    if values is not None:
        meshes = [item for item in objects if isinstance(item, Polygons)]
        if len(meshes) != 1:
            raise ValueError("values colour one polygon mesh; %d are given" % len(meshes))
        from ._colour import colour_by
        coloured = colour_by(meshes[0], values, scale=scale)
        objects = [coloured if item is meshes[0] else item for item in objects]
    page = _tarvex.mesh_bytes(_records(objects), "html", str(title), _background(background))
    return SurfaceView(page.decode("utf-8"), height=height)
