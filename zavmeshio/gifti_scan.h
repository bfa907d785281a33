#ifndef ZAVMESHIO_GIFTI_SCAN_H
#define ZAVMESHIO_GIFTI_SCAN_H

// A GIFTI file looked through before the GIFTI library reads it. The
// library sizes each array's memory from the dimensions the file states
// and fills what the data leaves out with zeros, silently: so the XML is
// checked first, every array's dimensions, type and encoding, and its
// size against what the file (or its external file) can hold; text data
// must hold exactly the numbers its dimensions call for.

#include <cstdint>
#include <string>
#include <vector>

// What one DataArray element states.
struct gifti_array_scan_struct {
    std::string intent;    // "NIFTI_INTENT_POINTSET", ...
    std::string data_type; // "NIFTI_TYPE_FLOAT32", ...
    std::string encoding;  // "ASCII", "Base64Binary", "GZipBase64Binary" or "ExternalFileBinary"
    bool column_major = false; // ArrayIndexingOrder="ColumnMajorOrder"
    int n_dims = 0;
    int64_t dims[6] = {0, 0, 0, 0, 0, 0};
    int64_t n_values = 0;
    int value_bytes = 0;
    std::string external_path; // an external file's name, resolved beside the GIFTI file
    int64_t external_offset = 0;
};

struct gifti_scan_struct {
    std::vector<gifti_array_scan_struct> arrays;
    int64_t n_bytes = 0; // of all the arrays' values
};

// Scans the file; false with the reason in *why ("its XML is damaged at
// line 3: ...", "array 2 has the encoding \"X\", which GIFTI does not
// define", ...).
bool scan_gifti_file(const char *filename, gifti_scan_struct *scan, std::string *why);

// The bytes of one value of a GIFTI data type that we read (integers of 8 to
// 64 bits, 32- and 64-bit reals), else 0.
int gifti_value_bytes(const std::string &data_type);

// TRUE when the first bytes of the file are those of an XML document whose
// first element is GIFTI.
bool looks_like_gifti(const char *filename);

#endif
