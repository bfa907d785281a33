#ifndef DEZAVA_VO_VORN_OUTPUT_INTERNAL_H
#define DEZAVA_VO_VORN_OUTPUT_INTERNAL_H

// Pieces shared by the volume output sources.

#include <netcdf.h>

#include "Volume_files/vorn_file.h"
#include "Volume_files/vorn_output_options.h"

// netCDF's process-wide reporting options for a scope. Output never sets the
// "end the process" bit: a full disk is reported and returned, not fatal.
class vorn_output_ncopts {
  public:
    explicit vorn_output_ncopts(int options) : saved_(ncopts) { ncopts = options & ~NC_FATAL; }
    ~vorn_output_ncopts() { ncopts = saved_; }
    vorn_output_ncopts(const vorn_output_ncopts &) = delete;
    vorn_output_ncopts &operator=(const vorn_output_ncopts &) = delete;

  private:
    int saved_;
};

// Report failures and carry on / report nothing.
#define VORN_OUTPUT_VERBOSE NC_VERBOSE
#define VORN_OUTPUT_QUIET 0

// Number of leading file dimensions that carry slice ranges: all but the
// last two, or the last three when the last is a vector dimension; never
// below 0.
int vorn_output_n_range_dimensions(Vorn_file file);

// Writes the values of the dimension variables: 0.0 into each scalar one,
// the sample positions (and widths) of an irregular time dimension. FALSE
// when a write fails.
BOOLEAN write_vorn_output_dimension_variables(Vorn_file file);

// Closes the file of a failed output, removes it and frees the record.
void discard_vorn_output(Vorn_file file);

// Frees the conversion variable (when one exists), the names and the record;
// a file not yet renamed over its name by close_vorn_output is removed.
void free_vorn_output_record(Vorn_file file);

// Removes the name of a file being written, which stays usable while open:
// nothing is left of a scratch file once it is closed.
void unlink_vorn_output(Vorn_file file);

// For an output file written as NIfTI, puts the names (and their sizes) of
// the output's dimensions in the order a NIfTI file stores them, whatever
// order the options ask for; nothing for other files.
void order_output_dimensions_for_file(const char *filename, int n, STRING names[], int sizes[]);

#endif
