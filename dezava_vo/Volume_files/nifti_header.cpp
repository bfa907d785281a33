// Reading and checking NIfTI headers. The header layouts and their byte
// swapping come from nifticlib's NIfTI-2 library, which reads both versions;
// the bytes themselves are read here, so that a damaged file gives one
// message of ours and nothing on the standard error stream, and only calls
// that the NIfTI-1 library (which other libraries in the same process may
// bring) does not also define are used, so that they cannot be taken for its
// namesakes of other layouts.

#include "Volume_files/nifti_header.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

extern "C" {
#include <nifti2_io.h>
}

namespace {

const int nifti1_header_bytes = 348;
const int nifti2_header_bytes = 540;
// Header and the four bytes of the extension flag: the least offset of a
// single file's image.
const int64_t nifti1_least_offset = 352;
const int64_t nifti2_least_offset = 544;
// Deflate never packs more than about 1032 bytes into one.
const int64_t most_inflation = 1032;

struct datatype_row {
    int code;
    const char *name;
    int bytes;
    nc_type type; // NC_NAT: not held by the volume model
    bool is_signed;
};

const datatype_row datatypes[] = {
    {NIFTI_TYPE_UINT8, "uint8", 1, NC_BYTE, false},
    {NIFTI_TYPE_INT8, "int8", 1, NC_BYTE, true},
    {NIFTI_TYPE_UINT16, "uint16", 2, NC_SHORT, false},
    {NIFTI_TYPE_INT16, "int16", 2, NC_SHORT, true},
    {NIFTI_TYPE_UINT32, "uint32", 4, NC_INT, false},
    {NIFTI_TYPE_INT32, "int32", 4, NC_INT, true},
    {NIFTI_TYPE_FLOAT32, "float32", 4, NC_FLOAT, true},
    {NIFTI_TYPE_FLOAT64, "float64", 8, NC_DOUBLE, true},
    {NIFTI_TYPE_INT64, "int64", 8, NC_NAT, true},
    {NIFTI_TYPE_UINT64, "uint64", 8, NC_NAT, false},
    {NIFTI_TYPE_FLOAT128, "float128", 16, NC_NAT, true},
    {NIFTI_TYPE_COMPLEX64, "complex64", 8, NC_NAT, true},
    {NIFTI_TYPE_COMPLEX128, "complex128", 16, NC_NAT, true},
    {NIFTI_TYPE_COMPLEX256, "complex256", 32, NC_NAT, true},
    {NIFTI_TYPE_RGB24, "rgb24", 3, NC_NAT, false},
    {NIFTI_TYPE_RGBA32, "rgba32", 4, NC_NAT, false},
    {DT_BINARY, "binary", 0, NC_NAT, false},
};

const datatype_row *find_datatype(int code) {
    for (const datatype_row &row : datatypes)
        if (row.code == code) return &row;
    return nullptr;
}

bool ends_with(const std::string &text, const char *suffix) {
    size_t n = strlen(suffix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower((unsigned char)text[text.size() - n + i]) != suffix[i]) return false;
    return true;
}

int32_t int_at(const unsigned char *bytes, bool swap) {
    int32_t value;
    memcpy(&value, bytes, 4);
    return swap ? (int32_t)__builtin_bswap32((uint32_t)value) : value;
}

// The first n bytes a gzip file unpacks to (fewer when it holds fewer or is
// damaged before them), unpacked no further: the check sum at its end is
// not reached, so that a header is read from a file damaged after it.
int inflate_start(int fd, unsigned char *bytes, int n) {
    z_stream z;
    memset(&z, 0, sizeof(z));
    if (inflateInit2(&z, 16 + MAX_WBITS) != Z_OK) return 0;
    unsigned char in[4096];
    off_t at = 0;
    z.next_out = bytes;
    z.avail_out = (uInt)n;
    int status = Z_OK;
    while (z.avail_out > 0 && status == Z_OK) {
        if (z.avail_in == 0) {
            ssize_t read = pread(fd, in, sizeof(in), at);
            if (read <= 0) break;
            at += read;
            z.next_in = in;
            z.avail_in = (uInt)read;
        }
        status = inflate(&z, Z_NO_FLUSH);
    }
    int got = n - (int)z.avail_out;
    inflateEnd(&z);
    return got;
}

// Up to n bytes from the start of the file, unpacked when it is a gzip file;
// how many in *got. FALSE when the file cannot be opened.
bool read_start(const char *path, unsigned char *bytes, int n, int *got, bool *compressed,
                int64_t *file_bytes) {
    *got = 0;
    *compressed = false;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        close(fd);
        return false;
    }
    *file_bytes = (int64_t)info.st_size;
    unsigned char magic[2] = {0, 0};
    ssize_t first = pread(fd, magic, 2, 0);
    if (first == 2 && magic[0] == 0x1f && magic[1] == 0x8b) {
        *compressed = true;
        *got = inflate_start(fd, bytes, n);
        close(fd);
        return true;
    }
    ssize_t read = pread(fd, bytes, (size_t)n, 0);
    *got = read > 0 ? (int)read : 0;
    close(fd);
    return true;
}

