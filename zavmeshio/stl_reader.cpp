// STL files of other tools into polygon meshes. STL stores every triangle
// with corners of its own; corners that lie together (closer than the
// tolerance times the diagonal of the corners' bounding box) become one
// point, so the mesh is connected again. Facet normals are not read: vertex
// normals are computed from the mesh.

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#include <sys/stat.h>

#include "byte_source.h"
#include "little_endian.h"
#include "mesh_readers.h"
#include "read_mesh.h"
#include "stl_format.h"

namespace {

const size_t LONGEST_WORD = 256;
const size_t LONGEST_NAME_LINE = 65536;

// What a reader found: every corner in file order, and the corner count of
// each polygon.
struct Corners {
    std::vector<float> xyz;
    std::vector<int> sizes;
};

bool fail(std::string *why, const std::string &reason) {
    *why = reason;
    return false;
}

bool read_binary(ByteSource *in, uint32_t n_triangles, Corners *corners, std::string *why) {
    for (uint32_t t = 0; t < n_triangles; ++t) {
        const unsigned char *record = in->take(STL_TRIANGLE_BYTES);
        if (record == nullptr)
            return fail(why, "it ends after " + std::to_string(t) + " of its " +
                                 std::to_string(n_triangles) + " triangles");
        if (corners->xyz.size() + 9 > size_t(INT_MAX) * 3)
            return fail(why, "it has more corners than a mesh can hold");
        for (int k = 0; k < 9; ++k) // the corners follow the facet normal
            corners->xyz.push_back(get_stored<float>(record + 12 + 4 * k));
        corners->sizes.push_back(3);
    }
    return true;
}

bool keyword_is(const std::string &word, const char *keyword) {
    if (word.size() != strlen(keyword)) return false;
    for (size_t k = 0; k < word.size(); ++k)
        if (tolower(static_cast<unsigned char>(word[k])) != keyword[k]) return false;
    return true;
}

class AsciiStl {
  public:
    AsciiStl(ByteSource *in, Corners *corners, std::string *why)
        : in_(in), corners_(corners), why_(why) {}

    // One or more solids: "solid NAME", facets, "endsolid NAME".
    bool read() {
        std::string rest;
        if (!in_->word(&word_, LONGEST_WORD) || !keyword_is(word_, "solid"))
            return fail(why_, "it does not begin with \"solid\"");
        do {
            if (!in_->line(&rest, LONGEST_NAME_LINE))
                return fail(why_, "its solid's name line has no end");
            while (true) {
                if (!in_->word(&word_, LONGEST_WORD)) return fail(why_, "it ends inside a solid");
                if (keyword_is(word_, "endsolid")) break;
                if (!keyword_is(word_, "facet"))
                    return fail(why_, "\"" + word_ +
                                          "\" stands where \"facet\" or \"endsolid\" "
                                          "should");
                if (!facet()) return false;
            }
            (void)in_->line(&rest, LONGEST_NAME_LINE);
        } while (in_->word(&word_, LONGEST_WORD) && keyword_is(word_, "solid"));
        if (!word_.empty() && !keyword_is(word_, "solid"))
            return fail(why_, "\"" + word_ + "\" follows its last solid");
        return true;
    }

  private:
    bool expect(const char *keyword) {
        if (in_->word(&word_, LONGEST_WORD) && keyword_is(word_, keyword)) return true;
        return fail(why_, std::string("\"") + keyword + "\" is missing in facet " +
                              std::to_string(corners_->sizes.size()));
    }

    bool number(float *value) {
        if (!in_->word(&word_, LONGEST_WORD)) return false;
        const char *end = word_.data() + word_.size();
        const std::from_chars_result read = std::from_chars(word_.data(), end, *value);
        return read.ptr == end && read.ec == std::errc(); // a float, not past its range
    }

