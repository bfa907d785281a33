#include "Slices/sampling.h"

#include <atomic>
#include <system_error>
#include <thread>

#include "Slices/linear.h"

namespace {

void draw_overlays(const SliceWork &work, std::vector<PixelWrite> *writes) {
    if (work.overlays != nullptr) work.overlays->draw(*work.grids, *work.places, writes);
}

} // namespace

void sample_and_draw(const SliceWork &work, std::vector<SliceSamples> *samples,
                     LargeBuffer *sample_memory, ValueHistogram *histogram,
                     std::vector<PixelWrite> *writes) {
    const std::vector<SliceGrid> &grids = *work.grids;
    *samples = lay_out_samples(grids, sample_memory);
    if (work.blocks == nullptr || work.blocks->empty()) {
        for (size_t k = 0; k < grids.size(); ++k) {
            sample_slice(work.volume, grids[k], work.degrees_continuity, work.general,
                         &(*samples)[k]);
            histogram->add((*samples)[k]);
        }
        draw_overlays(work, writes);
        return;
    }
    // The walks convert world to voxel positions, which may set up the
    // volume's transform: done here, before a second thread runs.
    std::vector<GridWalk> walks;
    for (const SliceGrid &grid : grids)
        walks.emplace_back(work.volume, grid);
    // Each thread counts the values of the grids it samples, while they are
    // at hand.
    std::atomic<size_t> next{0};
    auto sample_some = [&](ValueHistogram *counted) {
        for (size_t k; (k = next++) < grids.size();) {
            sample_linear_block(work.volume, walks[k], grids[k], (*work.blocks)[k], &(*samples)[k]);
            counted->add((*samples)[k]);
        }
    };
    ValueHistogram helper_histogram;
    std::thread helper;
    try {
        helper = std::thread([&] {
            draw_overlays(work, writes);
            sample_some(&helper_histogram);
        });
    } catch (const std::system_error &) {
        // No second thread: all of it here.
        draw_overlays(work, writes);
    }
    sample_some(histogram);
    if (helper.joinable()) helper.join();
    histogram->add(helper_histogram);
}
