#include "ivsnap_png.h"

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

#include <png.h>

namespace {

// What the PNG library's callbacks need; plain data, since an error returns
// to the writer by longjmp.
struct PngSink {
    FILE *file;
    char error[200];
};

void record_error(PngSink *sink, const char *message) {
    if (sink->error[0] == '\0') snprintf(sink->error, sizeof(sink->error), "%s", message);
}

void on_png_error(png_structp png, png_const_charp message) {
    record_error(static_cast<PngSink *>(png_get_error_ptr(png)), message);
    png_longjmp(png, 1);
}

void on_png_warning(png_structp, png_const_charp) {}

void write_bytes(png_structp png, png_bytep data, size_t length) {
    PngSink *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    if (fwrite(data, 1, length, sink->file) != length) {
        record_error(sink, strerror(errno));
        png_error(png, "write failed");
    }
}

void flush_bytes(png_structp png) {
    PngSink *sink = static_cast<PngSink *>(png_get_io_ptr(png));
    if (fflush(sink->file) != 0) {
        record_error(sink, strerror(errno));
        png_error(png, "write failed");
    }
}

// Encodes image into sink->file; only plain data lives in this frame, which
// the PNG library may leave by longjmp.
bool encode_png(PngSink *sink, const RgbImage &image, png_bytep *rows) {
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, sink, on_png_error, on_png_warning);
    if (png == nullptr) {
        record_error(sink, "cannot start the PNG writer");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        record_error(sink, "cannot start the PNG writer");
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, sink, write_bytes, flush_bytes);
    // Pictures of flat regions and smooth shading: one cheap filter and the
    // fastest compression take a fraction of the default's time, for about
    // half as many bytes again.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, (png_uint_32)image.width, (png_uint_32)image.height, 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Writes the whole image to an open stream and closes it; false with
// sink->error set when any byte failed to go out.
bool write_and_close(FILE *file, const RgbImage &image, bool sync, PngSink *sink) {
    sink->file = file;
    sink->error[0] = '\0';
    size_t row_bytes = (size_t)image.width * 3;
    std::vector<png_bytep> rows((size_t)image.height);
    for (int row = 0; row < image.height; ++row)
        rows[row] = const_cast<png_bytep>(&image.pixels[row_bytes * row]);

    bool written = encode_png(sink, image, rows.data());
    if (written && (fflush(file) != 0 || (sync && fsync(fileno(file)) != 0))) {
        record_error(sink, strerror(errno));
        written = false;
    }
    if (fclose(file) != 0 && written) {
        record_error(sink, strerror(errno));
        written = false;
    }
    return written;
}

// The permissions a newly created file gets: read and write for all, less
// the process's mask.
mode_t new_file_mode(void) {
    mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool write_png_file(const char *path, const RgbImage &image, std::string *why) {
    PngSink sink;
    sink.error[0] = '\0';
    if (strcmp(path, "-") == 0) {
        int fd = dup(STDOUT_FILENO);
        FILE *file = fd >= 0 ? fdopen(fd, "wb") : nullptr;
        if (file == nullptr || !write_and_close(file, image, false, &sink)) {
            *why = std::string("cannot write standard output: ") +
                   (file == nullptr ? strerror(errno) : sink.error);
            if (file == nullptr && fd >= 0) close(fd);
            return false;
        }
        return true;
    }
    struct stat info;
    if (stat(path, &info) == 0 && !S_ISREG(info.st_mode)) {
        FILE *file = fopen(path, "wb");
        if (file == nullptr || !write_and_close(file, image, false, &sink)) {
            *why = std::string("cannot write ") + path + ": " +
                   (file == nullptr ? strerror(errno) : sink.error);
            return false;
        }
        return true;
    }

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
    if (fchmod(fd, new_file_mode()) != 0) {
        record_error(&sink, strerror(errno));
        fclose(file);
        written = false;
    } else {
        written = write_and_close(file, image, true, &sink);
    }
    if (written && rename(temporary.c_str(), path) != 0) {
        record_error(&sink, strerror(errno));
        written = false;
    }
    if (!written) {
        unlink(temporary.c_str());
        *why = std::string("cannot write ") + path + ": " + sink.error;
    }
    return written;
}
