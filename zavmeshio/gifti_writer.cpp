// GIFTI files written through the GIFTI library: the arrays are built in
// the library's own image, which frees them.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gifti_io_c.h"

#include "gifti_files.h"
#include "gifti_library.h"
#include "file_writers.h"

namespace {

// Lets Image hand a gifti_image to gifti_free_image when it goes out of scope, so every early
// return in image_of gives the partly built image back to the library.
struct ImageFree {
    void operator()(gifti_image *image) const { gifti_free_image(image); }
};
using Image = std::unique_ptr<gifti_image, ImageFree>;

// Prints the reason after the file name and yields ERROR, so each refusal is one line ending in a
// full stop.
Status refuse(const char *filename, const std::string &why) {
    print_error("Error: the GIFTI file \"%s\" cannot be written: %s.\n", filename, why.c_str());
    return ERROR;
}

// Sets up array a as rows by columns values (one dimension when columns is
// 0) of the type, compressed, in the host's byte order; its memory comes
// from malloc, as the library frees it. False when there is no memory.
bool set_array(gifti_image *image, int a, int intent, int datatype, int64_t rows, int64_t columns) {
    giiDataArray *da = image->darray[a];
    gifti_set_DA_defaults(da);
    da->intent = intent;
    da->datatype = datatype;
    da->ind_ord = GIFTI_IND_ORD_ROW_MAJOR;
    // One dimension for a map (columns 0), two for points or triangles; e.g. 1000 points give dims
    // 1000 by 3.
    da->num_dim = columns > 0 ? 2 : 1;
    // The int casts rely on check having kept every count at most INT_MAX.
    da->dims[0] = int(rows);
    da->dims[1] = columns > 0 ? int(columns) : 0;
    da->encoding = GIFTI_ENCODING_B64GZ;
    da->endian = gifti_get_this_endian();
    da->nvals = gifti_darray_nvals(da);
    gifti_datatype_sizes(datatype, &da->nbyper, nullptr);
    // At least one element is asked for, so an empty array still gets memory and a null pointer
    // means only that calloc failed; the zeroed memory is then filled by image_of.
    da->data = calloc(size_t(da->nvals > 0 ? da->nvals : 1), size_t(da->nbyper));
    return da->data != nullptr;
}

// Adds one coordinate system to the points array; a file without a space of its own gets the
// unknown space with the identity matrix built below.
bool set_space(giiDataArray *da, const gifti_file_struct &gifti) {
    if (gifti_add_empty_CS(da) != 0) return false;
    giiCoordSystem *cs = da->coordsys[da->numCS - 1];
    gifti_space_struct unknown{"NIFTI_XFORM_UNKNOWN", "NIFTI_XFORM_UNKNOWN", {}};
    for (int k = 0; k < 4; ++k)
        unknown.matrix[k][k] = 1.0;
    const gifti_space_struct &space = gifti.has_space ? gifti.space : unknown;
    // The empty system's strings are freed before being replaced; a failed gifti_strdup leaves
    // null there and makes the result false.
    free(cs->dataspace);
    free(cs->xformspace);
    cs->dataspace = gifti_strdup(space.data_space.c_str());
    cs->xformspace = gifti_strdup(space.transformed_space.c_str());
    // Copies the whole 4 by 4 matrix, as the size is taken from the destination.
    memcpy(cs->xform, space.matrix, sizeof cs->xform);
    return cs->dataspace != nullptr && cs->xformspace != nullptr;
}

// Fills the image's label table; an empty list leaves it untouched. A false result is reported by
// image_of as no memory.
bool set_labels(gifti_image *image, const std::vector<gifti_label_struct> &labels) {
    if (labels.empty()) return true;
    giiLabelTable &table = image->labeltable;
    const size_t n = labels.size();
    table.key = static_cast<int *>(calloc(n, sizeof(int)));
    table.label = static_cast<char **>(calloc(n, sizeof(char *)));
    table.rgba = static_cast<float *>(calloc(4 * n, sizeof(float)));
    if (table.key == nullptr || table.label == nullptr || table.rgba == nullptr) return false;
    // The length is set only once all three arrays exist.
    table.length = int(n);
    for (size_t l = 0; l < n; ++l) {
        table.key[l] = labels[l].key;
        table.label[l] = gifti_strdup(labels[l].name.c_str());
        if (table.label[l] == nullptr) return false;
        // A label without a colour of its own is written opaque white.
        const Colour colour = labels[l].has_colour ? labels[l].colour : 0xFFFFFFFFu;
        // Colours hold red in the top byte, then green, blue and alpha; e.g. 0xFF8000FF gives 1,
        // 128/255 ≈ 0.502, 0 and 1.
        for (int k = 0; k < 4; ++k)
            table.rgba[4 * l + size_t(k)] = float(((colour >> (24 - 8 * k)) & 0xFF) / 255.0);
    }
    return true;
}

// What cannot be written, or empty.
std::string check(const gifti_file_struct &gifti, int datatype) {
    // With a surface, coordinates and indices must come in threes, every index must name an
    // existing point, and maps must hold one value per point.
    if (gifti.has_surface) {
        const size_t n_points = gifti.points.size() / 3;
        if (gifti.points.size() % 3 != 0 || gifti.triangles.size() % 3 != 0 || n_points == 0 ||
            gifti.triangles.empty())
            return "the surface needs points and triangles";
        // Counts past INT_MAX would not survive the int dimensions set_array writes.
        if (n_points > size_t(INT_MAX) || gifti.triangles.size() / 3 > size_t(INT_MAX))
            return "the surface is larger than a GIFTI array can count";
        for (int index : gifti.triangles)
            if (index < 0 || size_t(index) >= n_points)
                return "a triangle has the index " + std::to_string(index) + ", past its " +
                       std::to_string(n_points) + " points";
        if (gifti.n_maps() > 0 && size_t(gifti.n_vertices) != n_points)
            return "its maps hold " + std::to_string(gifti.n_vertices) +
                   " values each, its surface " + std::to_string(n_points) + " points";
    }
    // n_vertices is the length of one map; e.g. 3000 values over 1000 vertices make 3 maps, while
    // 3001 values are refused.
    if (gifti.n_vertices < 0 || gifti.n_vertices > INT_MAX ||
        (gifti.n_vertices > 0 && gifti.values.size() % size_t(gifti.n_vertices) != 0))
        return "its values are not whole maps";
    if (!gifti.intents.empty() && gifti.intents.size() != size_t(gifti.n_maps()))
        return "its maps and their intents differ in number";
    if (!gifti.has_surface && gifti.n_maps() == 0) return "there is nothing to write";
    // NaN fails value == floor(value), so it is refused along with 2.5 or 3e9.
    if (datatype == NIFTI_TYPE_INT32)
        for (double value : gifti.values)
            if (!(value == std::floor(value) && value >= INT_MIN && value <= INT_MAX))
                return "a value is not an integer of 32 bits";
    return "";
}

// The image of what gifti holds; null after *why is set.
Image image_of(const gifti_file_struct &gifti, int datatype, std::string *why) {
    const int n_maps = gifti.n_maps();
    // Arrays 0 and 1 hold points and triangles when there is a surface; the maps follow, starting
    // at index a.
    const int n_arrays = (gifti.has_surface ? 2 : 0) + n_maps;
    Image image(gifti_create_image(0, NIFTI_INTENT_NONE, datatype, 0, nullptr, 0));
    if (image == nullptr || gifti_add_empty_darray(image.get(), n_arrays) != 0) {
        *why = "no memory for it";
        return nullptr;
    }
    bool made = true;
    int a = 0;
    if (gifti.has_surface) {
        const int64_t n_points = int64_t(gifti.points.size() / 3);
        const int64_t n_triangles = int64_t(gifti.triangles.size() / 3);
        made = set_array(image.get(), 0, NIFTI_INTENT_POINTSET, NIFTI_TYPE_FLOAT32, n_points, 3) &&
               set_array(image.get(), 1, NIFTI_INTENT_TRIANGLE, NIFTI_TYPE_INT32, n_triangles, 3) &&
               set_space(image->darray[0], gifti);
        if (made) {
            memcpy(image->darray[0]->data, gifti.points.data(),
                   gifti.points.size() * sizeof(float));
            memcpy(image->darray[1]->data, gifti.triangles.data(),
                   gifti.triangles.size() * sizeof(int));
        }
        a = 2;
    }
    // The loop stops at the first allocation failure; made carries it to the single error return
    // below.
    for (int m = 0; m < n_maps && made; ++m, ++a) {
        // Without intents every map gets NIFTI_INTENT_NONE; otherwise map m takes intents[m].
        const int intent = gifti.intents.empty()
                               ? NIFTI_INTENT_NONE
                               : gifti_intent_from_string(gifti.intents[m].c_str());
        made = set_array(image.get(), a, intent, datatype, gifti.n_vertices, 0);
        if (!made) break;
        // Map m's values start m * n_vertices into the flat list; e.g. map 2 of 1000 vertices
        // starts at value 2000.
        const double *values = gifti.values.data() + size_t(m) * size_t(gifti.n_vertices);
        void *data = image->darray[a]->data;
        for (int64_t v = 0; v < gifti.n_vertices; ++v) {
            // The int32 conversion stays in range because check required whole 32-bit values.
            if (datatype == NIFTI_TYPE_INT32)
                static_cast<int32_t *>(data)[v] = int32_t(values[v]);
            else if (datatype == NIFTI_TYPE_FLOAT64)
                static_cast<double *>(data)[v] = values[v];
            else
                static_cast<float *>(data)[v] = float(values[v]);
        }
    }
    if (!made || !set_labels(image.get(), gifti.labels)) {
        *why = "no memory for it";
        return nullptr;
    }
    return image;
}

} // namespace

