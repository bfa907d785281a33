#ifndef DEZAVA_VO_VORN_INPUT_INTERNAL_H
#define DEZAVA_VO_VORN_INPUT_INTERNAL_H

// Pieces shared by the sources of volume file input.

#include <array>
#include <string>
#include <vector>

#include <netcdf.h>

#include "Volume_files/vorn_input.h"

// netCDF's process-wide error options for a scope.
class vorn_ncopts_scope {
  public:
    explicit vorn_ncopts_scope(int options) : saved_(ncopts) { ncopts = options; }
    ~vorn_ncopts_scope() { ncopts = saved_; }
    vorn_ncopts_scope(const vorn_ncopts_scope &) = delete;
    vorn_ncopts_scope &operator=(const vorn_ncopts_scope &) = delete;

  private:
    int saved_;
};

// The geometry of every used file dimension, read from the dimension
// variables; the defaults where they say nothing.
struct vorn_file_geometry {
    std::vector<Real> steps;
    std::vector<Real> starts;
    std::vector<std::array<Real, N_DIMENSIONS>> cosines;
    std::vector<std::vector<Real>> irregular_starts; // empty: regular
    std::vector<std::vector<Real>> irregular_widths;
    bool space_type_agreed = true; // no two non-empty values differ
    std::string space_type;        // the last non-empty value
};

void read_vorn_file_geometry(Vorn_file file, vorn_file_geometry *geometry);

// Moves the volume's voxel-to-world mapping to the sub-volume at the current
// indices of the file's dimensions outside the volume.
void move_to_current_volume(Vorn_file file);

// Frees everything the record holds and the record; the file is not closed.
void free_vorn_input_record(Vorn_file file);

#endif
