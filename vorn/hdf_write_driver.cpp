// A POSIX file driver for version 2 files being written that never makes
// HDF5 fail a close (see hdf_write_driver.h).

#include "hdf_write_driver.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "vr_log.h"

namespace {

// One record per open file. Every callback casts the H5FD_t pointer that HDF5 passes back to this
// record, which holds because pub sits at offset zero. eoa is the end of the address space HDF5
// has allotted, and eof is the end of the data as the driver tracks it. device and inode identify
// the file for driver_cmp.
struct write_driver_file {
    H5FD_t pub; // filled in by HDF5; must come first
    int fd;
    haddr_t eoa;
    haddr_t eof;
    dev_t device;
    ino_t inode;
    int failed_errno; // 0 until a write, truncation or close fails
    // A pointer, because calloc builds the record without running constructors; it is allocated in
    // driver_open and deleted in driver_close.
    std::string *name;
};

// Offsets are off_t: the largest address is the largest positive one.
const haddr_t max_address = (static_cast<haddr_t>(1) << (8 * sizeof(off_t) - 1)) - 1;

// Process-wide count returned by m2_failed_file_closes; only driver_close raises it, and nothing
// here resets it.
unsigned long failed_closes = 0;

// True when [addr, addr + size) cannot be served: an undefined address, an address beyond off_t,
// or a range whose end overflows or passes limit. The subtraction test runs before addr + size, so
// the sum is only formed when it cannot overflow; addr = max_address with size 1 fails on that
// test.
bool beyond(haddr_t addr, size_t size, haddr_t limit) {
    return addr == HADDR_UNDEF || addr > max_address || size > max_address - addr ||
           addr + size > limit;
}

// Keeps the first failure and reports it once, with the system's reason.
void note_failure(write_driver_file *file, const char *what) {
    // Only the first failure is kept and logged, so failed_errno and the single message describe
    // that one.
    if (file->failed_errno != 0) return;
    // A failure that left errno at zero is recorded as EIO, so failed_errno still becomes nonzero.
    file->failed_errno = errno != 0 ? errno : EIO;
    std::string text = std::string(": Error ") + what + " file '" + *file->name + "'";
    // errno is set from the kept value just before logging, so the reason reported is the recorded
    // one even if building the text changed errno.
    errno = file->failed_errno;
    VR_log_sys_error1(text.c_str());
}

// Rejects an empty name, a zero address space and one that off_t cannot reach, then maps HDF5's
// access flags onto open flags, read-only unless RDWR is given.
H5FD_t *driver_open(const char *name, unsigned flags, hid_t, haddr_t maxaddr) {
    if (name == nullptr || name[0] == '\0' || maxaddr == 0 ||
        (maxaddr != HADDR_UNDEF && maxaddr > max_address))
        return nullptr;
    int o_flags = (flags & H5F_ACC_RDWR) ? O_RDWR : O_RDONLY;
    if (flags & H5F_ACC_TRUNC) o_flags |= O_TRUNC;
    if (flags & H5F_ACC_CREAT) o_flags |= O_CREAT;
    if (flags & H5F_ACC_EXCL) o_flags |= O_EXCL;
    int fd = open(name, o_flags | O_CLOEXEC, 0666);
    if (fd < 0) return nullptr;
    struct stat info;
    auto *file = static_cast<write_driver_file *>(calloc(1, sizeof(write_driver_file)));
    // Either failure frees what exists (free of null does nothing) and closes the descriptor, so
    // neither leaks.
    if (fstat(fd, &info) != 0 || file == nullptr) {
        free(file);
        close(fd);
        return nullptr;
    }
    // calloc zeroed the record, so failed_errno starts at 0; eof starts at the file's size on
    // disk.
    file->fd = fd;
    file->eoa = 0;
    file->eof = static_cast<haddr_t>(info.st_size);
    file->device = info.st_dev;
    file->inode = info.st_ino;
    file->name = new std::string(name);
    return &file->pub;
}

// Always reports success so that HDF5 lets go of the file. errno is cleared so note_failure sees
// only what close sets. A file with any recorded failure, earlier or from this close, is counted
// before its record is freed.
herr_t driver_close(H5FD_t *pub) {
    auto *file = reinterpret_cast<write_driver_file *>(pub);
    errno = 0;
    if (close(file->fd) != 0) note_failure(file, "closing");
    if (file->failed_errno != 0) ++failed_closes;
    delete file->name;
    free(file);
    return 0;
}

// Orders by device, then inode, so two opens of one file under different names compare equal.
int driver_cmp(const H5FD_t *pub1, const H5FD_t *pub2) {
    auto *a = reinterpret_cast<const write_driver_file *>(pub1);
    auto *b = reinterpret_cast<const write_driver_file *>(pub2);
    if (a->device != b->device) return a->device < b->device ? -1 : 1;
    if (a->inode != b->inode) return a->inode < b->inode ? -1 : 1;
    return 0;
}

// A null flags pointer is skipped; otherwise the same feature set is reported for every file.
herr_t driver_query(const H5FD_t *, unsigned long *flags) {
    if (flags != nullptr)
        *flags = H5FD_FEAT_AGGREGATE_METADATA | H5FD_FEAT_ACCUMULATE_METADATA |
                 H5FD_FEAT_DATA_SIEVE | H5FD_FEAT_AGGREGATE_SMALLDATA |
                 H5FD_FEAT_DEFAULT_VFD_COMPATIBLE;
    return 0;
}

haddr_t driver_get_eoa(const H5FD_t *pub, H5FD_mem_t) {
    return reinterpret_cast<const write_driver_file *>(pub)->eoa;
}

// Only the record changes; the file's length is settled later by driver_truncate.
herr_t driver_set_eoa(H5FD_t *pub, H5FD_mem_t, haddr_t addr) {
    if (addr > max_address) return -1;
    reinterpret_cast<write_driver_file *>(pub)->eoa = addr;
    return 0;
}

haddr_t driver_get_eof(const H5FD_t *pub, H5FD_mem_t) {
    return reinterpret_cast<const write_driver_file *>(pub)->eof;
}

// The handle is the driver's own record: m2_write_failed reads it.
herr_t driver_get_handle(H5FD_t *pub, hid_t, void **file_handle) {
    // Gives out the record itself rather than the descriptor, which is what lets m2_write_failed
    // read failed_errno.
    if (file_handle == nullptr) return -1;
    *file_handle = pub;
    return 0;
}

// pread may return fewer bytes than asked, so it loops and retries on EINTR. With a real file end
// at 100, a read of 50 bytes at 80 gets 20 bytes, then a return of 0, and the last 30 become
// zeros.
herr_t driver_read(H5FD_t *pub, H5FD_mem_t, hid_t, haddr_t addr, size_t size, void *buffer) {
    auto *file = reinterpret_cast<write_driver_file *>(pub);
    if (beyond(addr, size, file->eoa)) return -1;
    auto *bytes = static_cast<unsigned char *>(buffer);
    while (size > 0) {
        ssize_t n = pread(file->fd, bytes, size, static_cast<off_t>(addr));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) { // past the end of the file: zeros, as a sparse file reads
            memset(bytes, 0, size);
            break;
        }
        bytes += n;
        addr += static_cast<haddr_t>(n);
        size -= static_cast<size_t>(n);
    }
    return 0;
}

