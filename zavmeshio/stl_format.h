#ifndef ZAVMESHIO_STL_FORMAT_H
#define ZAVMESHIO_STL_FORMAT_H

// The STL format as the reader and the writer both see it. A binary file is
// an 80-byte header (by custom not starting with "solid"), a 32-bit
// little-endian triangle count and, per triangle, 50 bytes: the facet normal
// and the three corners as 12 little-endian floats, then a 16-bit attribute
// word. An ASCII file is "solid NAME", then per triangle "facet normal NX NY
// NZ", "outer loop", three "vertex X Y Z" lines, "endloop", "endfacet", and
// last "endsolid NAME".

#include <cstddef>

const size_t STL_HEADER_BYTES = 80;
const size_t STL_COUNT_BYTES = 4;
const size_t STL_TRIANGLE_BYTES = 50;

// The header of the binary files we write, padded with NUL bytes.
extern const char STL_WRITTEN_HEADER[];

#endif
