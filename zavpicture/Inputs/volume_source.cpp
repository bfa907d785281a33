#include "Inputs/volume_source.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

#include <zlib.h>

#include <dezava_vo.h>

namespace {

// Enough to see an HDF5 signature behind a user block of up to 2048 bytes.
constexpr int HEAD_BYTES = 2056;

bool is_volume_head(const unsigned char *head, int n) {
    // netCDF-3 classic, 64-bit offset and 64-bit data files.
    if (n >= 4 && memcmp(head, "CDF", 3) == 0 && (head[3] == 1 || head[3] == 2 || head[3] == 5))
        return true;
    static const unsigned char hdf5[8] = {0x89, 'H', 'D', 'F', '\r', '\n', 0x1a, '\n'};
    for (int offset : {0, 512, 1024, 2048})
        if (n >= offset + 8 && memcmp(head + offset, hdf5, 8) == 0) return true;
    return false;
}

// The first bytes as stored (raw) and as gzip gives them back (inflated;
// the same bytes for a file gzip did not make).
int read_head(const char *path, unsigned char *head, bool inflate) {
    if (!inflate) {
        FILE *file = fopen(path, "rb");
        if (file == nullptr) return 0;
        int n = (int)fread(head, 1, HEAD_BYTES, file);
        fclose(file);
        return n;
    }
    gzFile file = gzopen(path, "rb");
    if (file == nullptr) return 0;
    int n = gzread(file, head, HEAD_BYTES);
    gzclose(file);
    return n < 0 ? 0 : n;
}

bool is_regular_file(const char *path) {
    struct stat info;
    return stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

VolumeFileKind volume_file_kind(const char *path) {
    // Only regular files are looked into: their readers report the rest.
    if (!is_regular_file(path)) return VolumeFileKind::OTHER;
    unsigned char head[HEAD_BYTES];
    int n = read_head(path, head, false);
    if (is_volume_head(head, n)) return VolumeFileKind::VOLUME;
    // NIfTI files, compressed or not, the volume input reads as they are.
    if (is_nifti_volume_file(path)) return VolumeFileKind::VOLUME;
    if (n < 2 || head[0] != 0x1f || head[1] != 0x8b) return VolumeFileKind::OTHER;
    n = read_head(path, head, true);
    return is_volume_head(head, n) ? VolumeFileKind::GZIPPED_VOLUME : VolumeFileKind::OTHER;
}

VolumeSource::~VolumeSource() {
    if (!temporary_.empty()) unlink(temporary_.c_str());
}

bool VolumeSource::open(const std::string &path, std::string *why) {
    if (volume_file_kind(path.c_str()) != VolumeFileKind::GZIPPED_VOLUME) {
        readable_ = path;
        return true;
    }
    const char *folder = getenv("TMPDIR");
    std::string name =
        std::string(folder != nullptr && folder[0] != '\0' ? folder : "/tmp") + "/picture-XXXXXX";
    int fd = mkstemp(&name[0]);
    if (fd < 0) {
        *why = "cannot make a temporary file for " + path + ": " + strerror(errno);
        return false;
    }
    temporary_ = name;
    gzFile in = gzopen(path.c_str(), "rb");
    bool ok = in != nullptr;
    char buffer[1 << 16];
    int n = 0;
    while (ok && (n = gzread(in, buffer, sizeof(buffer))) > 0)
        ok = write(fd, buffer, (size_t)n) == n;
    if (n < 0) ok = false;
    if (in != nullptr) gzclose(in);
    if (close(fd) != 0) ok = false;
    if (!ok) {
        *why = "cannot decompress " + path;
        return false;
    }
    readable_ = temporary_;
    return true;
}