// Succeeds whenever the range lies within eoa. A failed pwrite is noted and the loop stops, and
// later calls skip the loop because failed_errno is set. A pwrite of 0 bytes is treated as a full
// disk (ENOSPC). eof still grows: with eof 100, a write of 10 at 200 makes it 210.
herr_t driver_write(H5FD_t *pub, H5FD_mem_t, hid_t, haddr_t addr, size_t size, const void *buffer) {
    auto *file = reinterpret_cast<write_driver_file *>(pub);
    if (beyond(addr, size, file->eoa)) return -1;
    haddr_t end = addr + size;
    const auto *bytes = static_cast<const unsigned char *>(buffer);
    while (size > 0 && file->failed_errno == 0) {
        ssize_t n = pwrite(file->fd, bytes, size, static_cast<off_t>(addr));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = ENOSPC;
            note_failure(file, "writing");
            break;
        }
        bytes += n;
        addr += static_cast<haddr_t>(n);
        size -= static_cast<size_t>(n);
    }
    // The library goes on as if the bytes were there; the file is lost
    // anyway once a write has failed.
    if (end > file->eof) file->eof = end;
    return 0;
}

// Nothing to do when eoa equals eof. After an earlier failure ftruncate is skipped, but eof still
// becomes eoa so later calls see the two agree; a failed truncation is only noted.
herr_t driver_truncate(H5FD_t *pub, hid_t, hbool_t) {
    auto *file = reinterpret_cast<write_driver_file *>(pub);
    if (file->eoa == file->eof) return 0;
    if (file->failed_errno == 0 && ftruncate(file->fd, static_cast<off_t>(file->eoa)) != 0)
        note_failure(file, "truncating");
    file->eof = file->eoa;
    return 0;
}