Status output_gifti_file(const char *filename, const gifti_file_struct &gifti) {
    // Any value type other than these two strings is written as 32-bit floats.
    const int datatype = gifti.value_type == "NIFTI_TYPE_INT32"     ? NIFTI_TYPE_INT32
                         : gifti.value_type == "NIFTI_TYPE_FLOAT64" ? NIFTI_TYPE_FLOAT64
                                                                    : NIFTI_TYPE_FLOAT32;
    // The data is checked and the image built before any file is opened, so a refusal here leaves
    // the target untouched.
    std::string why = check(gifti, datatype);
    if (!why.empty()) return refuse(filename, why);
    Image image = image_of(gifti, datatype, &why);
    if (image == nullptr) return refuse(filename, why);

    STRING expanded = expand_filename(filename);
    replacement_file_struct out;
    if (expanded == nullptr || start_file_replacement(expanded, &out) != OK) {
        print_error("Error: could not open file \"%s\".  ", filename);
        print_system_error();
        delete_string(expanded);
        return ERROR;
    }
    delete_string(expanded);
    int result;
    {
        // The library's failure text is read while call is alive; a nonzero result or any text at
        // all counts as failure.
        GiftiLibraryCall call;
        result = gifti_write_image(image.get(), replacement_write_name(&out), 1);
        why = call.failure();
    }
    if (result != 0 || !why.empty()) {
        // The replacement is finished with ERROR before the reason is printed, and that reason
        // stands in when the library gives none.
        finish_file_replacement(&out, ERROR);
        return refuse(filename, why.empty() ? "the GIFTI library gives no reason" : why);
    }
    return finish_file_replacement(&out, OK);
}

