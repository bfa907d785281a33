#ifndef DEZAVA_VO_NIFTI_HEADER_H
#define DEZAVA_VO_NIFTI_HEADER_H

// The header of a NIfTI-1 or NIfTI-2 file (".nii", ".nii.gz", or a ".hdr"
// with its ".img"), read in either byte order into one record of doubles and
// 64-bit sizes, and checked: what the volume model cannot hold, and what the
// file cannot hold, is refused with the reason.

#include <cstdint>
#include <string>

#include <netcdf.h>

// Where a file's image lies and how it is stored.
struct nifti_storage {
    std::string header_path; // the file holding the header
    std::string image_path;  // the file holding the image (the same but for a pair)
    bool compressed;         // the image file is gzip-compressed
    bool swapped;            // stored in the other byte order than this machine's
    int64_t header_file_bytes; // size of the header file on disk
    int64_t image_file_bytes;  // size of the image file on disk (compressed size)
};

struct nifti_facts {
    int version; // 1 or 2
    nifti_storage storage;
    int64_t dim[8];
    double pixdim[8];
    int datatype;
    int64_t vox_offset;
    double scl_slope, scl_inter;
    double cal_min, cal_max;
    double toffset;
    int xyzt_units;
    // Slice acquisition: which axes were read out how, and the order and
    // timing of the slices (slice_duration in xyzt_units' time unit).
    int dim_info;
    int slice_code;
    int64_t slice_start, slice_end;
    double slice_duration;
    int intent_code;
    double intent_p[3];
    std::string intent_name;
    std::string descrip;
    int qform_code, sform_code;
    double quatern[3]; // b, c, d
    double qoffset[3];
    double srow[3][4];
};

// The stored type of a NIfTI datatype the volume model holds, and its sign;
// FALSE for any other datatype.
bool nifti_datatype_as_nc_type(int datatype, nc_type *type, bool *is_signed);
// The datatype for a stored type and sign (0 for none).
int nifti_datatype_of_nc_type(nc_type type, bool is_signed);
// Bytes per value of a datatype, 0 for an unknown one.
int nifti_datatype_bytes(int datatype);
// The datatype's usual name ("int16", "float32", "complex64"), or null.
const char *nifti_datatype_name(int datatype);

// What a file is, by its first bytes (a gzip file by the bytes it unpacks
// to): NIFTI_CONTENT when it starts with a NIfTI header in either byte order,
// VORN_CONTENT when it starts as a netCDF or HDF5 file, OTHER_CONTENT when it
// starts as something else, UNREADABLE_CONTENT when it cannot be opened or is
// too short to tell.
enum nifti_content { NIFTI_CONTENT, VORN_CONTENT, OTHER_CONTENT, UNREADABLE_CONTENT };
nifti_content nifti_content_of(const char *path);

// Whether a name ends as a NIfTI file's does (".nii", ".nii.gz", ".hdr",
// ".img", ".hdr.gz", ".img.gz"), whatever its case.
bool has_nifti_suffix(const char *path);
// Whether a name is one a NIfTI file is written under: ".nii" or ".nii.gz".
bool is_nifti_output_name(const char *path);
bool has_gzip_suffix(const char *path);

// Reads and checks the header of the file at path (either file of a pair).
// FALSE with *why set ("damaged or truncated: ..." for a file that cannot be
// what it says, else the reason it cannot be read) and nothing else done.
bool read_nifti_header(const char *path, nifti_facts *facts, std::string *why);

// Number of voxels of the image, and its bytes: the product of dim[1..dim[0]]
// (already checked to fit).
int64_t nifti_voxel_count(const nifti_facts &facts);
int64_t nifti_image_bytes(const nifti_facts &facts);

#endif
