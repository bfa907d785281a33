#ifndef VORNINFO_TEXT_H
#define VORNINFO_TEXT_H

// The facts of a volume file as text for a person or as one line of JSON for
// a program. Numbers are written the same in every locale, in the fewest
// digits that read back as the same double.

#include <string>

#include "vorninfo_facts.h"

std::string facts_as_text(const volume_file_facts &facts);
std::string facts_as_json(const volume_file_facts &facts);

// A double in the fewest digits that read back the same ("nan", "inf" and
// "-inf" for the others).
std::string number_text(double value);

#endif