// Zeroing leaves every callback not set here null; the strong close degree matches the property
// list built below.
H5FD_class_t make_driver_class() {
    H5FD_class_t cls;
    memset(&cls, 0, sizeof(cls));
    cls.name = "vorn_write";
    cls.maxaddr = max_address;
    cls.fc_degree = H5F_CLOSE_STRONG;
    cls.open = driver_open;
    cls.close = driver_close;
    cls.cmp = driver_cmp;
    cls.query = driver_query;
    cls.get_eoa = driver_get_eoa;
    cls.set_eoa = driver_set_eoa;
    cls.get_eof = driver_get_eof;
    cls.get_handle = driver_get_handle;
    cls.read = driver_read;
    cls.write = driver_write;
    cls.truncate = driver_truncate;
    const H5FD_mem_t map[H5FD_MEM_NTYPES] = H5FD_FLMAP_DICHOTOMY;
    memcpy(cls.fl_map, map, sizeof(map));
    return cls;
}

// The driver's identifier; registered again after the library was closed.
hid_t driver_id() {
    // The class is built on the first call only.
    static const H5FD_class_t cls = make_driver_class();
    static hid_t id = H5I_INVALID_HID;
    // A stored id that is no longer a valid driver identifier is registered again. A failed
    // registration leaves id negative, so the next call tries again.
    if (id >= 0 && H5Iis_valid(id) > 0 && H5Iget_type(id) == H5I_VFL) return id;
    id = H5FDregister(&cls);
    return id;
}

} // namespace

// Any failure after H5Pcreate closes the new list before returning, so no identifier leaks to the
// caller.
hid_t m2_write_access_plist(void) {
    hid_t id = driver_id();
    if (id < 0) return -1;
    hid_t fapl = H5Pcreate(H5P_FILE_ACCESS);
    if (fapl < 0) return -1;
    if (H5Pset_driver(fapl, id, nullptr) < 0 || H5Pset_fclose_degree(fapl, H5F_CLOSE_STRONG) < 0) {
        H5Pclose(fapl);
        return -1;
    }
    return fapl;
}

// The handle is read as this driver's record only when the file's driver is this driver's current
// id; any failed query gives FALSE. The access list is closed as soon as its driver has been read.
int m2_write_failed(hid_t file_id) {
    hid_t fapl = H5Fget_access_plist(file_id);
    if (fapl < 0) return FALSE;
    hid_t driver = H5Pget_driver(fapl);
    H5Pclose(fapl);
    void *handle = nullptr;
    if (driver < 0 || driver != driver_id() ||
        H5Fget_vfd_handle(file_id, H5P_DEFAULT, &handle) < 0 || handle == nullptr)
        return FALSE;
    return static_cast<write_driver_file *>(handle)->failed_errno != 0 ? TRUE : FALSE;
}

unsigned long m2_failed_file_closes(void) {
    return failed_closes;
}