    // "normal NX NY NZ", "outer loop", "vertex X Y Z" three or more times,
    // "endloop", "endfacet".
    bool facet() {
        float ignored;
        if (!expect("normal")) return false;
        for (int k = 0; k < 3; ++k)
            if (!number(&ignored)) return fail(why_, "a facet normal is not three numbers");
        if (!expect("outer") || !expect("loop")) return false;
        int size = 0;
        while (in_->word(&word_, LONGEST_WORD) && keyword_is(word_, "vertex")) {
            float xyz[3];
            for (float &value : xyz)
                if (!number(&value)) return fail(why_, "a vertex is not three numbers");
            if (corners_->xyz.size() + 3 > size_t(INT_MAX) * 3)
                return fail(why_, "it has more corners than a mesh can hold");
            corners_->xyz.insert(corners_->xyz.end(), xyz, xyz + 3);
            ++size;
        }
        if (!keyword_is(word_, "endloop"))
            return fail(why_, "\"endloop\" is missing in facet " +
                                  std::to_string(corners_->sizes.size()));
        if (size < 3) return fail(why_, "a facet has fewer than 3 vertices");
        corners_->sizes.push_back(size);
        return expect("endfacet");
    }

    ByteSource *in_;
    Corners *corners_;
    std::string *why_;
    std::string word_;
};

// The size of a regular file, or -1 for a stream of unknown length.
int64_t stream_size(FILE *file) {
    struct stat info;
    if (fstat(fileno(file), &info) == 0 && S_ISREG(info.st_mode)) return int64_t(info.st_size);
    long here = ftell(file);
    if (here < 0 || fseek(file, 0, SEEK_END) != 0) return -1;
    long size = ftell(file);
    if (fseek(file, here, SEEK_SET) != 0) return -1;
    return size;
}

struct CellKey {
    int64_t i, j, k;
    bool operator==(const CellKey &o) const { return i == o.i && j == o.j && k == o.k; }
};
struct CellHash {
    size_t operator()(const CellKey &c) const {
        return std::hash<int64_t>()(c.i * 73856093 ^ c.j * 19349663 ^ c.k * 83492791);
    }
};

// Points for the corners: each corner becomes the first point found within
// distance of it, or a new point. Cells twice the distance wide hold the
// points; a corner's match lies in its own cell or in the neighbour on the
// nearer side along each axis, so eight cells are searched. At distance 0
// only equal corners are one point.
void merge_corners(const std::vector<float> &xyz, const double low[3], double distance,
                   LibraryArray<float> *points, std::vector<int> *point_of_corner) {
    const size_t n = xyz.size() / 3;
    const double cell = 2 * distance;
    std::unordered_map<CellKey, std::vector<int>, CellHash> cells;
    point_of_corner->resize(n);
    for (size_t c = 0; c < n; ++c) {
        const float *p = &xyz[3 * c];
        int64_t base[3], step[3] = {0, 0, 0};
        for (int a = 0; a < 3; ++a) {
            if (cell > 0) {
                const double position = (p[a] - low[a]) / cell;
                base[a] = int64_t(std::floor(position));
                step[a] = position - double(base[a]) < 0.5 ? -1 : 1;
            } else {
                float value = p[a] == 0.0f ? 0.0f : p[a]; // -0 and 0 are one place
                int32_t bits;
                memcpy(&bits, &value, sizeof bits);
                base[a] = bits;
            }
        }
        int found = -1;
        for (int corner = 0; corner < (cell > 0 ? 8 : 1) && found < 0; ++corner) {
            CellKey key{base[0] + (corner & 1 ? step[0] : 0), base[1] + (corner & 2 ? step[1] : 0),
                        base[2] + (corner & 4 ? step[2] : 0)};
            auto at = cells.find(key);
            if (at == cells.end()) continue;
            for (int candidate : at->second) {
                const float *q = &(*points)[3 * size_t(candidate)];
                double d2 = 0;
                for (int a = 0; a < 3; ++a)
                    d2 += (double(p[a]) - q[a]) * (double(p[a]) - q[a]);
                if (d2 <= distance * distance) {
                    found = candidate;
                    break;
                }
            }
        }
        if (found < 0) {
            found = int(points->size() / 3);
            points->append(p, 3);
            cells[CellKey{base[0], base[1], base[2]}].push_back(found);
        }
        (*point_of_corner)[c] = found;
    }
}

// Polygons over the merged points; a polygon whose corners fell together
// (fewer than three distinct points left) is counted in *dropped.
void build_mesh(const Corners &corners, Real tolerance, read_mesh_struct *mesh, int64_t *dropped) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (size_t i = 0; i < corners.xyz.size(); ++i) {
        low[i % 3] = std::min(low[i % 3], double(corners.xyz[i]));
        high[i % 3] = std::max(high[i % 3], double(corners.xyz[i]));
    }
    const double diagonal = std::sqrt((high[0] - low[0]) * (high[0] - low[0]) +
                                      (high[1] - low[1]) * (high[1] - low[1]) +
                                      (high[2] - low[2]) * (high[2] - low[2]));
    // Cells numbered past what doubles count exactly are no use: so fine a
    // tolerance merges only equal corners.
    double distance = std::max(0.0, tolerance) * diagonal;
    if (!(distance > 0 && diagonal / distance < 1e12)) distance = 0;
    std::vector<int> point_of_corner;
    merge_corners(corners.xyz, low, distance, &mesh->points, &point_of_corner);

