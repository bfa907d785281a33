// Whole files written under a temporary name and renamed over the file they
// replace once they are complete.

#include "Prog_utils/file_replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <stdio_ext.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Prog_utils/file_open.h"
#include "Prog_utils/filename_internal.h"
#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"

namespace {

enum class target_kind { new_file, regular_file, in_place };

// Temporary names made by this process so far.
unsigned long n_temporary_names = 0;

bool starts_with(const char *text, const char *prefix) {
    return std::string(text).compare(0, std::string(prefix).size(), prefix) == 0;
}

bool special_name(const char *name) {
    return starts_with(name, "/dev/") || starts_with(name, "/proc/");
}

// What the name leads to, and the name of the file the rename replaces.
// A link leading into /dev or /proc (/dev/stdout, say) is no file to replace.
target_kind find_target(const char *expanded, std::string *target, struct stat *info) {
    *target = expanded;
    size_t length = target->size();
    if (length == 0 || (*target)[length - 1] == '/' || special_name(expanded))
        return target_kind::in_place;
    if (lstat(expanded, info) != 0)
        return errno == ENOENT ? target_kind::new_file : target_kind::in_place;
    if (S_ISREG(info->st_mode)) return target_kind::regular_file;
    if (!S_ISLNK(info->st_mode)) return target_kind::in_place;

    char link[PATH_MAX];
    ssize_t n = readlink(expanded, link, sizeof(link) - 1);
    if (n <= 0) return target_kind::in_place;
    link[n] = '\0';
    if (special_name(link) || stat(expanded, info) != 0 || !S_ISREG(info->st_mode))
        return target_kind::in_place;
    char *resolved = realpath(expanded, nullptr);
    if (resolved == nullptr) return target_kind::in_place;
    *target = resolved;
    free(resolved);
    return target_kind::regular_file;
}

// ".<name>.<pid>-<count>.tmp" in the target's folder: no other process
// makes the same name, and O_EXCL refuses one left over from before.
std::string temporary_name(const std::string &target) {
    size_t slash = target.rfind('/');
    std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    if (base.size() > 160) base.resize(160); // room in a name of 255 bytes
    return folder + "." + base + "." + std::to_string(getpid()) + "-" +
           std::to_string(++n_temporary_names) + ".tmp";
}

// Creates the empty temporary file; -1 with errno set on failure.
int create_temporary(const std::string &target, std::string *name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        *name = temporary_name(target);
        int fd = open(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

void report_open_failure(const char *name) {
    print_error("Error:  could not open file \"%s\".  ", name);
    print_system_error();
}

} // namespace

Status start_file_replacement(const char *expanded, replacement_file_struct *replacement) {
    replacement->filename = nullptr;
    replacement->temporary = nullptr;
    replacement->file = nullptr;
    std::string target;
    struct stat info;
    target_kind kind = find_target(expanded, &target, &info);
    if (kind == target_kind::in_place) {
        replacement->filename = create_string(target.c_str());
        return OK;
    }
    // A file that could not be opened for writing is not replaced either.
    if (kind == target_kind::regular_file && access(target.c_str(), W_OK) != 0) return ERROR;
    std::string name;
    int fd = create_temporary(target, &name);
    if (fd < 0) return ERROR;
    if (kind == target_kind::regular_file) {
        // The new file keeps the old one's owner where that is allowed, and
        // its permissions.
        if ((info.st_uid != geteuid() || info.st_gid != getegid()) &&
            fchown(fd, info.st_uid, info.st_gid) != 0) {
            // Another user's file becomes one of ours, as a copy would.
        }
        (void)fchmod(fd, info.st_mode & 07777);
    }
    close(fd);
    replacement->filename = create_string(target.c_str());
    replacement->temporary = create_string(name.c_str());
    return OK;
}

const char *replacement_write_name(const replacement_file_struct *replacement) {
    return replacement->temporary != nullptr ? replacement->temporary : replacement->filename;
}

Status finish_file_replacement(replacement_file_struct *replacement, Status status_of_write) {
    const char *temporary = replacement->temporary;
    if (temporary != nullptr) {
        if (status_of_write == OK && rename(temporary, replacement->filename) != 0) {
            print_error("Error renaming %s to %s.  ", temporary, replacement->filename);
            print_system_error();
            status_of_write = ERROR;
        }
        // A writer may have removed its failed output already.
        if (status_of_write != OK && unlink(temporary) != 0 && errno != ENOENT) {
            print_error("Error removing %s.  ", temporary);
            print_system_error();
        }
    }
    delete_string(replacement->temporary);
    delete_string(replacement->filename);
    replacement->temporary = nullptr;
    replacement->filename = nullptr;
    return status_of_write;
}

Status open_replacement_file(const char *filename, const char *default_suffix, File_formats format,
                             replacement_file_struct *replacement) {
    replacement->filename = nullptr;
    replacement->temporary = nullptr;
    replacement->file = nullptr;
    STRING expanded = expand_filename(filename == nullptr ? "" : filename);
    if (expanded == nullptr) return ERROR;
    if (default_suffix != nullptr && filename_has_no_extension(expanded))
        replace_string(&expanded, append_suffix(expanded, default_suffix));
    Status status = start_file_replacement(expanded, replacement);
    if (status != OK) report_open_failure(expanded);
    delete_string(expanded);
    if (status != OK) return status;

    replacement->file =
        fopen(replacement_write_name(replacement), format == BINARY_FORMAT ? "wb" : "w");
    if (replacement->file == nullptr) {
        report_open_failure(replacement->filename);
        return finish_file_replacement(replacement, ERROR);
    }
    // Single-threaded: no locking around every character written.
    (void)__fsetlocking(replacement->file, FSETLOCKING_BYCALLER);
    return OK;
}

Status close_replacement_file(replacement_file_struct *replacement, Status status_of_write) {
    FILE *file = replacement->file;
    replacement->file = nullptr;
    if (file == nullptr) return finish_file_replacement(replacement, ERROR);
    // A write the caller did not check still makes the file unusable.
    if (status_of_write == OK && ferror(file)) {
        print_error("Error writing %s.\n", replacement->filename);
        status_of_write = ERROR;
    }
    Status closed = close_file(file);
    return finish_file_replacement(replacement, status_of_write != OK ? status_of_write : closed);
}
