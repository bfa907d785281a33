#ifndef VORN_HDF_WRITE_DRIVER_H
#define VORN_HDF_WRITE_DRIVER_H

// The file driver of version 2 files opened for writing.
//
// HDF5 keeps the identifier of a file whose close failed (a flush onto a full
// disk) and closes it again when the process exits, on a record it has
// already torn down. This driver therefore never reports a failed write,
// truncation or close to HDF5: it reports the first one on the standard
// error stream, keeps its error, drops every later write of that file, and
// lets the library count on it. HDF5 then always lets go of the file, and the
// adaptor asks the driver whether the file really was written. Files it
// writes are plain HDF5 files; any reader opens them.

#include <hdf5.h>

// A new file access property list (the caller closes it) that opens files
// with this driver and closes them with the strong degree, so that closing
// the file also closes any object of it still open. Negative on failure.
hid_t m2_write_access_plist(void);

// TRUE when a write or truncation of the open file file_id has failed.
// FALSE for files of other drivers.
int m2_write_failed(hid_t file_id);

// Number of files of this driver whose writing failed, counted when they
// are closed (a failure of the close itself included).
unsigned long m2_failed_file_closes(void);

#endif
