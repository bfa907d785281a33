#ifndef DEZAVA_VO_DICOM_SERIES_H
#define DEZAVA_VO_DICOM_SERIES_H

// DICOM series as volumes: the third file back end, beside VORN and NIfTI.
// Files and folders are searched for DICOM files (a DICOMDIR is followed),
// their headers read, the images grouped into series (split where a series
// mixes echoes, orientations, image types or sizes) and each series
// assembled in one place: slices sorted along the slice normal, the step
// from the positions, world coordinates in RAS as NIfTI files mean them.
// A series is then decoded into an ordinary Volume and handed to the same
// volume writers every program uses, with a JSON sidecar of its fields.
//
// Notes (a file skipped) go through print, refusals through print_error,
// one line each. GDCM parses and decodes; it stays inside the .cpp files.

#include <string>
#include <vector>

#include "Prog_utils/basic.h"
#include "Volumes/volume.h"

// What one image (one file, or one frame of a multi-frame object) says of
// itself. Numbers a file does not hold are NaN (reals) or -1 (counts).
struct dicom_image {
    std::string path;
    int frame = 0; // frame index inside its file
    std::string series_uid, sop_class_uid, transfer_syntax;
    int series_number = -1;
    std::string series_description, protocol_name, modality, manufacturer, model;
    std::string image_type; // values joined by '\'
    std::string acquisition_time; // "hhmmss.ffffff" as stored
    double acquisition_seconds;   // the same, seconds since midnight (NaN: none)
    double field_strength, echo_time, repetition_time, flip_angle, slice_thickness;
    double gantry_tilt;
    int echo_number = -1, temporal_position = -1, acquisition_number = -1, instance_number = -1;
    std::string phase_encoding; // "ROW" or "COL"
    int rows = 0, columns = 0, samples = 1, bits_allocated = 0, bits_stored = 0;
    int pixel_representation = 0, n_frames = 1, high_bit = -1, planar_configuration = 0;
    std::string photometric; // PhotometricInterpretation
    bool float_pixels = false;
    bool has_position = false, has_orientation = false;
    double position[3] = {0, 0, 0};                   // LPS, mm
    double orientation[6] = {1, 0, 0, 0, 1, 0};      // row then column cosines, LPS
    double spacing[2] = {1, 1};                      // between rows, between columns
    double slope = 1.0, intercept = 0.0;
    std::vector<double> frame_times; // enhanced objects' per-frame acquisition times
};

// One series as it will be written: its images sorted (time slowest, then
// along the slice normal), its grid and world affine, or why it is refused.
struct dicom_series {
    int number = -1;
    std::string description;
    std::string name;  // the output files' base name, safe for file systems
    std::string label; // "series 5 (T1 MPRAGE)", for messages
    std::vector<dicom_image> images;
    int columns = 0, rows = 0, n_slices = 0, n_times = 1;
    double affine[3][4]; // voxel (column, row, slice) to RAS world, mm
    double slice_step = 0.0;
    double tilt_degrees = 0.0; // gantry tilt seen in the positions (0: none)
    double repetition_seconds = 0.0;
    std::vector<double> slice_timing; // seconds, in the volume's slice order
    std::string refusal;              // empty: may be written
    size_t n_files = 0;
};

// Every DICOM image file found under the inputs (files, folders searched
// recursively, DICOMDIRs followed), each once. Files that are not DICOM and
// objects that are not images are skipped with a note each; damaged files
// are told in one line each and counted in *n_damaged.
std::vector<dicom_image> find_dicom_images(const std::vector<std::string> &inputs, int n_threads,
                                           int *n_damaged);

// The images grouped into series and assembled (sorted, geometry, timing,
// names), in series-number order; refused series carry their reason.
std::vector<dicom_series> group_dicom_series(std::vector<dicom_image> images);

// The series' voxels as a volume (time, z, y, x; stored integers with the
// series' one scaling, else real values as floats). Null, with *why set,
// when a file cannot be decoded. The caller deletes the volume.
Volume dicom_series_volume(const dicom_series &series, int n_threads, std::string *why);

// The BIDS sidecar of a series, as JSON text.
std::string dicom_series_sidecar(const dicom_series &series);

// "<name>.<format>" and "<name>.json" written into out_dir (format "nii.gz",
// "nii" or "vrn"), each complete or not at all. Existing files are refused
// unless overwrite. OK, or ERROR with *why.
Status write_dicom_series(const dicom_series &series, const std::string &out_dir,
                          const std::string &format, bool overwrite, int n_threads,
                          std::string *why);

// The version text the sidecar's ConversionSoftwareVersion carries.
const char *dicom_conversion_version(void);

#endif
