// Binary STL files of mesh parts: the triangles of every surface part, each
// with its facet normal. STL holds neither colours nor lines.

#include <cmath>
#include <cstdint>
#include <cstring>

#include "little_endian.h"
#include "file_writers.h"
#include "stl_format.h"

const char STL_WRITTEN_HEADER[] = "binary STL written by tarvex; coordinates in millimetres";

namespace {

// The unit normal of the triangle's winding; zero for a triangle without area.
void facet_normal(const float *a, const float *b, const float *c, float normal[3]) {
    double e1[3], e2[3];
    for (int k = 0; k < 3; ++k) {
        e1[k] = double(b[k]) - a[k];
        e2[k] = double(c[k]) - a[k];
    }
    double n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                   e1[0] * e2[1] - e1[1] * e2[0]};
    double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (int k = 0; k < 3; ++k)
        normal[k] = length > 0 ? float(n[k] / length) : 0.0f;
}

} // namespace

Status stl_file_contents(std::vector<mesh_part_struct> *parts, FileContents *contents) {
    uint64_t n_triangles = 0;
    for (const mesh_part_struct &part : *parts)
        n_triangles += part.n_items();
    if (n_triangles > UINT32_MAX) {
        print_error("STL file: %llu triangles are more than an STL file can count.\n",
                    (unsigned long long)n_triangles);
        return ERROR;
    }
    // The buffer is zero-filled, so header bytes past the copied text stay zero; its size comes
    // from the n_items() total, while the loop below writes one record per index triple.
    std::string bytes(STL_HEADER_BYTES + STL_COUNT_BYTES + n_triangles * STL_TRIANGLE_BYTES, '\0');
    // The header text must be no longer than STL_HEADER_BYTES, since strlen bytes are copied into
    // a region of that size.
    memcpy(&bytes[0], STL_WRITTEN_HEADER, strlen(STL_WRITTEN_HEADER));
    // The 32-bit count follows the header; the check above keeps the cast from dropping high bits.
    char *out = put_little_endian(&bytes[STL_HEADER_BYTES], uint32_t(n_triangles));
    for (const mesh_part_struct &part : *parts) {
        // The loop stops at the last full triple, so one or two trailing indices are skipped.
        for (size_t t = 0; t + 2 < part.indices.size(); t += 3) {
            const float *corners[3];
            for (int k = 0; k < 3; ++k)
                corners[k] = &part.positions[3 * size_t(part.indices[t + k])];
            float normal[3];
            // For example, a=(0,0,0), b=(1,0,0) and c=(0,1,0) give edges (1,0,0) and (0,1,0),
            // whose cross product is (0,0,1), already of unit length.
            facet_normal(corners[0], corners[1], corners[2], normal);
            for (float value : normal)
                out = put_little_endian(out, value);
            for (const float *corner : corners)
                for (int k = 0; k < 3; ++k)
                    out = put_little_endian(out, corner[k]);
            // The two-byte attribute field of each record is written as zero.
            out = put_little_endian(out, uint16_t(0));
        }
    }
    contents->own(std::move(bytes));
    return OK;
}
