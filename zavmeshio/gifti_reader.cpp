// GIFTI files read through the GIFTI library, after our own scan of them
// (gifti_scan.h) has checked what the library takes on trust.

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gifti_io_c.h"

#include "gifti_files.h"
#include "gifti_library.h"
#include "gifti_scan.h"
#include "read_mesh.h"

namespace {

// Integers up to this size are held exactly by a double.
const double LARGEST_EXACT_INTEGER = 9007199254740992.0;

// Lets an Image free the library's image through the library's own function on every path out of
// input_gifti_file.
struct ImageFree {
    void operator()(gifti_image *image) const { gifti_free_image(image); }
};
using Image = std::unique_ptr<gifti_image, ImageFree>;

// One array's values, wherever they lie: in the library's image or, for
// external data, in a buffer of our own.
struct ArrayValues {
    const void *data = nullptr;
    int datatype = 0;
    // values_of sets rows to dims[0] and columns to nvals / rows: a 100 by 2 array gives rows 100
    // and columns 2, and a one-dimensional array gives columns 1.
    int64_t rows = 0, columns = 1; // the first dimension, and the product of the others
    bool column_major = false;

    // Element (row, column) as a double.
    double at(int64_t row, int64_t column) const {
        // In column-major order each column is stored whole. For a 100 by 2 array, element (2, 1)
        // is at 1 * 100 + 2 = 102; in row-major order it is at 2 * 2 + 1 = 5.
        const int64_t i = column_major ? column * rows + row : row * columns + column;
        switch (datatype) {
        case NIFTI_TYPE_UINT8:
            return static_cast<const uint8_t *>(data)[i];
        case NIFTI_TYPE_INT8:
            return static_cast<const int8_t *>(data)[i];
        case NIFTI_TYPE_INT16:
            return static_cast<const int16_t *>(data)[i];
        case NIFTI_TYPE_UINT16:
            return static_cast<const uint16_t *>(data)[i];
        case NIFTI_TYPE_INT32:
            return static_cast<const int32_t *>(data)[i];
        case NIFTI_TYPE_UINT32:
            return static_cast<const uint32_t *>(data)[i];
        case NIFTI_TYPE_INT64:
            return double(static_cast<const int64_t *>(data)[i]);
        case NIFTI_TYPE_UINT64:
            return double(static_cast<const uint64_t *>(data)[i]);
        case NIFTI_TYPE_FLOAT32:
            return static_cast<const float *>(data)[i];
        // The scan refuses any DataType outside its table, and the one entry of that table not
        // handled above is FLOAT64.
        default:
            return static_cast<const double *>(data)[i];
        }
    }
    // Every type but the two real ones counts as integers. read_surface requires integers of
    // triangles, and read_maps checks them against 2^53.
    bool integers() const {
        return datatype != NIFTI_TYPE_FLOAT32 && datatype != NIFTI_TYPE_FLOAT64;
    }
};

// The data of an external array, read from the file the scan found beside
// the GIFTI file (the library looks beside the working folder instead) and
// put in the host's byte order.
bool read_external(const gifti_array_scan_struct &array, bool big_endian,
                   std::vector<unsigned char> *bytes, std::string *why) {
    // The scan has already checked that the file holds this many bytes after the offset.
    const size_t size = size_t(array.n_values) * size_t(array.value_bytes);
    bytes->resize(size);
    FILE *file = fopen(array.external_path.c_str(), "rb");
    bool read = file != nullptr && fseeko(file, off_t(array.external_offset), SEEK_SET) == 0 &&
                fread(bytes->data(), 1, size, file) == size;
    // errno is taken before fclose can change it, so the message names the failure of the open,
    // seek or read.
    const int error = errno;
    if (file != nullptr) fclose(file);
    if (!read) {
        *why = "its external file \"" + array.external_path + "\" cannot be read: " +
               (file != nullptr ? "it is shorter than its values" : strerror(error));
        return false;
    }
    // Each value's bytes are reversed when the array's byte order differs from the host's.
    // Single-byte values need no swap.
    const bool host_big = gifti_get_this_endian() == GIFTI_ENDIAN_BIG;
    if (big_endian != host_big && array.value_bytes > 1)
        for (size_t at = 0; at < size; at += size_t(array.value_bytes))
            std::reverse(bytes->data() + at, bytes->data() + at + array.value_bytes);
    return true;
}

// Turns the library's image, checked against the scan, into a gifti_file_struct. read first
// locates every array's values, then finds the one pair of points and triangles, then turns each
// remaining array into maps, and last copies the label table.
class Reader {
  public:
    Reader(const gifti_scan_struct &scan, gifti_image *image, gifti_file_struct *gifti)
        : scan_(scan), image_(image), gifti_(gifti) {}

