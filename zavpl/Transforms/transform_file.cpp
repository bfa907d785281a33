// Linear transforms in transform files.

#include "Transforms/transform_file.h"

#include "Transforms/transform_io.h"

// Shared by the writer and the reader, so both use the same default suffix.
#define TRANSFORM_FILE_SUFFIX "xfm"

Status write_transform_file(const char *filename, const char *comments, Transform *transform) {
    // Wrapping a singular matrix would quietly write the identity instead.
    Transform inverse;
    // inverse is never used: the call only tests invertibility. The check comes before any file is
    // opened, so a refused matrix leaves the disk unchanged.
    if (transform == nullptr || !compute_transform_inverse(transform, &inverse)) {
        print_error("Cannot write transform file %s: the transform is singular.\n",
                    filename != nullptr ? filename : "");
        return ERROR;
    }

    General_transform linear;
    create_linear_transform(&linear, transform);
    if (linear.linear_transform == nullptr) return ERROR; // reported by the allocator

    // A failed write, the close's included, leaves an older file of the
    // name as it was.
    replacement_file_struct out;
    Status status = open_replacement_file(filename, TRANSFORM_FILE_SUFFIX, ASCII_FORMAT, &out);
    if (status == OK) {
        status = output_transform(out.file, filename, nullptr, comments, &linear);
        // The write status is handed to the close, which keeps the new file only when that status
        // and the close itself are OK.
        status = close_replacement_file(&out, status);
    }
    // The record is deleted on every path after it was made, whether the write succeeded or not.
    delete_general_transform(&linear);
    return status;
}

Status read_transform_file(const char *filename, Transform *transform) {
    FILE *file;
    // Opens filename as given, or with the suffix when that does not exist.
    Status status = open_file_with_default_suffix(filename, TRANSFORM_FILE_SUFFIX, READ_FILE,
                                                  ASCII_FORMAT, &file);
    if (status != OK) return status;

    General_transform read;
    status = input_transform(file, filename, &read);
    (void)close_file(file);
    if (status != OK) return ERROR;

    if (get_transform_type(&read) != LINEAR) {
        // A well-formed file holding another kind is reported through print, not print_error.
        print("File %s does not contain a linear transform.\n",
              filename != nullptr ? filename : "");
        delete_general_transform(&read);
        return ERROR;
    }
    *transform = *get_linear_transform_ptr(&read);
    delete_general_transform(&read);
    return OK;
}
