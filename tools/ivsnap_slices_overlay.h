#ifndef IVSNAP_SLICES_OVERLAY_H
#define IVSNAP_SLICES_OVERLAY_H

// Object files over slices: where each polygon mesh and quadrilateral mesh
// cuts a panel's plane, drawn as lines one pixel wide in the object's
// colours (interpolated between vertices); polylines within half a step of
// the plane drawn where they lie, markers within half a step as dots.

#include <string>
#include <vector>

#include <zavpl.h>

#include "ivsnap_render.h"
#include "ivsnap_slices_layout.h"
#include "ivsnap_slices_plane.h"

class SliceOverlays {
  public:
    SliceOverlays() = default;
    ~SliceOverlays();
    SliceOverlays(const SliceOverlays &) = delete;
    SliceOverlays &operator=(const SliceOverlays &) = delete;

    // Reads an object file; false with *why on one line when it cannot.
    bool add_file(const std::string &path, std::string *why);

    // One colour (0 to 1) for everything instead of the objects' own.
    void set_colour(const float rgb[3]);

    // Draws into the picture, each grid's drawing kept within its place.
    void draw(const std::vector<SliceGrid> &grids, const std::vector<PanelPlace> &places,
              RgbImage *picture) const;

  private:
    std::vector<object_struct *> objects_; // every object, models' contents included
    std::vector<std::pair<int, object_struct **>> lists_;
    bool fixed_colour_ = false;
    Colour colour_ = 0;
};

#endif
