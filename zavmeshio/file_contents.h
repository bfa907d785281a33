#ifndef ZAVMESHIO_FILE_CONTENTS_H
#define ZAVMESHIO_FILE_CONTENTS_H

// A file's whole contents, made before anything is opened (so a failure
// leaves no file), as runs of bytes in order: borrowed runs point into
// arrays that outlive the contents (the mesh parts' vertices and indices),
// owned runs are held here. Large arrays are written where they lie, never
// copied into one block first.

#include <cstdio>
#include <deque>
#include <string>
#include <utility>
#include <vector>

class FileContents {
  public:
    // Appends a run the caller keeps alive until the contents are written.
    void borrow(const void *data, size_t size);

    // Appends a run held here; answers its number, for replace.
    size_t own(std::string bytes);

    // Puts bytes in place of the owned run number run.
    void replace(size_t run, std::string bytes);

    // Zero bytes up to the next multiple of four of the size so far.
    void pad_to_four();

    size_t size() const { return size_; }

    // Writes every run; false when a byte did not go out.
    bool write(FILE *file) const;

    // Every run in one block.
    std::string joined() const;

  private:
    std::deque<std::string> owned_; // a deque keeps each string where it is
    std::vector<std::pair<const char *, size_t>> runs_;
    std::vector<size_t> owner_of_run_;
    size_t size_ = 0;
};

#endif