// The version of a header in these bytes (0: none) and whether it is in the
// other byte order.
int header_version(const unsigned char *bytes, int n, bool *swapped) {
    *swapped = false;
    if (n < 4) return 0;
    for (bool swap : {false, true}) {
        int32_t size = int_at(bytes, swap);
        if (size == nifti1_header_bytes && n >= nifti1_header_bytes &&
            (memcmp(bytes + 344, "n+1", 4) == 0 || memcmp(bytes + 344, "ni1", 4) == 0)) {
            *swapped = swap;
            return 1;
        }
        if (size == nifti2_header_bytes && n >= 12 &&
            (memcmp(bytes + 4, "n+2\0\r\n\032\n", 8) == 0 ||
             memcmp(bytes + 4, "ni2\0\r\n\032\n", 8) == 0)) {
            *swapped = swap;
            return 2;
        }
    }
    return 0;
}

std::string text_field(const char *field, size_t size) {
    size_t n = 0;
    while (n < size && field[n] != '\0')
        ++n;
    return std::string(field, n);
}

// The fields both versions share, by name; the image offset is a float in
// NIfTI-1 and an integer in NIfTI-2 and is taken by the caller.
template <typename Header> void facts_of_header(const Header &h, nifti_facts *f) {
    for (int i = 0; i < 8; ++i) {
        f->dim[i] = h.dim[i];
        f->pixdim[i] = h.pixdim[i];
    }
    f->datatype = h.datatype;
    f->scl_slope = h.scl_slope;
    f->scl_inter = h.scl_inter;
    f->cal_min = h.cal_min;
    f->cal_max = h.cal_max;
    f->toffset = h.toffset;
    f->xyzt_units = (unsigned char)h.xyzt_units;
    f->dim_info = (unsigned char)h.dim_info;
    // A char in NIfTI-1, an int in NIfTI-2: the codes are small and positive.
    f->slice_code = (int)h.slice_code & 0xff;
    f->slice_start = h.slice_start;
    f->slice_end = h.slice_end;
    f->slice_duration = std::isfinite((double)h.slice_duration) ? (double)h.slice_duration : 0.0;
    f->intent_code = h.intent_code;
    f->intent_p[0] = h.intent_p1;
    f->intent_p[1] = h.intent_p2;
    f->intent_p[2] = h.intent_p3;
    f->intent_name = text_field(h.intent_name, sizeof(h.intent_name));
    f->descrip = text_field(h.descrip, sizeof(h.descrip));
    f->qform_code = h.qform_code;
    f->sform_code = h.sform_code;
    f->quatern[0] = h.quatern_b;
    f->quatern[1] = h.quatern_c;
    f->quatern[2] = h.quatern_d;
    f->qoffset[0] = h.qoffset_x;
    f->qoffset[1] = h.qoffset_y;
    f->qoffset[2] = h.qoffset_z;
    for (int j = 0; j < 4; ++j) {
        f->srow[0][j] = h.srow_x[j];
        f->srow[1][j] = h.srow_y[j];
        f->srow[2][j] = h.srow_z[j];
    }
}

