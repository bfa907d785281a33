// DICOM files: the input is written as a file in the harness's private
// directory, its header read (the byte checks first, then GDCM), and when
// it is an image of at most a few million values, grouped into a series,
// assembled and decoded into a volume, and its sidecar made. Whatever the
// bytes say, this must end in a volume or a reason, with everything
// released; a damaged file must never crash or ask for gigabytes.

#include <cstdint>
#include <string>
#include <unistd.h>

#include <dezava_vo.h>

#include "Volume_files/Dicom/dicom_internal.h"
#include "harness_support.h"
#include "private_directory.h"

namespace {

// Headers may promise any size; the decoders are under test, not the
// allocator, so bigger images are assembled but not decoded.
constexpr uint64_t max_values_decoded = 1u << 22;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_support::silence_messages();
    const std::string path = fuzz_support::private_directory() + "/input.dcm";
    if (!fuzz_support::write_bytes(path, data, size)) return 0;
    std::vector<dicom_image> images;
    std::vector<std::string> referenced;
    std::string why;
    if (read_dicom_header(path, &images, &referenced, &why) == DICOM_IMAGES && !images.empty()) {
        const dicom_image &first = images[0];
        uint64_t values = (uint64_t)first.rows * (uint64_t)first.columns *
                          (uint64_t)first.samples * (uint64_t)first.n_frames;
        std::vector<dicom_series> all = group_dicom_series(images);
        for (const dicom_series &series : all) {
            if (values > max_values_decoded) continue;
            Volume volume = dicom_series_volume(series, 1, &why);
            if (volume != nullptr) {
                (void)dicom_series_sidecar(series);
                delete_volume(volume);
            }
        }
    }
    unlink(path.c_str());
    return 0;
}
