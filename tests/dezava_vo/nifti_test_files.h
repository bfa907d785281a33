/*
 * Builds NIfTI-1 or NIfTI-2 test files from a nifti_test_image description. fill_test_header
 * copies the image's fields into the matching header struct, and swap_test_header reverses the
 * byte order of each multi-byte field when swap is set. test_header_bytes adds sizeof_hdr, the
 * magic and vox_offset before turning the struct into bytes. write_test_nifti swaps the voxel data
 * to the same order, then writes header and data together or as a pair through
 * write_maybe_compressed. read_unpacked returns a file's bytes, so tests can check what was
 * written. Filling must come before swapping, since swapping acts on the filled values.
 */
#ifndef TARVEX_TEST_NIFTI_TEST_FILES_H
#define TARVEX_TEST_NIFTI_TEST_FILES_H

// NIfTI files written byte by byte for the tests, from the header layouts
// alone (swapped here, compressed with zlib), and headers read back the same
// way: independent of the library's own reader and writer.

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <nifti1.h>
#include <nifti2.h>

#include "test_helpers.h"

namespace tarvex_test {

struct nifti_test_image {
    int version = 1;
    bool swap = false;       // written in the other byte order
    bool compressed = false; // gzip
    bool pair = false;       // a .hdr and an .img
    // dim[0] is the number of dimensions used; with the default {3,1,1,1,...} voxels() gives one
    // voxel.
    int64_t dim[8] = {3, 1, 1, 1, 1, 1, 1, 1};
    double pixdim[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    int datatype = NIFTI_TYPE_FLOAT32;
    // set_values copies a vector's bytes as they are, so six floats give 24 bytes of data.
    std::vector<unsigned char> data; // this machine's byte order
    // With -1, test_header_bytes uses 352 (NIfTI-1) or 544 (NIfTI-2) for a single file and 0 for a
    // pair.
    int64_t vox_offset = -1;         // -1: the usual
    double slope = 1.0, inter = 0.0;
    double toffset = 0.0;
    int xyzt_units = NIFTI_UNITS_MM | NIFTI_UNITS_SEC;
    int dim_info = 0, slice_code = 0;
    int64_t slice_start = 0, slice_end = 0;
    double slice_duration = 0.0;
    int sform_code = 0, qform_code = 0;
    double srow[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    double quatern[3] = {0, 0, 0};
    double qoffset[3] = {0, 0, 0};
    int intent_code = 0;
    double intent_p[3] = {0, 0, 0};
    std::string intent_name, descrip;

    // Multiplies dim[1] through dim[dim[0]]: dim {2,3,4,...} gives 12, and dim[0] of 0 gives 1.
    int64_t voxels() const {
        int64_t n = 1;
        for (int i = 1; i <= dim[0]; ++i)
            n *= dim[i];
        return n;
    }
    template <typename T> void set_values(const std::vector<T> &values) {
        data.resize(values.size() * sizeof(T));
        memcpy(data.data(), values.data(), data.size());
    }
};

// Reverses size bytes in place, e.g. for 4 bytes it exchanges 0 with 3 and 1 with 2; a size of 1
// leaves the byte as it is.
inline void swap_bytes(void *at, int size) {
    auto *bytes = static_cast<unsigned char *>(at);
    for (int a = 0, b = size - 1; a < b; ++a, --b) {
        unsigned char c = bytes[a];
        bytes[a] = bytes[b];
        bytes[b] = c;
    }
}

template <typename T> void swap_field(T *field, bool swap) {
    if (swap) swap_bytes(field, sizeof(T));
}
// Each array element is swapped on its own, so eight shorts get eight two-byte swaps rather than
// one 16-byte reversal.
template <typename T, size_t N> void swap_field(T (*field)[N], bool swap) {
    for (size_t i = 0; i < N; ++i)
        swap_field(&(*field)[i], swap);
}

// Real and Dim are the header's float and dim types (float and short for NIfTI-1, double and
// int64_t for NIfTI-2); values are cast down to them. sizeof_hdr, magic and vox_offset are left to
// the caller.
template <typename Header, typename Real, typename Dim>
void fill_test_header(Header *h, const nifti_test_image &image, int bitpix) {
    for (int i = 0; i < 8; ++i) {
        h->dim[i] = (Dim)image.dim[i];
        h->pixdim[i] = (Real)image.pixdim[i];
    }
    h->datatype = (short)image.datatype;
    h->bitpix = (short)bitpix;
    h->scl_slope = (Real)image.slope;
    h->scl_inter = (Real)image.inter;
    h->toffset = (Real)image.toffset;
    h->xyzt_units = (char)image.xyzt_units;
    h->dim_info = (char)image.dim_info;
    h->slice_code = (decltype(h->slice_code))image.slice_code;
    h->slice_start = (decltype(h->slice_start))image.slice_start;
    h->slice_end = (decltype(h->slice_end))image.slice_end;
    h->slice_duration = (Real)image.slice_duration;
    h->qform_code = (short)image.qform_code;
    h->sform_code = (short)image.sform_code;
    h->quatern_b = (Real)image.quatern[0];
    h->quatern_c = (Real)image.quatern[1];
    h->quatern_d = (Real)image.quatern[2];
    h->qoffset_x = (Real)image.qoffset[0];
    h->qoffset_y = (Real)image.qoffset[1];
    h->qoffset_z = (Real)image.qoffset[2];
    for (int c = 0; c < 4; ++c) {
        h->srow_x[c] = (Real)image.srow[0][c];
        h->srow_y[c] = (Real)image.srow[1][c];
        h->srow_z[c] = (Real)image.srow[2][c];
    }
    h->intent_code = (short)image.intent_code;
    h->intent_p1 = (Real)image.intent_p[0];
    h->intent_p2 = (Real)image.intent_p[1];
    h->intent_p3 = (Real)image.intent_p[2];
    // Copying at most size-1 bytes into a zeroed header keeps the last byte zero, so a longer name
    // is cut short but stays terminated.
    strncpy(h->intent_name, image.intent_name.c_str(), sizeof(h->intent_name) - 1);
    strncpy(h->descrip, image.descrip.c_str(), sizeof(h->descrip) - 1);
}

// Only the listed fields are swapped; byte strings such as magic, intent_name and descrip stay as
// written, and one-byte fields pass through unchanged.
template <typename Header> void swap_test_header(Header *h, bool swap) {
    swap_field(&h->sizeof_hdr, swap);
    swap_field(&h->dim, swap);
    swap_field(&h->pixdim, swap);
    swap_field(&h->datatype, swap);
    swap_field(&h->bitpix, swap);
    swap_field(&h->vox_offset, swap);
    swap_field(&h->scl_slope, swap);
    swap_field(&h->scl_inter, swap);
    swap_field(&h->toffset, swap);
    swap_field(&h->qform_code, swap);
    swap_field(&h->sform_code, swap);
    swap_field(&h->quatern_b, swap);
    swap_field(&h->quatern_c, swap);
    swap_field(&h->quatern_d, swap);
    swap_field(&h->qoffset_x, swap);
    swap_field(&h->qoffset_y, swap);
    swap_field(&h->qoffset_z, swap);
    swap_field(&h->srow_x, swap);
    swap_field(&h->srow_y, swap);
    swap_field(&h->srow_z, swap);
    swap_field(&h->intent_code, swap);
    swap_field(&h->intent_p1, swap);
    swap_field(&h->intent_p2, swap);
    swap_field(&h->intent_p3, swap);
    swap_field(&h->xyzt_units, swap);
    swap_field(&h->slice_code, swap);
    swap_field(&h->slice_start, swap);
    swap_field(&h->slice_end, swap);
    swap_field(&h->slice_duration, swap);
}

// Bytes per voxel; any type not listed, such as FLOAT32 or INT32, counts as 4. bitpix is this
// times 8, so RGB24 gives 24.
inline int test_datatype_bytes(int datatype) {
    switch (datatype) {
    case NIFTI_TYPE_UINT8:
    case NIFTI_TYPE_INT8:
        return 1;
    case NIFTI_TYPE_UINT16:
    case NIFTI_TYPE_INT16:
        return 2;
    case NIFTI_TYPE_FLOAT64:
    case NIFTI_TYPE_INT64:
    case NIFTI_TYPE_UINT64:
    case NIFTI_TYPE_COMPLEX64:
        return 8;
    case NIFTI_TYPE_RGB24:
        return 3;
    default:
        return 4;
    }
}

// The bytes of the header (and the extension flag of a single file).
inline std::string test_header_bytes(const nifti_test_image &image) {
    int size = test_datatype_bytes(image.datatype);
    std::string bytes;
    if (image.version == 2) {
        nifti_2_header h;
        memset(&h, 0, sizeof(h));
        h.sizeof_hdr = 540;
        memcpy(h.magic, image.pair ? "ni2\0\r\n\032\n" : "n+2\0\r\n\032\n", 8);
        fill_test_header<nifti_2_header, double, int64_t>(&h, image, size * 8);
        // 544 is the 540-byte header plus the 4-byte extension flag appended below; a pair's data
        // start at 0 in its .img file.
        h.vox_offset = image.vox_offset >= 0 ? image.vox_offset : image.pair ? 0 : 544;
        swap_test_header(&h, image.swap);
        bytes.assign(reinterpret_cast<const char *>(&h), sizeof(h));
    } else {
        nifti_1_header h;
        memset(&h, 0, sizeof(h));
        h.sizeof_hdr = 348;
        memcpy(h.magic, image.pair ? "ni1" : "n+1", 4);
        fill_test_header<nifti_1_header, float, short>(&h, image, size * 8);
        // NIfTI-1 stores vox_offset as a float; 352 is the 348-byte header plus the 4-byte flag.
        h.vox_offset = (float)(image.vox_offset >= 0 ? image.vox_offset : image.pair ? 0 : 352);
        swap_test_header(&h, image.swap);
        bytes.assign(reinterpret_cast<const char *>(&h), sizeof(h));
    }
    // A single file gets four zero bytes after the header, an extension flag saying no extensions
    // follow.
    if (!image.pair) bytes.append(4, '\0');
    return bytes;
}

inline void write_maybe_compressed(const std::string &path, const std::string &bytes,
                                   bool compressed) {
    if (!compressed) {
        write_file(path, bytes);
        return;
    }
    // gzwrite produces a gzip stream, so the file is gzip whatever its name.
    gzFile gz = gzopen(path.c_str(), "wb");
    gzwrite(gz, bytes.data(), (unsigned)bytes.size());
    gzclose(gz);
}

// Writes the image at path (the header file of a pair; its image file
// beside it, ".img" for ".hdr"). The data are written in the file's byte
// order, after the header or from vox_offset.
inline void write_test_nifti(const std::string &path, const nifti_test_image &image) {
    int size = test_datatype_bytes(image.datatype);
    std::string data(image.data.begin(), image.data.end());
    // Data are swapped element by element to match the header's order; RGB24 is three one-byte
    // channels and is left as it is.
    if (image.swap && size > 1 && image.datatype != NIFTI_TYPE_RGB24)
        for (size_t i = 0; i + (size_t)size <= data.size(); i += (size_t)size)
            swap_bytes(&data[i], size);
    std::string header = test_header_bytes(image);
    if (image.pair) {
        std::string image_path = path;
        // The last ".hdr" in the path becomes ".img" for the image file.
        size_t dot = image_path.rfind(".hdr");
        image_path.replace(dot, 4, ".img");
        write_maybe_compressed(path, header, image.compressed);
        write_maybe_compressed(image_path, data, image.compressed);
        return;
    }
    // A vox_offset past the header pads with zeros; a smaller one changes nothing here, and the
    // data follow the header directly.
    if (image.vox_offset > (int64_t)header.size()) header.resize((size_t)image.vox_offset, '\0');
    write_maybe_compressed(path, header + data, image.compressed);
}

// The whole of a file, unpacked when it is gzip.
inline std::string read_unpacked(const std::string &path) {
    // gzopen in read mode also reads plain files unchanged; a file that cannot be opened yields an
    // empty string.
    gzFile gz = gzopen(path.c_str(), "rb");
    std::string bytes;
    if (gz == nullptr) return bytes;
    char buffer[65536];
    int got;
    // Reads in 64 KiB chunks until gzread returns 0 at the end, or a negative value on error,
    // which keeps what was read so far.
    while ((got = gzread(gz, buffer, sizeof(buffer))) > 0)
        bytes.append(buffer, (size_t)got);
    gzclose(gz);
    return bytes;
}

} // namespace tarvex_test

#endif
