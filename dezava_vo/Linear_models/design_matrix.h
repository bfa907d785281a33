#ifndef DEZAVA_VO_DESIGN_MATRIX_H
#define DEZAVA_VO_DESIGN_MATRIX_H

// A first-level design: the columns, in this order and nothing else,
//   the trial types (sorted by name; with derivatives each followed by
//   "<type>_derivative"), the confounds' columns as given, the cosine
//   drifts "drift_1" ... "drift_K", sqrt(2/N) cos(pi k (n + 1/2) / N) for
//   k = 1 ... floor(2 N TR high_pass), and "intercept" (all 1),
// evaluated at the frame times t = n TR, n = 0 ... N - 1.
// A trial type's column is the sum over its events of
//   modulation * (H(t - onset) - H(t - onset - duration)),
// H the integral of the unit-area response (hrf_models.h): the boxcar of
// the event convolved exactly with the response. An event of duration 0 is
// an impulse of unit area: modulation * h(t - onset). The derivative column
// is the time derivative of the trial type's column.

#include <string>
#include <vector>

#include "Linear_models/design_tables.h"
#include "Linear_models/hrf_models.h"

struct design_options {
    hrf_kind hrf;
    bool derivatives;
    double high_pass; // Hz; 0 for no drifts
};

void set_default_design_options(design_options *options);

// The design of n_volumes volumes TR seconds apart. Empty when it is made,
// else why not, on one line: a trial type with no onset inside the run
// ([0, N TR)), confounds with another number of rows or a name already
// taken, more drifts than volumes.
std::string make_first_level_design(const std::vector<design_event> &events,
                                    const named_columns *confounds, int64_t n_volumes, double tr,
                                    const design_options &options, named_columns *design);

#endif
