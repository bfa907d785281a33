#ifndef TARVEX_FILES_H
#define TARVEX_FILES_H

// Checks on the converter's input and output names, made before anything is
// opened for writing.

// FALSE after one line on standard error when the input is something other
// than a regular file or a stream (a directory, say), or when the output
// names the very file the input is read from (through a link too).
bool input_and_output_are_usable(const char *input_filename, const char *output_filename);

#endif