// NIfTI-1's offset is a float: one that is not a whole number of bytes is
// refused (as -1) by the checks.
int64_t nifti1_offset(float vox_offset) {
    return std::isfinite(vox_offset) && vox_offset >= 0.0f && vox_offset == std::floor(vox_offset) &&
                   vox_offset < 9.0e15f
               ? (int64_t)vox_offset
               : -1;
}

std::string damaged(const std::string &reason) {
    return "damaged or truncated: " + reason;
}

// The other file of a pair: name's extension (".hdr" or ".img", before any
// ".gz") replaced by the other, in the same case; both with and without
// ".gz" are tried, the given compression first.
std::string pair_partner(const std::string &name, bool want_image) {
    bool gz = ends_with(name, ".gz");
    std::string base = gz ? name.substr(0, name.size() - 3) : name;
    if (base.size() < 4) return "";
    std::string ext = base.substr(base.size() - 4);
    bool upper = std::isupper((unsigned char)ext[1]) != 0;
    std::string other = want_image ? (upper ? ".IMG" : ".img") : (upper ? ".HDR" : ".hdr");
    std::string stem = base.substr(0, base.size() - 4);
    std::string first = stem + other + (gz ? ".gz" : "");
    std::string second = stem + other + (gz ? "" : ".gz");
    if (access(first.c_str(), F_OK) == 0) return first;
    if (access(second.c_str(), F_OK) == 0) return second;
    return first;
}

bool file_size(const std::string &path, int64_t *bytes) {
    struct stat info;
    if (stat(path.c_str(), &info) != 0 || S_ISDIR(info.st_mode)) return false;
    *bytes = (int64_t)info.st_size;
    return true;
}

// The checks of the fields the volume model and the file layout rely on.
bool check_facts(nifti_facts *f, std::string *why) {
    if (f->dim[0] < 1 || f->dim[0] > 7) {
        *why = damaged("dim[0] is " + std::to_string(f->dim[0]) + ", not 1 to 7");
        return false;
    }
    int64_t n_values = 1;
    for (int i = 1; i <= f->dim[0]; ++i) {
        if (f->dim[i] < 1) {
            *why = damaged("dim[" + std::to_string(i) + "] is " + std::to_string(f->dim[i]));
            return false;
        }
        if (f->dim[i] > 2147483647) {
            *why = "dim[" + std::to_string(i) + "] is " + std::to_string(f->dim[i]) +
                   ", more than a volume dimension holds";
            return false;
        }
        if (__builtin_mul_overflow(n_values, f->dim[i], &n_values)) {
            *why = damaged("its sizes multiply past any file's size");
            return false;
        }
    }
    for (int i = f->dim[0] + 1; i < 8; ++i)
        f->dim[i] = 1;
    for (int i = 6; i <= 7; ++i)
        if (f->dim[i] > 1) {
            *why = "it has " + std::to_string(f->dim[0]) +
                   " dimensions and a volume holds at most 5 (dim[" + std::to_string(i) +
                   "] is " + std::to_string(f->dim[i]) + ")";
            return false;
        }
    const datatype_row *row = find_datatype(f->datatype);
    if (row == nullptr) {
        *why = damaged("unknown datatype code " + std::to_string(f->datatype));
        return false;
    }
    if (row->type == NC_NAT) {
        *why = std::string("its datatype ") + row->name + " is not one a volume holds (uint8, "
               "int8, uint16, int16, uint32, int32, float32 and float64 are)";
        return false;
    }
    int64_t n_bytes;
    if (__builtin_mul_overflow(n_values, (int64_t)row->bytes, &n_bytes)) {
        *why = damaged("its sizes multiply past any file's size");
        return false;
    }
    const nifti_storage &s = f->storage;
    bool single = s.image_path == s.header_path;
    int64_t least = !single ? 0 : f->version == 1 ? nifti1_least_offset : nifti2_least_offset;
    if (f->vox_offset < least) {
        *why = damaged(f->vox_offset < 0
                           ? std::string("vox_offset is not a byte offset")
                           : "vox_offset " + std::to_string(f->vox_offset) +
                                 " lies inside the header");
        return false;
    }
    int64_t end;
    if (__builtin_add_overflow(f->vox_offset, n_bytes, &end)) {
        *why = damaged("its image ends past any file's size");
        return false;
    }
    if (!s.compressed && end > s.image_file_bytes) {
        *why = damaged("the image needs " + std::to_string(end) + " bytes, the file has " +
                       std::to_string(s.image_file_bytes));
        return false;
    }
    if (s.compressed && end / most_inflation > s.image_file_bytes + 1) {
        *why = damaged("its sizes need " + std::to_string(end) +
                       " bytes, more than its compressed " + std::to_string(s.image_file_bytes) +
                       " can hold");
        return false;
    }
    if (!(f->scl_slope != 0.0 && std::isfinite(f->scl_slope))) {
        f->scl_slope = 1.0;
        f->scl_inter = 0.0;
    } else if (!std::isfinite(f->scl_inter)) {
        f->scl_inter = 0.0;
    }
    return true;
}

} // namespace

