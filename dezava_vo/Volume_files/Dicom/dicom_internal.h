#ifndef DEZAVA_VO_DICOM_INTERNAL_H
#define DEZAVA_VO_DICOM_INTERNAL_H

// What the DICOM back end's files share among themselves.

#include <string>
#include <vector>

#include "Volume_files/Dicom/dicom_series.h"

// What reading one file's header found.
enum dicom_file_kind {
    DICOM_IMAGES,      // one image per frame, in *images
    DICOM_NOT_DICOM,   // not a DICOM file at all
    DICOM_NOT_IMAGE,   // a DICOM object without pixels; *why names its kind
    DICOM_DAMAGED,     // *why says how
    DICOM_DIRECTORY    // a DICOMDIR; *referenced holds the files it names
};

// Silences GDCM's own warnings and errors (what they say reaches the user
// as our messages); safe to call from several threads.
void silence_gdcm(void);

// Whether the bytes of a sequence stored as bytes (UN) hold items whose
// lengths all fit, read as implicit little endian.
bool dicom_sequence_bytes_plausible(const char *bytes, size_t size);

// Cheap checks of a file's bytes before GDCM sees them: TRUE when it is
// worth handing to GDCM, else *why says why it is not DICOM or is damaged
// (*damaged tells which). *has_pixels: whether the data set holds pixel
// data (TRUE when the bytes are deflated and cannot be looked at here).
bool dicom_bytes_plausible(const std::string &path, bool *damaged, std::string *why,
                           bool *has_pixels);

// Reads one file's header (not its pixels).
dicom_file_kind read_dicom_header(const std::string &path, std::vector<dicom_image> *images,
                                  std::vector<std::string> *referenced, std::string *why);

// "hhmmss.ffffff" to seconds since midnight; NaN when it is not a time.
double dicom_time_seconds(const std::string &text);

// A text as a part of a file name: letters, digits, '-' and '.' kept, runs
// of anything else one '_', no leading '.' or '_', at most 64 bytes.
std::string dicom_safe_name(const std::string &text);

// One file's pixels decoded by GDCM: every frame, one after another, each
// rows × columns × samples values of bytes_per_value bytes, interleaved
// samples. FALSE with *why when GDCM cannot decode it or the decoded size
// is not what the header promised.
bool decode_dicom_file(const dicom_image &header, std::vector<char> *pixels,
                       size_t bytes_per_value, std::string *why);

// Sorts a group's images (time slowest, then along the slice normal) and
// sets its grid, world affine, tilt, repetition time and slice timing, or
// its refusal.
void assemble_dicom_series(dicom_series *series);

#endif
