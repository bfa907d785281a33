// A series' voxels as an ordinary volume: files decoded on several
// threads, each frame copied to its slice. One slope and intercept for the
// whole series keep the stored integers with that scaling; scaling that
// changes from slice to slice gives real values (floats).

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <thread>

#include "Geometry/general_transform.h"
#include "Geometry/transforms.h"
#include "Volume_files/Dicom/dicom_internal.h"
#include "Volume_files/volume_cache.h"
#include "Volumes/voxel_to_world.h"

namespace {

// memcpy reads the value whatever the alignment of bytes inside the decoded buffer.
template <typename T> double real_of(const char *bytes) {
    T value;
    memcpy(&value, bytes, sizeof value);
    return (double)value;
}

// Reals are 4-byte float or else double. Integers of 1 or 2 bytes are read at that width, and any
// other size is read as 32 bits.
double stored_value(const char *bytes, size_t size, bool is_signed, bool is_float) {
    if (is_float) return size == 4 ? real_of<float>(bytes) : real_of<double>(bytes);
    switch (size) {
    case 1: return is_signed ? real_of<int8_t>(bytes) : real_of<uint8_t>(bytes);
    case 2: return is_signed ? real_of<int16_t>(bytes) : real_of<uint16_t>(bytes);
    default: return is_signed ? real_of<int32_t>(bytes) : real_of<uint32_t>(bytes);
    }
}

// For integers, 8 bits maps to NC_BYTE, 16 bits to NC_SHORT, and every other width to NC_INT.
nc_type stored_type(const dicom_image &image) {
    if (image.float_pixels) return image.bits_allocated == 64 ? NC_DOUBLE : NC_FLOAT;
    return image.bits_allocated == 8 ? NC_BYTE : image.bits_allocated == 16 ? NC_SHORT : NC_INT;
}

// Fills in the full range of the integer type, for example 0..65535 for unsigned NC_SHORT. It
// becomes the voxel range, so stored integers pass through unchanged.
void type_range(nc_type type, bool is_signed, double *low, double *high) {
    switch (type) {
    case NC_BYTE: *low = is_signed ? -128 : 0, *high = is_signed ? 127 : 255; break;
    case NC_SHORT: *low = is_signed ? -32768 : 0, *high = is_signed ? 32767 : 65535; break;
    default: *low = is_signed ? -2147483648.0 : 0, *high = is_signed ? 2147483647.0 : 4294967295.0;
    }
}

// Copies the series' 3x4 voxel-to-RAS affine into a linear transform. With a time axis, dimension
// 0 is time: its step is the repetition time, or 1 when that is unknown, and it starts at 0.
void set_geometry(const dicom_series &series, Volume volume, bool has_time) {
    Transform linear;
    make_identity_transform(&linear);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c)
            Transform_elem(linear, r, c) = series.affine[r][c];
    General_transform transform;
    create_linear_transform(&transform, &linear);
    set_voxel_to_world_transform(volume, &transform);
    if (has_time) {
        Real separations[MAX_DIMENSIONS], starts[MAX_DIMENSIONS];
        get_volume_separations(volume, separations);
        get_volume_starts(volume, starts);
        separations[0] = series.repetition_seconds > 0 ? series.repetition_seconds : 1.0;
        starts[0] = 0.0;
        set_volume_separations(volume, separations);
        set_volume_starts(volume, starts);
    }
    // The world is the scanner's, as the NIfTI forms' code says.
    volume->nifti_codes.set = TRUE;
    volume->nifti_codes.sform_code = 1;
    volume->nifti_codes.qform_code = 1;
}

} // namespace

