#ifndef ZAVPICTURE_SLICES_OVERLAY_H
#define ZAVPICTURE_SLICES_OVERLAY_H

// Object files over slices: where each polygon mesh and quadrilateral mesh
// cuts a panel's plane, drawn as lines one pixel wide in the object's
// colours (interpolated between vertices); polylines within half a step of
// the plane drawn where they lie, markers within half a step as dots.

#include <vector>

#include <zavpl.h>

#include "Picture/rgb_image.h"
#include "Slices/layout.h"
#include "Slices/plane.h"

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
    // The objects of a list (models' contents included), which stays the
    // caller's and must outlive this.
    void add_objects(int n_objects, object_struct *objects[]);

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
    bool fixed_colour_ = false;
    Colour colour_ = 0;
};

#endif
