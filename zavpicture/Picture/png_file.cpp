/*
 * Writes an encoded PNG to standard output for "-", in place to an existing non-regular file, or
 * else to a temporary file beside the path that is synced and renamed over it. Each route goes
 * through write_and_close, whose PngSink keeps the earliest error message for write_png_file to
 * put in *why.
 */
#include "Picture/png_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace {

// Where a write failed.
struct PngSink {
    FILE *file;
    char error[200];
};

// Only the first message is kept, so a later close failure cannot hide the cause.
void record_error(PngSink *sink, const char *message) {
    if (sink->error[0] == '\0') snprintf(sink->error, sizeof(sink->error), "%s", message);
}

// Writes the whole image to an open stream and closes it; false with
// sink->error set when any byte failed to go out.
bool write_and_close(FILE *file, const RgbImage &image, PngColours colours, bool sync,
                     PngSink *sink) {
    sink->file = file;
    sink->error[0] = '\0';
    std::string bytes = encode_png(image, colours);
    bool written = !bytes.empty();
    if (!written) record_error(sink, "cannot compress the picture");
    if (written && fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
        record_error(sink, strerror(errno));
        written = false;
    }
    // Synced only for the temporary file, so its bytes are on disk before the rename makes it the
    // path.
    if (written && (fflush(file) != 0 || (sync && fsync(fileno(file)) != 0))) {
        record_error(sink, strerror(errno));
        written = false;
    }
    // The stream is closed on every route; a close error counts only when nothing failed before.
    if (fclose(file) != 0 && written) {
        record_error(sink, strerror(errno));
        written = false;
    }
    return written;
}

// The permissions a newly created file gets: read and write for all, less
// the process's mask.
mode_t new_file_mode(void) {
    // umask can only be read by setting it, so the old mask is put back at once.
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool write_png_file(const char *path, const RgbImage &image, PngColours colours, std::string *why) {
    PngSink sink;
    sink.error[0] = '\0';
    if (strcmp(path, "-") == 0) {
        // fclose closes this duplicate, which leaves standard output open.
        int fd = dup(STDOUT_FILENO);
        FILE *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (file == nullptr || !write_and_close(file, image, colours, false, &sink)) {
            *why = std::string("cannot write standard output: ") +
                   (file == nullptr ? strerror(errno) : sink.error);
            if (file == nullptr && fd >= 0) close(fd);
            return false;
        }
        return true;
    }
    struct stat info;
    // An existing non-regular path, such as a device or pipe, is written in place; renaming over
    // it would replace the entry instead.
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        FILE *file = fopen(path, "wb");
        if (file == nullptr || !write_and_close(file, image, colours, false, &sink)) {
            *why = std::string("cannot write ") + path + ": " +
                   (file == nullptr ? strerror(errno) : sink.error);
            return false;
        }
        return true;
    }

    // mkstemp fills in the six X's to create a new file with a unique name.
    std::string temporary = std::string(path) + ".XXXXXX";
    int fd = mkstemp(&temporary[0]);
    FILE *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
    if (file == nullptr) {
        *why = std::string("cannot write ") + path + ": " + strerror(errno);
        if (fd >= 0) {
            close(fd);
            unlink(temporary.c_str());
        }
        return false;
    }
    bool written;
    // mkstemp's file is owner-only; this gives it the mode a plain create would.
    if (fchmod(fd, new_file_mode()) != 0) {
        record_error(&sink, strerror(errno));
        fclose(file);
        written = false;
    } else {
        written = write_and_close(file, image, colours, true, &sink);
    }
    if (written && rename(temporary.c_str(), path) != 0) {
        record_error(&sink, strerror(errno));
        written = false;
    }
    // Any failure removes the temporary file, leaving the path as it was.
    if (!written) {
        unlink(temporary.c_str());
        *why = std::string("cannot write ") + path + ": " + sink.error;
    }
    return written;
}
