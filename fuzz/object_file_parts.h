#ifndef TARVEX_FUZZ_OBJECT_FILE_PARTS_H
#define TARVEX_FUZZ_OBJECT_FILE_PARTS_H

// One input of the whole-file harness holds several object files, joined by
// this line: part i becomes the file i.obj, and part 0 is the one read, so
// that models find their sub-files among the others.
#define OBJECT_FILE_PART_SEPARATOR "\n=part=\n"
#define OBJECT_FILE_MAX_PARTS 8

#endif
