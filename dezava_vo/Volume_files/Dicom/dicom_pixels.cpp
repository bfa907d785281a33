// Pixel decoding: GDCM decodes every transfer syntax (uncompressed in
// either byte order, deflated, RLE, the JPEG family, JPEG-LS, JPEG 2000);
// here the result is checked against the header's size and cleaned the
// way a reader of stored values expects (bits above BitsStored cleared,
// or sign-extended for signed pixels; planes interleaved).

#include <cstring>

#include <gdcmImage.h>
#include <gdcmReader.h>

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
    // GDCM's image reader would read the header again and asserts on values
    // a damaged file can hold; so GDCM reads the file's elements, and its
    // image (codecs included) is described here from the header already
    // read and checked, with only the pixel element handed over.
    gdcm::Reader reader;
    reader.SetFileName(header.path.c_str());
    try {
        if (!reader.Read()) {
            *why = "cannot decode " + header.path;
            return false;
        }
        const gdcm::File &file = reader.GetFile();
        const gdcm::DataSet &set = file.GetDataSet();
        gdcm::Tag pixel_tag = header.float_pixels ? gdcm::Tag(0x7fe0, 0x0008) : gdcm::Tag(0x7fe0, 0x0010);
        if (!set.FindDataElement(pixel_tag) || set.GetDataElement(pixel_tag).IsEmpty()) {
            *why = "cannot decode " + header.path + " (no pixel data)";
            return false;
        }
        gdcm::Image image;
        image.SetNumberOfDimensions(header.n_frames > 1 ? 3 : 2);
        image.SetDimension(0, (unsigned)header.columns);
        image.SetDimension(1, (unsigned)header.rows);
        if (header.n_frames > 1) image.SetDimension(2, (unsigned)header.n_frames);
        // GDCM's raw path asserts when an 8-bit value stores fewer than 8
        // bits: it is handed whole bytes, and the bits above BitsStored are
        // cleared below as for every other width.
        const bool raw_bytes = header.bits_allocated == 8 &&
                               !file.GetHeader().GetDataSetTransferSyntax().IsEncapsulated();
        gdcm::PixelFormat format((unsigned short)header.samples,
                                 (unsigned short)header.bits_allocated,
                                 (unsigned short)(raw_bytes ? 8 : header.bits_stored),
                                 (unsigned short)(raw_bytes ? 7 : header.high_bit),
                                 (unsigned short)header.pixel_representation);
        if (header.float_pixels) {
            format = gdcm::PixelFormat(gdcm::PixelFormat::FLOAT32);
            format.SetSamplesPerPixel((unsigned short)header.samples);
        }
        image.SetPixelFormat(format);
        // Only the interpretations the codecs handle for this kind of data
        // pass (GDCM asserts on others, which a damaged header may name);
        // uncompressed colour is taken as stored.
        typedef gdcm::PhotometricInterpretation PI;
        PI::PIType stated = PI::GetPIType(header.photometric.c_str());
        const bool encapsulated = file.GetHeader().GetDataSetTransferSyntax().IsEncapsulated();
        PI::PIType kind = header.samples == 3 ? PI::RGB : PI::MONOCHROME2;
        if (header.samples == 1 && stated == PI::MONOCHROME1) kind = PI::MONOCHROME1;
        if (header.samples == 3 && encapsulated &&
            (stated == PI::YBR_FULL || stated == PI::YBR_FULL_422 || stated == PI::YBR_RCT ||
             stated == PI::YBR_ICT))
            kind = stated;
        image.SetPhotometricInterpretation(kind);
        if (header.samples == 3) image.SetPlanarConfiguration((unsigned)header.planar_configuration);
        image.SetTransferSyntax(file.GetHeader().GetDataSetTransferSyntax());
        image.SetDataElement(set.GetDataElement(pixel_tag));

        const size_t frame_values =
            (size_t)header.rows * (size_t)header.columns * (size_t)header.samples;
        const size_t expected = frame_values * (size_t)header.n_frames * bytes_per_value;
        // Uncompressed YBR_FULL_422 stores two pixels in four values (two
        // lumas, then the blue and red differences they share): expanded
        // here to three values a pixel, as stored (no colour conversion).
        if (!encapsulated && header.samples == 3 && stated == PI::YBR_FULL_422) {
            if (bytes_per_value != 1 || header.columns % 2 != 0 ||
                header.planar_configuration != 0) {
                *why = "cannot decode " + header.path +
                       " (uncompressed YBR_FULL_422 is supported only with 8 bits, an even"
                       " number of columns and interleaved samples)";
                return false;
            }
            const gdcm::ByteValue *raw = set.GetDataElement(pixel_tag).GetByteValue();
            const size_t pixel_count = expected / 3;
            if (raw == nullptr || raw->GetPointer() == nullptr ||
                raw->GetLength() < pixel_count * 2) {
                *why = "cannot decode " + header.path + " (truncated pixel data)";
                return false;
            }
            const unsigned char *in = reinterpret_cast<const unsigned char *>(raw->GetPointer());
            pixels->resize(expected);
            unsigned char *out = reinterpret_cast<unsigned char *>(pixels->data());
            for (size_t pair = 0; pair < pixel_count / 2; ++pair, in += 4, out += 6) {
                out[0] = in[0], out[1] = in[2], out[2] = in[3];
                out[3] = in[1], out[4] = in[2], out[5] = in[3];
            }
            clean_bits(reinterpret_cast<uint8_t *>(pixels->data()), expected, header.bits_stored,
                       header.pixel_representation == 1);
            return true;
        }
        if (image.GetBufferLength() != expected) {
            *why = "cannot decode " + header.path + ": " + std::to_string(image.GetBufferLength()) +
                   " bytes of pixels where the header promises " + std::to_string(expected);
            return false;
        }
        // Uncompressed pixels must be all there: GDCM would copy what is.
        const gdcm::ByteValue *raw = set.GetDataElement(pixel_tag).GetByteValue();
        if (raw != nullptr && raw->GetLength() < expected) {
            *why = "cannot decode " + header.path + " (truncated pixel data)";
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
