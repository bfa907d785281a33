#ifndef VORNINFO_FACTS_H
#define VORNINFO_FACTS_H

// What a volume file holds, read from its header and attributes; the image
// itself is not read.

#include <string>
#include <vector>

struct dimension_facts {
    std::string name;
    long size;
    bool spatial;
    bool has_geometry; // step and start mean something (not a vector dimension)
    double step, start;
    double cosines[3]; // spatial dimensions only
};

// What a NIfTI header says besides the image and its geometry.
struct nifti_header_facts {
    int sform_code, qform_code;
    int intent_code;
    double intent_params[3];
    std::string intent_name;
};

struct volume_file_facts {
    std::string path;
    bool is_nifti;                           // a NIfTI file, not a VORN file
    int version;                             // 1 (netCDF, NIfTI-1) or 2 (HDF5, NIfTI-2)
    std::vector<dimension_facts> dimensions; // file order, slowest first
    std::string type;                        // byte, short, int, float, double
    bool is_signed;
    double valid_range[2];
    double real_range[2];
    std::string space_type;
    std::string history;
    // Storage of a version 2 file's image: chunk sizes (empty: contiguous)
    // and deflate level (-1: none). storage_known is false when the file
    // could not be looked into (a compressed copy, say).
    bool storage_known;
    std::vector<long long> chunks;
    int deflate_level;
    // A NIfTI file's stored datatype and whether it is gzip-compressed.
    std::string nifti_datatype;
    bool gzip_compressed;
    // The NIfTI header's codes: a NIfTI file's own, or those a VORN file
    // keeps from the NIfTI file its volume came from.
    bool has_nifti_codes;
    nifti_header_facts nifti;
};

// false after the library's messages when path is not a readable volume file.
bool read_volume_file_facts(const std::string &path, volume_file_facts *facts);

#endif