    bool read(std::string *why) {
        // Every array is located before any is used, so an unreadable external file or a count
        // mismatch fails before anything is filled.
        std::vector<ArrayValues> arrays(size_t(image_->numDA));
        for (int a = 0; a < image_->numDA; ++a)
            if (!values_of(a, &arrays[size_t(a)], why)) return false;
        // -1 means not found yet. A second array of either intent is refused.
        int points = -1, triangles = -1;
        for (int a = 0; a < image_->numDA; ++a) {
            const int intent = image_->darray[a]->intent;
            int *found = intent == NIFTI_INTENT_POINTSET   ? &points
                         : intent == NIFTI_INTENT_TRIANGLE ? &triangles
                                                           : nullptr;
            if (found == nullptr) continue;
            if (*found >= 0) {
                *why = std::string("it holds more than one array of ") +
                       (found == &points ? "points" : "triangles") + ": one surface is read";
                return false;
            }
            *found = a;
        }
        if ((points >= 0) != (triangles >= 0)) {
            *why = points >= 0 ? "it holds points but no triangles"
                               : "it holds triangles but no points";
            return false;
        }
        if (points >= 0 && !read_surface(arrays, points, triangles, why)) return false;
        // Maps are read after the surface, so that every map must match the surface's number of
        // points.
        for (int a = 0; a < image_->numDA; ++a)
            if (a != points && a != triangles && !read_maps(arrays[size_t(a)], a, why))
                return false;
        read_labels();
        return true;
    }

  private:
    // Messages number the arrays from 1.
    std::string array_name(int a) const { return "array " + std::to_string(a + 1); }

    bool values_of(int a, ArrayValues *values, std::string *why) {
        const giiDataArray *da = image_->darray[a];
        const gifti_array_scan_struct &scanned = scan_.arrays[size_t(a)];
        values->datatype = da->datatype;
        values->rows = da->num_dim > 0 ? da->dims[0] : 0;
        // With rows 0, columns is set to 0 rather than dividing by zero.
        values->columns = values->rows > 0 ? da->nvals / values->rows : 0;
        values->column_major = da->ind_ord == GIFTI_IND_ORD_COL_MAJOR;
        // The scan read the attributes itself, and its counts are what the external read and the
        // size check relied on. A library count or value size that differs means the two read the
        // file differently.
        if (da->nvals != scanned.n_values || da->nbyper != scanned.value_bytes) {
            *why = array_name(a) + " is not what its attributes state";
            return false;
        }
        // External values live in external_. emplace_back may move the inner vectors, but their
        // buffers stay where they are, so each data pointer stays valid for the Reader's life.
        if (da->encoding == GIFTI_ENCODING_EXTBIN) {
            external_.emplace_back();
            if (!read_external(scanned, da->endian == GIFTI_ENDIAN_BIG, &external_.back(), why))
                return false;
            values->data = external_.back().data();
        } else {
            values->data = da->data;
        }
        if (values->data == nullptr && da->nvals > 0) {
            *why = array_name(a) + " holds no data";
            return false;
        }
        return true;
    }