Status gifti_surface_of_parts(const std::vector<mesh_part_struct> &parts,
                              gifti_file_struct *gifti) {
    *gifti = gifti_file_struct();
    for (const mesh_part_struct &part : parts) {
        // first is the number of points already joined; each part's indices are shifted by it,
        // e.g. with 100 points before it, a part's index 5 becomes 105.
        const size_t first = gifti->points.size() / 3;
        // Refused before appending, so no shifted index can pass INT_MAX.
        if (first + part.n_vertices() > size_t(INT_MAX)) {
            print_error("Error: the surfaces have more points than a GIFTI file can count.\n");
            return ERROR;
        }
        gifti->points.insert(gifti->points.end(), part.positions.begin(), part.positions.end());
        for (uint32_t index : part.indices)
            gifti->triangles.push_back(int(first + index));
    }
    // Parts without indices add points only; when no part adds a triangle the whole surface is
    // refused.
    if (gifti->triangles.empty()) {
        print_error("Error: nothing in the objects can be written to a GIFTI file.\n");
        return ERROR;
    }
    gifti->has_surface = true;
    // One value per point, so maps later added to this surface must match its point count.
    gifti->n_vertices = int64_t(gifti->points.size() / 3);
    return OK;
}

Status gifti_surface_of_objects(int n_objects, object_struct *objects[], gifti_file_struct *gifti) {
    return gifti_surface_of_parts(make_mesh_parts(n_objects, objects, FALSE, "GIFTI"), gifti);
}

Status gifti_file_contents(const std::vector<mesh_part_struct> &parts, FileContents *contents) {
    gifti_file_struct gifti;
    if (gifti_surface_of_parts(parts, &gifti) != OK) return ERROR;
    // The library writes only to a file it opens itself.
    char *temporary = get_temporary_filename();
    // The temporary name is removed and freed on every path past this point.
    if (temporary == nullptr) {
        print_error("Error: no temporary file can be made for the GIFTI file.  ");
        print_system_error();
        return ERROR;
    }
    Status status = output_gifti_file(temporary, gifti);
    if (status == OK) {
        // Read back in binary in 64 KiB blocks until fread returns 0; ferror then tells a read
        // error from the end of the file.
        FILE *file = fopen(temporary, "rb");
        std::string bytes;
        char buffer[1 << 16];
        size_t got;
        while (file != nullptr && (got = fread(buffer, 1, sizeof buffer, file)) > 0)
            bytes.append(buffer, got);
        if (file == nullptr || ferror(file)) {
            print_error("Error reading the temporary GIFTI file back.  ");
            print_system_error();
            status = ERROR;
        }
        if (file != nullptr) fclose(file);
        contents->own(std::move(bytes));
    }
    // The temporary file is removed whether or not writing or reading it succeeded.
    remove(temporary);
    free(temporary);
    return status;
}
