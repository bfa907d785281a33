#ifndef ZAVPICTURE_INPUTS_OBJECT_FILES_H
#define ZAVPICTURE_INPUTS_OBJECT_FILES_H

// Object files read for a picture's overlays, their objects held until
// this ends.

#include <string>
#include <vector>

#include "volume_picture.h"

class PictureObjectFiles {
  public:
    PictureObjectFiles() = default;
    ~PictureObjectFiles();
    PictureObjectFiles(const PictureObjectFiles &) = delete;
    PictureObjectFiles &operator=(const PictureObjectFiles &) = delete;

    // Reads an object file; false with *why on one line when it cannot.
    bool add_file(const std::string &path, std::string *why);

    // The lists read, in the order the files were added.
    const std::vector<PictureObjects> &lists() const { return lists_; }

  private:
    std::vector<PictureObjects> lists_;
};

#endif