bool nifti_datatype_as_nc_type(int datatype, nc_type *type, bool *is_signed) {
    const datatype_row *row = find_datatype(datatype);
    if (row == nullptr || row->type == NC_NAT) return false;
    *type = row->type;
    *is_signed = row->is_signed;
    return true;
}

int nifti_datatype_of_nc_type(nc_type type, bool is_signed) {
    for (const datatype_row &row : datatypes)
        if (row.type == type && (type == NC_FLOAT || type == NC_DOUBLE || row.is_signed == is_signed))
            return row.code;
    return 0;
}

int nifti_datatype_bytes(int datatype) {
    const datatype_row *row = find_datatype(datatype);
    return row != nullptr ? row->bytes : 0;
}

const char *nifti_datatype_name(int datatype) {
    const datatype_row *row = find_datatype(datatype);
    return row != nullptr ? row->name : nullptr;
}

bool has_gzip_suffix(const char *path) {
    return path != nullptr && ends_with(path, ".gz");
}

bool has_nifti_suffix(const char *path) {
    if (path == nullptr) return false;
    std::string name = path;
    if (ends_with(name, ".gz")) name.resize(name.size() - 3);
    return ends_with(name, ".nii") || ends_with(name, ".hdr") || ends_with(name, ".img");
}

bool is_nifti_output_name(const char *path) {
    return path != nullptr && (ends_with(path, ".nii") || ends_with(path, ".nii.gz"));
}

