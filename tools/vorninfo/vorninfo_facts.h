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

struct volume_file_facts {
    std::string path;
    int version;                             // 1 (netCDF) or 2 (HDF5)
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
};

// false after the library's messages when path is not a readable volume file.
bool read_volume_file_facts(const std::string &path, volume_file_facts *facts);

#endif