    bool read_surface(const std::vector<ArrayValues> &arrays, int points, int triangles,
                      std::string *why) {
        const ArrayValues &p = arrays[size_t(points)], &t = arrays[size_t(triangles)];
        const giiDataArray *pa = image_->darray[points], *ta = image_->darray[triangles];
        // Points must be an n by 3 array of at least one row.
        if (pa->num_dim != 2 || pa->dims[1] != 3 || p.rows < 1) {
            *why = "its points (" + array_name(points) + ") are not a list of x, y and z";
            return false;
        }
        if (ta->num_dim != 2 || ta->dims[1] != 3 || !t.integers() || t.rows < 1) {
            *why = "its triangles (" + array_name(triangles) +
                   ") are not a list of three integer indices";
            return false;
        }
        // Keeps 3 * rows within an int, so that each triangle index position, and the int end
        // indices that gifti_surface_object builds, fit.
        if (t.rows > INT_MAX / 3) {
            *why = "it has more triangles than a mesh can hold";
            return false;
        }
        gifti_->points.resize(size_t(3 * p.rows));
        for (int64_t v = 0; v < p.rows; ++v)
            for (int k = 0; k < 3; ++k) {
                const double value = p.at(v, k);
                // A NaN, an infinity or a value past float's range is refused rather than becoming
                // an infinity in the float conversion.
                if (!std::isfinite(value) || std::fabs(value) > 3.4e38) {
                    *why = "its point " + std::to_string(v) + " is not three finite numbers";
                    return false;
                }
                gifti_->points[size_t(3 * v + k)] = float(value);
            }
        gifti_->triangles.resize(size_t(3 * t.rows));
        for (int64_t i = 0; i < t.rows; ++i)
            for (int k = 0; k < 3; ++k) {
                const double index = t.at(i, k);
                // The index must lie in [0, rows of points). Triangles are of an integer type, so
                // the index is exact: with 10 points, an index of 10 is refused.
                if (!(index >= 0 && index < double(p.rows))) {
                    *why = "its triangle " + std::to_string(i) + " has the index " +
                           std::to_string((long long)index) + ", past its " +
                           std::to_string(p.rows) + " points";
                    return false;
                }
                gifti_->triangles[size_t(3 * i + k)] = int(index);
            }
        gifti_->has_surface = true;
        gifti_->n_vertices = p.rows;
        // Only the first of the points' coordinate systems is kept.
        if (pa->numCS > 0 && pa->coordsys != nullptr && pa->coordsys[0] != nullptr) {
            const giiCoordSystem *cs = pa->coordsys[0];
            gifti_->has_space = true;
            gifti_->space.data_space = cs->dataspace != nullptr ? cs->dataspace : "";
            gifti_->space.transformed_space = cs->xformspace != nullptr ? cs->xformspace : "";
            memcpy(gifti_->space.matrix, cs->xform, sizeof gifti_->space.matrix);
        }
        return true;
    }

    bool read_maps(const ArrayValues &values, int a, std::string *why) {
        const giiDataArray *da = image_->darray[a];
        if (da->num_dim > 2) {
            *why = array_name(a) + " has " + std::to_string(da->num_dim) +
                   " dimensions: values per vertex have one or two";
            return false;
        }
        // Without a surface, the first array that becomes maps sets n_vertices, and every later
        // array must match it.
        if (gifti_->n_vertices == 0) gifti_->n_vertices = values.rows;
        // Also refuses an array of zero rows, which would otherwise leave n_vertices at 0 and make
        // n_maps answer 0.
        if (values.rows != gifti_->n_vertices || values.rows < 1) {
            *why = array_name(a) + " holds " + std::to_string(values.rows) + " values per map, " +
                   (gifti_->has_surface ? "its surface " : "its first array ") +
                   std::to_string(gifti_->n_vertices);
            return false;
        }
        // value_type is taken from the first array that becomes maps, while intents is still
        // empty.
        if (gifti_->intents.empty()) gifti_->value_type = gifti_datatype2str(da->datatype);
        const char *intent = gifti_intent_to_string(da->intent);
        // Each column becomes one map, appended whole after the last. An array of n by k values
        // adds k maps, each carrying the array's intent.
        for (int64_t column = 0; column < values.columns; ++column) {
            for (int64_t row = 0; row < values.rows; ++row) {
                const double value = values.at(row, column);
                // An integer beyond 2^53 would be rounded when stored as a double.
                if (values.integers() && std::fabs(value) > LARGEST_EXACT_INTEGER) {
                    *why = array_name(a) + " holds an integer past 2^53, which is not held " +
                           "exactly";
                    return false;
                }
                gifti_->values.push_back(value);
            }
            gifti_->intents.push_back(intent != nullptr ? intent : "NIFTI_INTENT_NONE");
        }
        return true;
    }