    *dropped = 0;
    size_t corner = 0;
    for (int size : corners.sizes) {
        const size_t start = mesh->indices.size();
        for (int k = 0; k < size; ++k) {
            const int point = point_of_corner[corner + k];
            if (mesh->indices.size() == start || mesh->indices.back() != point)
                mesh->indices.push_back(point);
        }
        if (mesh->indices.size() - start > 1 && mesh->indices.back() == mesh->indices[start])
            mesh->indices.pop_back();
        corner += size;
        if (mesh->indices.size() - start < 3) {
            mesh->indices.resize(start);
            ++*dropped;
        } else {
            mesh->end_indices.push_back(int(mesh->indices.size()));
        }
    }
}

} // namespace

Status input_stl(FILE *file, const char *name, Real merge_tolerance, polygons_struct *polygons) {
    unsigned char head[STL_HEADER_BYTES + STL_COUNT_BYTES];
    const size_t got = fread(head, 1, sizeof head, file);
    const int64_t size = stream_size(file);
    ByteSource in(file, head, got);
    Corners corners;
    std::string why;

    const uint32_t n_triangles =
        got == sizeof head ? get_stored<uint32_t>(head + STL_HEADER_BYTES) : 0;
    const bool binary_size =
        got == sizeof head && size == int64_t(STL_HEADER_BYTES + STL_COUNT_BYTES +
                                              STL_TRIANGLE_BYTES * uint64_t(n_triangles));
    const bool solid = got >= 5 && memcmp(head, "solid", 5) == 0;
    bool read;
    if (binary_size || (got == sizeof head && !solid && size < 0)) {
        read = in.take(sizeof head) != nullptr && read_binary(&in, n_triangles, &corners, &why);
    } else if (solid) {
        read = AsciiStl(&in, &corners, &why).read();
    } else {
        read = fail(&why, "it is neither an ASCII STL file (beginning \"solid\") nor a binary "
                          "one (its size does not fit its triangle count)");
    }
    if (read && corners.sizes.empty()) read = fail(&why, "it holds no triangles");
    for (size_t i = 0; read && i < corners.xyz.size(); ++i)
        if (!std::isfinite(corners.xyz[i])) read = fail(&why, "a corner is not a finite number");
    if (!read) {
        // Every refusal above gives its reason; a missing one is our fault,
        // and still no message ends without one.
        if (why.empty()) why = "it is damaged";
        print_error("Error: the STL file \"%s\" cannot be read: %s.\n", name, why.c_str());
        return ERROR;
    }

    read_mesh_struct mesh;
    int64_t dropped;
    build_mesh(corners, merge_tolerance, &mesh, &dropped);
    if (dropped > 0)
        print_error("STL file \"%s\": %lld triangles without area once their corners are "
                    "merged are left out.\n",
                    name, (long long)dropped);
    if (mesh.end_indices.empty()) {
        print_error(
            "Error: the STL file \"%s\" cannot be read: none of its triangles has an area.\n",
            name);
        return ERROR;
    }
    polygons_from_read_mesh(&mesh, polygons);
    return OK;
}
