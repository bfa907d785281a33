// The per-object reader on an in-memory stream: every object of the input
// is read with its kind's io_ function, written back in both encodings, and
// freed. No file is opened and no program started: a model's record is
// read (its filename) but its sub-file is not, which is the whole-file
// harness's business. Reading must end in OK or ERROR, never in a crash, a
// hang, a leak or an allocation the input cannot back.

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <zavpl.h>

namespace {

void discard_message(const char *) {}

Status read_record(FILE *file, File_formats format, object_struct *object) {
    switch (object->object_type) {
    case LINES:
        return io_lines(file, READ_FILE, format, get_lines_ptr(object));
    case MARKER:
        return io_marker(file, READ_FILE, format, get_marker_ptr(object));
    case MODEL:
        return io_model(file, READ_FILE, format, get_model_ptr(object));
    case PIXELS:
        return io_pixels(file, READ_FILE, format, get_pixels_ptr(object));
    case POLYGONS:
        return io_polygons(file, READ_FILE, format, get_polygons_ptr(object));
    case QUADMESH:
        return io_quadmesh(file, READ_FILE, format, get_quadmesh_ptr(object));
    case TEXT:
        return io_text(file, READ_FILE, format, get_text_ptr(object));
    default:
        return ERROR;
    }
}

// What was read must be writable again, in either encoding.
void write_back(object_struct *object) {
    char *buffer = nullptr;
    size_t size = 0;
    FILE *out = open_memstream(&buffer, &size);
    if (out == nullptr) return;
    (void)output_object(out, ASCII_FORMAT, object);
    (void)output_object(out, BINARY_FORMAT, object);
    fclose(out);
    free(buffer);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    static bool quiet = [] {
        set_print_error_function(discard_message);
        set_print_function(discard_message);
        return true;
    }();
    (void)quiet;
    if (size == 0) return 0;

    FILE *file = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (file == nullptr) return 0;
    for (;;) {
        Object_types type;
        File_formats format;
        BOOLEAN eof = FALSE;
        if (input_object_type(file, &type, &format, &eof) != OK || eof) break;
        object_struct *object = create_object(type);
        if (object == nullptr) break;
        Status status = read_record(file, format, object);
        if (status == OK) write_back(object);
        delete_object(object);
        if (status != OK) break;
    }
    fclose(file);
    return 0;
}