// A refused series returns null with its refusal as the reason. Slopes and intercepts are compared
// exactly, so any difference between images counts as varying scaling.
Volume dicom_series_volume(const dicom_series &series, int n_threads, std::string *why) {
    if (!series.refusal.empty()) {
        *why = series.refusal;
        return nullptr;
    }
    const dicom_image &first = series.images[0];
    bool shared_scaling = std::all_of(series.images.begin(), series.images.end(),
                                      [&](const dicom_image &i) {
                                          return i.slope == first.slope &&
                                                 i.intercept == first.intercept;
                                      });
    const nc_type stored = stored_type(first);
    const bool is_signed = first.pixel_representation == 1;
    const bool is_float = first.float_pixels;
    const size_t value_bytes = (size_t)first.bits_allocated / 8;
    // Only integer pixels with varying scaling are converted to floats. Float pixels keep their
    // stored type and are copied without scaling.
    const bool real_values = !shared_scaling && !is_float;
    const nc_type type = real_values ? NC_FLOAT : stored;

    const bool has_time = series.n_times > 1, has_colour = first.samples == 3;
    std::vector<const char *> names;
    std::vector<int> sizes;
    // The dimension order is time (only when there are several time points), then z, y, x, with a
    // vector dimension of 3 last for colour.
    if (has_time) names.push_back("time"), sizes.push_back(series.n_times);
    names.insert(names.end(), {"zspace", "yspace", "xspace"});
    sizes.insert(sizes.end(), {series.n_slices, series.rows, series.columns});
    if (has_colour) names.push_back("vector_dimension"), sizes.push_back(3);

    double low = 0, high = 0;
    // Real types get their voxel range from the data after decoding, so low and high stay 0 here.
    if (type != NC_FLOAT && type != NC_DOUBLE) type_range(type, is_signed, &low, &high);
    Volume volume = create_volume((int)names.size(), names.data(), type,
                                  is_signed || real_values || is_float ? TRUE : FALSE, low, high);
    if (volume == nullptr) {
        *why = "cannot make a volume of " + std::to_string(names.size()) + " dimensions";
        return nullptr;
    }
    set_volume_sizes(volume, sizes.data());
    // The whole series is held in memory, as one array: never the block
    // cache, which would read it back from a file we do not have.
    int64_t threshold = get_n_bytes_cache_threshold();
    set_n_bytes_cache_threshold(-1);
    Status allocated = alloc_volume_data(volume);
    set_n_bytes_cache_threshold(threshold);
    if (allocated != OK || volume->array.data == nullptr) {
        delete_volume(volume);
        *why = "not enough memory for its voxels";
        return nullptr;
    }

    // Which slot each file's frames go to.
    std::map<std::string, std::vector<std::pair<int, size_t>>> frames_of_file;
    // Slots are grouped by file so each file, including a multi-frame one feeding many slots, is
    // decoded once. files holds pointers into the map so threads can take entries by index.
    for (size_t slot = 0; slot < series.images.size(); ++slot)
        frames_of_file[series.images[slot].path].emplace_back(series.images[slot].frame, slot);
    std::vector<const std::pair<const std::string, std::vector<std::pair<int, size_t>>> *> files;
    for (const auto &entry : frames_of_file)
        files.push_back(&entry);

    const size_t frame_values = (size_t)series.rows * series.columns * first.samples;
    const size_t out_bytes = real_values ? sizeof(float) : value_bytes;
    // The voxels are one block in memory, the first voxel's address its start.
    const int origin[MAX_DIMENSIONS] = {0, 0, 0, 0, 0};
    char *data = static_cast<char *>(get_multidim_element_address(&volume->array, origin));
    // Threads take the next file index from the atomic counter until every file is taken. Each
    // file is decoded by exactly one thread.
    std::atomic<size_t> next{0};
    std::mutex failure_lock;
    std::string failure;
    auto work = [&] {
        std::vector<char> pixels;
        for (size_t i = next++; i < files.size(); i = next++) {
            const auto &[path, frames] = *files[i];
            // Decoding is per file, so the header of the file's first slot describes the whole
            // file.
            const dicom_image &header = series.images[frames[0].second];
            std::string said;
            // Rows and columns must match the series before decoding, and every frame index must
            // be below the file's frame count. These checks keep both the read offset and the slot
            // write inside their buffers.
            bool ok = header.rows == series.rows && header.columns == series.columns &&
                      decode_dicom_file(header, &pixels, value_bytes, &said);
            if (ok)
                for (const auto &[frame, slot] : frames)
                    ok = ok && frame < header.n_frames;
            if (!ok) {
                std::lock_guard<std::mutex> hold(failure_lock);
                // Only the first failure is kept, and the other files are still decoded. A size
                // mismatch leaves said empty, which gives the generic message.
                if (failure.empty()) failure = said.empty() ? "cannot decode " + path : said;
                continue;
            }
            for (const auto &[frame, slot] : frames) {
                // Frames lie one after another in the decoded buffer. For example, frame 2 of
                // 256x256 one-sample 16-bit pixels starts at 2*65536*2 = 262144 bytes.
                const char *in = pixels.data() + (size_t)frame * frame_values * value_bytes;
                // Slots follow the order of series.images, so each frame lands at its sorted
                // place: time slowest, then slice.
                char *out = data + slot * frame_values * out_bytes;
                if (!real_values) {
                    memcpy(out, in, frame_values * value_bytes);
                    continue;
                }
                const dicom_image &image = series.images[slot];
                float *values = reinterpret_cast<float *>(out);
                // Each value is scaled by its own image's slope and intercept.
                for (size_t v = 0; v < frame_values; ++v)
                    values[v] = (float)(stored_value(in + v * value_bytes, value_bytes, is_signed,
                                                     is_float) *
                                            image.slope +
                                        image.intercept);
            }
        }
    };
    // Between 1 and one thread per file. The calling thread works too, so n-1 threads are started.
    int n = std::max(1, std::min<int>(n_threads, (int)files.size()));
    std::vector<std::thread> threads;
    for (int t = 1; t < n; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
    if (!failure.empty()) {
        delete_volume(volume);
        *why = failure;
        return nullptr;
    }

    // The range is the minimum and maximum of the finite values only. With none, it becomes 0..1.
    // A constant series of 5 gives 5..6, so the range is never empty.
    if (type == NC_FLOAT || type == NC_DOUBLE) {
        // Real values: the voxel range is the values' own.
        size_t n_values = frame_values * series.images.size();
        double lo = INFINITY, hi = -INFINITY;
        for (size_t v = 0; v < n_values; ++v) {
            double value = type == NC_FLOAT ? (double)reinterpret_cast<float *>(data)[v]
                                            : reinterpret_cast<double *>(data)[v];
            if (!std::isfinite(value)) continue;
            lo = std::min(lo, value);
            hi = std::max(hi, value);
        }
        if (!(lo <= hi)) lo = hi = 0.0;
        if (hi == lo) hi = lo + 1.0;
        set_volume_voxel_range(volume, lo, hi);
        set_volume_real_range(volume, lo, hi);
    } else {
        // The stored integers unchanged, the series' scaling beside them.
        set_volume_real_range(volume, low * first.slope + first.intercept,
                              high * first.slope + first.intercept);
    }
    set_geometry(series, volume, has_time);
    return volume;
}
