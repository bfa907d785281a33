#ifndef DEZAVA_VO_SIZE_LIMITS_H
#define DEZAVA_VO_SIZE_LIMITS_H

// One check, made before any work, that something about to be made from
// sizes someone gave (a volume, a copy of its values, a picture, a file)
// fits where it will be held: in memory, or in the file system of the file
// that will hold it. What is available is asked of the system, and a tenth
// of it is kept free. The setting TARVEX_SIZE_LIMIT (in the environment,
// read at every check) or set_size_limit (a program's option, which takes
// precedence) replaces what is available by a fixed number of bytes: "20T",
// "512M", "1e12", or "none" for no check at all.
//
//   uint64_t n_bytes = size_product(3, sizes, sizeof(float));
//   if (check_size_fits("the picture (1000 x 1000 x 3 floats)", n_bytes, nullptr) != OK)
//       return ERROR;

#include <cstdint>

#include "Prog_utils/basic.h"

// The product of n counts and item_bytes; UINT64_MAX when it does not fit in
// 64 bits or a count is negative.
uint64_t size_product(int n, const int64_t counts[], uint64_t item_bytes);

// OK when n_bytes fit: in memory when where is null, otherwise in the file
// system of where (a folder, or a file to be written: its folder). ERROR
// after one message: what would take so many bytes there, what is available
// (or the limit set), and the setting that changes it. Requests of 16 MiB or
// less pass without asking the system. A folder that cannot be examined
// passes too: the writer says why it cannot write there.
Status check_size_fits(const char *what, uint64_t n_bytes, const char *where);

// The limit as TARVEX_SIZE_LIMIT takes it, in place of the environment; null
// goes back to the environment. ERROR after a message when text is not a
// size (the limit stays as it was).
Status set_size_limit(const char *text);

// Reads a size as TARVEX_SIZE_LIMIT takes it: a number of bytes, optionally
// with K, M, G, T, P or E (powers of 1024, an "iB" or "B" after it allowed),
// or "none" (*n_bytes UINT64_MAX). FALSE for anything else.
BOOLEAN parse_size_text(const char *text, uint64_t *n_bytes);

// A byte count for people: "2.0 PiB", "512 bytes".
void format_byte_count(uint64_t n_bytes, char *text, size_t text_size);

// The refusals of check_size_fits so far in this process: a caller tells a
// refusal from other failures by a change in it.
int64_t get_n_size_refusals(void);

#endif