    void read_labels() {
        const giiLabelTable &table = image_->labeltable;
        for (int l = 0; l < table.length; ++l) {
            gifti_label_struct label;
            // Without a key list, a label's key is its position in the table.
            label.key = table.key != nullptr ? table.key[l] : l;
            label.name = table.label != nullptr && table.label[l] != nullptr ? table.label[l] : "";
            if (table.rgba != nullptr) {
                unsigned bytes[4];
                for (int k = 0; k < 4; ++k) {
                    // The table's reals are scaled by 255, rounded and clamped. 0.5 gives
                    // round(127.5) = 128, anything at or above 1 gives 255, and anything at or
                    // below 0, or NaN, gives 0.
                    const double c = std::round(double(table.rgba[4 * l + k]) * 255.0);
                    bytes[k] = c >= 255.0 ? 255u : c > 0.0 ? unsigned(c) : 0u;
                }
                label.has_colour = true;
                // Red goes in the top byte and alpha in the bottom byte.
                label.colour = Colour(bytes[0] << 24 | bytes[1] << 16 | bytes[2] << 8 | bytes[3]);
            }
            gifti_->labels.push_back(label);
        }
    }

    const gifti_scan_struct &scan_;
    gifti_image *image_;
    gifti_file_struct *gifti_;
    std::vector<std::vector<unsigned char>> external_;
};

// An empty reason stands for a library failure that left no complaint.
Status refuse(const char *filename, const std::string &why) {
    print_error("Error: the GIFTI file \"%s\" cannot be read: %s.\n", filename,
                why.empty() ? "the GIFTI library gives no reason" : why.c_str());
    return ERROR;
}

} // namespace

// The file is scanned first, so the library only reads files whose structure, sizes and external
// data the scan has checked.
Status input_gifti_file(const char *filename, gifti_file_struct *gifti) {
    *gifti = gifti_file_struct();
    gifti_scan_struct scan;
    std::string why;
    if (!scan_gifti_file(filename, &scan, &why)) return refuse(filename, why);
    const std::string what = std::string("the arrays of the GIFTI file \"") + filename + "\"";
    // The total bytes the scan summed over every array's dimensions go through check_size_fits
    // before the library reads the file.
    if (check_size_fits(what.c_str(), uint64_t(scan.n_bytes), nullptr) != OK) return ERROR;

    Image image;
    {
        // The call object lives only for the read, so the standard streams and the locale are back
        // before refuse prints. A complaint that is not passed over counts as failure even when an
        // image came back.
        GiftiLibraryCall call;
        image.reset(gifti_read_image(filename, 1));
        why = call.failure();
    }
    if (image == nullptr || !why.empty()) return refuse(filename, why);
    // The Reader indexes scan.arrays by the library's array numbers, so both must count the same
    // arrays.
    if (image->numDA != int(scan.arrays.size()))
        return refuse(filename, "the GIFTI library finds " + std::to_string(image->numDA) +
                                    " of its " + std::to_string(scan.arrays.size()) + " arrays");
    Reader reader(scan, image.get(), gifti);
    if (!reader.read(&why)) {
        *gifti = gifti_file_struct();
        // The partly filled result has just been reset, so a failed read leaves *gifti empty.
        return refuse(filename, why);
    }
    return OK;
}

// end_indices marks where each polygon's indices end: 3, 6, 9 and so on, one triangle per polygon.
object_struct *gifti_surface_object(const gifti_file_struct &gifti) {
    if (!gifti.has_surface) return nullptr;
    read_mesh_struct mesh;
    mesh.points.append(gifti.points.data(), gifti.points.size());
    mesh.indices.append(gifti.triangles.data(), gifti.triangles.size());
    const size_t n_triangles = gifti.triangles.size() / 3;
    mesh.end_indices.resize(n_triangles);
    for (size_t t = 0; t < n_triangles; ++t)
        mesh.end_indices[t] = int(3 * (t + 1));
    object_struct *object = create_object(POLYGONS);
    polygons_from_read_mesh(&mesh, get_polygons_ptr(object));
    return object;
}

BOOLEAN is_gifti_filename(const char *filename) {
    const size_t length = filename != nullptr ? strlen(filename) : 0;
    // Compares the last four characters without regard to case, so "lh.GII" counts. A null name,
    // or one shorter than four characters, does not.
    return length >= 4 && strcasecmp(filename + length - 4, ".gii") == 0;
}
