#ifndef SURFACE_PROGRAM_H
#define SURFACE_PROGRAM_H

// What vornsurface and vornsample share. A failure is said on one line,
// "program: what: the library's first message", and the program then exits
// with status 1, having written nothing.

#include <string>
#include <vector>

#include <zavmeshio.h>
#include <zavpl.h>

#include "tool_messages.h"

// The libraries' messages kept, from construction to the end of the scope
// (or to fail()), instead of shown (a StderrCatcher). One at a time.
class KeptLibraryMessages {
  public:
    KeptLibraryMessages();
    ~KeptLibraryMessages();
    KeptLibraryMessages(const KeptLibraryMessages &) = delete;
    KeptLibraryMessages &operator=(const KeptLibraryMessages &) = delete;

    // Standard error back, and print_error's destination.
    void finish();

    // Why, on one line: the failure's reason, else the first line that
    // says something, without a label such as "Error:".
    std::string first_line();

  private:
    bool finished_ = false;
    StderrCatcher written_to_stderr_;
    std::string written_;
};

// Prints "program: what" (and ": " and the kept message, when there is one)
// as one line on standard error, after finishing any kept messages;
// returns 1, the exit status.
int fail(const char *program, const std::string &what, KeptLibraryMessages *kept = nullptr);

// True when both names lead to one existing file (links too).
bool names_same_file(const std::string &a, const std::string &b);

// The first output (of outputs) that names one of the inputs, or of the
// outputs before it; empty when there is none.
std::string output_over_input(const std::vector<std::string> &inputs,
                              const std::vector<std::string> &outputs);

// Reads a 3-D or larger volume file whole, in the file's stored type with
// real values; null after fail() when it cannot be read.
Volume read_volume_file(const char *program, const std::string &filename);

// The polygon meshes of a surface file (an object file, which must hold
// nothing else, or a GIFTI, PLY or STL file: input_surface_file); false
// after fail() otherwise. The caller deletes the list.
bool read_polygon_meshes(const char *program, const std::string &filename, int *n_objects,
                         object_struct ***objects);

// Writes objects: in the format of the name's suffix when it is one of
// other tools' (".gii", ".ply", ".stl", ".glb", ...; mesh_files.h), else as
// an object file (ASCII or binary). False after fail(), nothing left
// behind.
bool write_objects(const char *program, const std::string &filename, bool ascii, int n_objects,
                   object_struct **objects);

// A real number as text that reads back the same in any locale: the
// shortest that does, "nan", "inf" or "-inf".
std::string real_text(double value);

#endif
