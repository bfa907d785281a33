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

// A pixel of the picture and the colour it takes.
struct PixelWrite {
    int x, y;
    unsigned char rgb[3];
};

// Puts the pixels into the picture in order, later ones over earlier ones;
// any outside the picture are left out.
void apply_pixel_writes(const std::vector<PixelWrite> &writes, RgbImage *picture);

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

    // Draws each grid's objects kept within its place: the pixels set, in
    // the order they are set, to be put into the picture once its panels
    // are painted. Touches neither the libraries' state nor the picture, so
    // it may run beside the sampling.
    void draw(const std::vector<SliceGrid> &grids, const std::vector<PanelPlace> &places,
              std::vector<PixelWrite> *writes) const;

  private:
    std::vector<object_struct *> objects_; // every object, models' contents included
    std::vector<std::pair<int, object_struct **>> lists_;
    bool fixed_colour_ = false;
    Colour colour_ = 0;
};

#endif
