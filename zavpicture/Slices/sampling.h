#ifndef ZAVPICTURE_SLICES_SAMPLING_H
#define ZAVPICTURE_SLICES_SAMPLING_H

// Sampling the slices and drawing the overlays, on two threads where that
// is safe: a second thread draws the overlays and then helps sampling.

#include <vector>

#include <dezava_vo.h>

#include "Slices/value_colours.h"
#include "Slices/layout.h"
#include "Slices/overlay.h"
#include "Slices/plane.h"

struct SliceWork {
    Volume volume = nullptr;
    const std::vector<SliceGrid> *grids = nullptr;
    // One block a grid for linear sampling from blocks; empty to sample the
    // volume (with the library's evaluation when general is set).
    const std::vector<VoxelBlock> *blocks = nullptr;
    int degrees_continuity = 0;
    bool general = false;
    // Null to draw the overlays later, on their own.
    const SliceOverlays *overlays = nullptr;
    const std::vector<PanelPlace> *places = nullptr;
};

// Fills one SliceSamples a grid (their values in *sample_memory), their
// histogram and the overlays' pixel writes. Only sampling from blocks, which keeps off the
// libraries' state, shares the work with the second thread; the outcome is the same whichever
// thread samples which grid.
void sample_and_draw(const SliceWork &work, std::vector<SliceSamples> *samples,
                     LargeBuffer *sample_memory, ValueHistogram *histogram,
                     std::vector<PixelWrite> *writes);

#endif
