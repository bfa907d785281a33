#ifndef DEZAVA_VO_FILE_REPLACE_H
#define DEZAVA_VO_FILE_REPLACE_H

// Whole files written without losing the file they replace. The new file is
// written under a temporary name in the same folder and renamed over the
// name only once everything, its close included, has succeeded; after a
// failure the temporary file is removed and an older file of the name is
// left exactly as it was. A name that is not a regular file (a pipe, a
// terminal, /dev/stdout) is written in place, as before.
//
//   replacement_file_struct out;
//   if (open_replacement_file(name, "obj", BINARY_FORMAT, &out) != OK) return ERROR;
//   Status status = write_everything(out.file);
//   return close_replacement_file(&out, status);

#include <cstdio>

#include "Prog_utils/basic.h"

struct replacement_file_struct {
    STRING filename;  // the expanded name that receives the file
    STRING temporary; // the name written under until the rename; null in place
    FILE *file;       // the stream of open_replacement_file, else null
};

// Chooses where the file named by the expanded name is written. A regular
// file, or a name that does not exist, gets a new empty temporary file beside
// it (beside the file a symbolic link leads to, which the rename then
// replaces), with the old file's permissions; a name unique to this process
// and this call. Anything else is written in place. ERROR, with errno set and
// nothing written, when the old file may not be written or the temporary
// file cannot be made.
Status start_file_replacement(const char *expanded, replacement_file_struct *replacement);

// The name to write to: the temporary file, or the file itself in place.
const char *replacement_write_name(const replacement_file_struct *replacement);

// Ends a replacement and frees its names. With status_of_write OK the
// temporary file is renamed over the name; otherwise it is removed (quietly
// when the writer already removed it). Written in place, the file is left as
// the writer left it. Returns status_of_write, or ERROR after "Error renaming
// %s to %s.  " and the system message when the rename fails.
Status finish_file_replacement(replacement_file_struct *replacement, Status status_of_write);

// Opens a whole file for writing: the name expanded and, when it has no
// extension, given "." and default_suffix (as open_file_with_default_suffix
// does for WRITE_FILE), then start_file_replacement and a stream on the name
// to write to ("w", or "wb" for BINARY_FORMAT). A failure writes "Error:
// could not open file \"%s\".  " and the system message, and returns ERROR.
Status open_replacement_file(const char *filename, const char *default_suffix, File_formats format,
                             replacement_file_struct *replacement);

// Closes the stream (a failed close, where a held-back write fails, counts
// as a failed write: "Error closing file.  " and the system message) and
// finishes the replacement with the result.
Status close_replacement_file(replacement_file_struct *replacement, Status status_of_write);

#endif
