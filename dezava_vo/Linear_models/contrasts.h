#ifndef DEZAVA_VO_CONTRASTS_H
#define DEZAVA_VO_CONTRASTS_H

// Contrasts written as linear expressions of a design's column names:
// "faces - houses", "0.5*faces + 0.5*houses", "2*faces - houses/2",
// "-(a - b)/2". Terms are added and subtracted; a term is a name or a
// bracketed expression multiplied or divided by numbers. Parsed once into
// one weight per column.

#include <string>
#include <vector>

// The weights of expression over the columns named. Empty when it parses,
// else why not, on one line (an unknown name, a product of two names, a
// number alone, a stray character).
std::string parse_contrast(const std::string &expression, const std::vector<std::string> &names,
                           std::vector<double> *weights);

#endif
