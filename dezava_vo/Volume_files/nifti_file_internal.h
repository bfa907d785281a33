#ifndef DEZAVA_VO_NIFTI_FILE_INTERNAL_H
#define DEZAVA_VO_NIFTI_FILE_INTERNAL_H

// An open NIfTI file as the VR2 calls see it: the dimensions, variables and
// attributes a VORN file of the same image would have, held in memory, with
// the image itself read from (or written to) the NIfTI file.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <netcdf.h>

#include "Volume_files/nifti_bytes.h"
#include "Volume_files/nifti_header.h"

struct nifti_attribute {
    std::string name;
    nc_type type;
    int length;
    std::vector<unsigned char> bytes;
};

struct nifti_variable {
    std::string name;
    nc_type type;
    std::vector<int> dims;
    std::vector<nifti_attribute> attributes;
    std::vector<double> values; // those of a variable other than the image
};

struct nifti_dimension {
    std::string name;
    long length;
};

struct nifti_open_file {
    int id = -1;
    bool writing = false;
    bool defining = false;
    std::string path; // the header file read, or the file written to
    std::vector<nifti_dimension> dims;
    std::vector<nifti_variable> vars;
    std::vector<nifti_attribute> globals;

    // The image: its variable, type as the VR2 calls give it, sign and
    // layout. stored_bytes is the size of a value in the file: it differs
    // from value_bytes only for a scaled float32 image read, given as doubles.
    int image_var = -1;
    nc_type image_type = NC_NAT;
    bool image_signed = true;
    int value_bytes = 0;
    int stored_bytes = 0;
    int64_t image_offset = 0; // of the first value in the image file
    bool swapped = false;
    bool compressed = false;
    int image_fd = -1;      // the plain image file
    // The plain image file mapped read-only for the direct reads (see
    // nifti_raw_layout), once asked for; unmapped at the close.
    const unsigned char *mapped = nullptr;
    int64_t mapped_bytes = 0;
    // A compressed file's bytes from its start, shared with the last image
    // unpacked (see unpack_nifti_image).
    std::shared_ptr<nifti_bytes> unpacked = std::make_shared<nifti_bytes>();
    bool unpack_tried = false;
    bool unpack_failed = false;

    // Reading.
    nifti_facts facts;
    // Floating-point values scaled as they are read, always as doubles (so
    // that a caller asking for doubles gets slope * value + inter computed in
    // double, as nibabel's get_fdata does); their range is found the first
    // time it is asked for.
    bool scaled_floats = false;
    bool float_range_known = false;

    // Writing.
    int version = 1;
    int compression_level = 1;
    bool failed = false; // the file is not to be kept
};

// The open file of an identifier, or null.
nifti_open_file *find_nifti_file(int id);

// The index of a named variable or attribute, or -1.
int nifti_variable_index(const nifti_open_file &file, const std::string &name);
const nifti_attribute *find_nifti_attribute(const std::vector<nifti_attribute> &attributes,
                                            const std::string &name);
// Replaces or adds an attribute.
void set_nifti_attribute(std::vector<nifti_attribute> *attributes, const std::string &name,
                         nc_type type, int length, const void *values);
void set_nifti_text(std::vector<nifti_attribute> *attributes, const std::string &name,
                    const std::string &text);
void set_nifti_double(std::vector<nifti_attribute> *attributes, const std::string &name,
                      double value);
void set_nifti_int(std::vector<nifti_attribute> *attributes, const std::string &name, int value);
// A numeric attribute's values as doubles (empty for text or when absent).
std::vector<double> nifti_attribute_doubles(const std::vector<nifti_attribute> &attributes,
                                            const std::string &name);
// A text attribute, or "".
std::string nifti_attribute_text(const std::vector<nifti_attribute> &attributes,
                                 const std::string &name);

// The bytes of the image from the start of its file, unpacked on first use.
// FALSE after a message when the file is damaged. The last image unpacked
// (up to the cache threshold) is kept after its file is closed, so that a
// file opened again and again, once for each block read, is unpacked once
// while it stays the same file, unchanged.
bool unpack_nifti_image(nifti_open_file *file);

// Reads or writes the image's values of the region start/count (one entry
// per dimension, slowest first) in this machine's byte order.
bool read_nifti_values(nifti_open_file *file, const long *start, const long *count, void *values);
bool write_nifti_values(nifti_open_file *file, const long *start, const long *count,
                        const void *values);

// Writing: the end of definition sets up where the image goes (FALSE after a
// message), and the close writes the header and, for a compressed file,
// everything.
bool end_nifti_definition(nifti_open_file *file);
bool finish_nifti_file(nifti_open_file *file);

#endif