nifti_content nifti_content_of(const char *path) {
    unsigned char bytes[nifti2_header_bytes];
    int got = 0;
    bool compressed = false, swapped = false;
    int64_t file_bytes = 0;
    if (path == nullptr || !read_start(path, bytes, (int)sizeof(bytes), &got, &compressed,
                                       &file_bytes))
        return UNREADABLE_CONTENT;
    if (header_version(bytes, got, &swapped) != 0) return NIFTI_CONTENT;
    static const unsigned char hdf5[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    if ((got >= 4 && memcmp(bytes, "CDF", 3) == 0) || (got >= 8 && memcmp(bytes, hdf5, 8) == 0))
        return VORN_CONTENT;
    return got < 4 ? UNREADABLE_CONTENT : OTHER_CONTENT;
}

bool read_nifti_header(const char *path, nifti_facts *facts, std::string *why) {
    *facts = nifti_facts{};
    std::string name = path != nullptr ? path : "";
    unsigned char bytes[nifti2_header_bytes];
    int got = 0;
    bool compressed = false;
    int64_t file_bytes = 0;
    // Given the image file of a pair, its header is beside it.
    if (ends_with(name, ".img") || ends_with(name, ".img.gz")) {
        std::string header = pair_partner(name, false);
        if (access(header.c_str(), F_OK) != 0) {
            *why = "the header file '" + header + "' of this image file is missing";
            return false;
        }
        name = header;
    }
    if (!read_start(name.c_str(), bytes, (int)sizeof(bytes), &got, &compressed, &file_bytes)) {
        *why = std::string("cannot be opened (") + strerror(errno != 0 ? errno : EIO) + ")";
        return false;
    }
    bool swapped = false;
    int version = header_version(bytes, got, &swapped);
    if (version == 0) {
        int32_t size = got >= 4 ? int_at(bytes, false) : 0;
        bool analyze = got >= nifti1_header_bytes &&
                       (size == nifti1_header_bytes ||
                        int_at(bytes, true) == nifti1_header_bytes);
        if (analyze)
            *why = "it is an Analyze header without the NIfTI magic";
        else if (got < nifti1_header_bytes && (size == nifti1_header_bytes ||
                                               int_at(bytes, true) == nifti1_header_bytes ||
                                               size == nifti2_header_bytes ||
                                               int_at(bytes, true) == nifti2_header_bytes))
            *why = damaged("the header is cut short (" + std::to_string(got) + " bytes)");
        else
            *why = "not a NIfTI file: it does not start with a NIfTI header";
        return false;
    }
    if (version == 2 && got < nifti2_header_bytes) {
        *why = damaged("the header is cut short (" + std::to_string(got) + " bytes)");
        return false;
    }

    facts->version = version;
    nifti_storage &s = facts->storage;
    s.header_path = name;
    s.swapped = swapped;
    s.header_file_bytes = file_bytes;
    bool pair;
    if (version == 1) {
        nifti_1_header h;
        memcpy(&h, bytes, sizeof(h));
        if (swapped) nifti_swap_as_nifti1(&h);
        pair = memcmp(h.magic, "ni1", 4) == 0;
        facts_of_header(h, facts);
        facts->vox_offset = nifti1_offset(h.vox_offset);
    } else {
        nifti_2_header h;
        memcpy(&h, bytes, sizeof(h));
        if (swapped) nifti_swap_as_nifti2(&h);
        pair = memcmp(h.magic, "ni2", 3) == 0;
        facts_of_header(h, facts);
        facts->vox_offset = h.vox_offset;
    }
    s.image_path = name;
    s.compressed = compressed;
    s.image_file_bytes = file_bytes;
    if (pair) {
        s.image_path = pair_partner(name, true);
        unsigned char magic[2] = {0, 0};
        int fd = open(s.image_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || !file_size(s.image_path, &s.image_file_bytes)) {
            if (fd >= 0) close(fd);
            *why = "its image file '" + s.image_path + "' cannot be opened (" +
                   strerror(errno != 0 ? errno : EIO) + ")";
            return false;
        }
        s.compressed = pread(fd, magic, 2, 0) == 2 && magic[0] == 0x1f && magic[1] == 0x8b;
        close(fd);
    }
    return check_facts(facts, why);
}

int64_t nifti_voxel_count(const nifti_facts &facts) {
    int64_t n = 1;
    for (int i = 1; i <= facts.dim[0] && i < 8; ++i)
        n *= facts.dim[i];
    return n;
}

int64_t nifti_image_bytes(const nifti_facts &facts) {
    return nifti_voxel_count(facts) * nifti_datatype_bytes(facts.datatype);
}
