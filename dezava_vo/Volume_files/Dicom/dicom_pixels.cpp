// Pixel decoding: GDCM decodes every transfer syntax (uncompressed in
// either byte order, deflated, RLE, the JPEG family, JPEG-LS, JPEG 2000);
// here the result is checked against the header's size and cleaned the
// way a reader of stored values expects (bits above BitsStored cleared,
// or sign-extended for signed pixels; planes interleaved).

#include <cstring>

#include <gdcmImage.h>
#include <gdcmImageReader.h>

#include "Volume_files/Dicom/dicom_internal.h"

namespace {

template <typename T> void clean_bits(T *values, size_t n, int bits_stored, bool is_signed) {
    const int width = (int)sizeof(T) * 8;
    if (bits_stored <= 0 || bits_stored >= width) return;
    typedef typename std::make_unsigned<T>::type U;
    const U mask = (U)((U(1) << bits_stored) - 1);
    const U sign = (U)(U(1) << (bits_stored - 1));
    for (size_t i = 0; i < n; ++i) {
        U v = (U)values[i] & mask;
        if (is_signed && (v & sign)) v = (U)(v | (U)~mask);
        values[i] = (T)v;
    }
}

} // namespace

bool decode_dicom_file(const dicom_image &header, std::vector<char> *pixels,
                       size_t bytes_per_value, std::string *why) {
    silence_gdcm();
    gdcm::ImageReader reader;
    reader.SetFileName(header.path.c_str());
    try {
        if (!reader.Read()) {
            *why = "cannot decode " + header.path;
            return false;
        }
        const gdcm::Image &image = reader.GetImage();
        const size_t frame_values =
            (size_t)header.rows * (size_t)header.columns * (size_t)header.samples;
        const size_t expected = frame_values * (size_t)header.n_frames * bytes_per_value;
        if (image.GetBufferLength() != expected) {
            *why = "cannot decode " + header.path + ": " + std::to_string(image.GetBufferLength()) +
                   " bytes of pixels where the header promises " + std::to_string(expected);
            return false;
        }
        pixels->resize(expected);
        if (!image.GetBuffer(pixels->data())) {
            *why = "cannot decode " + header.path + " (damaged or truncated pixel data)";
            return false;
        }
        // Colour planes stored one after another become interleaved.
        if (header.samples == 3 && image.GetPlanarConfiguration() == 1) {
            std::vector<char> planar(*pixels);
            size_t plane = (size_t)header.rows * (size_t)header.columns;
            for (size_t f = 0; f < (size_t)header.n_frames; ++f)
                for (size_t p = 0; p < plane; ++p)
                    for (size_t s = 0; s < 3; ++s)
                        memcpy(pixels->data() + ((f * plane + p) * 3 + s) * bytes_per_value,
                               planar.data() + ((f * 3 + s) * plane + p) * bytes_per_value,
                               bytes_per_value);
        }
    } catch (const std::exception &error) {
        *why = "cannot decode " + header.path + " (" + error.what() + ")";
        return false;
    }
    if (!header.float_pixels) {
        size_t n = pixels->size() / bytes_per_value;
        bool is_signed = header.pixel_representation == 1;
        if (bytes_per_value == 1)
            clean_bits(reinterpret_cast<uint8_t *>(pixels->data()), n, header.bits_stored, is_signed);
        else if (bytes_per_value == 2)
            clean_bits(reinterpret_cast<uint16_t *>(pixels->data()), n, header.bits_stored, is_signed);
        else if (bytes_per_value == 4)
            clean_bits(reinterpret_cast<uint32_t *>(pixels->data()), n, header.bits_stored, is_signed);
    }
    return true;
}
