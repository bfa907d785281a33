#ifndef ZAVPICTURE_INPUTS_VOLUME_SOURCE_H
#define ZAVPICTURE_INPUTS_VOLUME_SOURCE_H

// Volume files as pictures read them: told from other files by their
// content, and inflated first when gzip compressed them.

#include <string>

enum class VolumeFileKind {
    OTHER,          // anything that is not a volume file, or not a regular file
    VOLUME,         // a volume file of either version
    GZIPPED_VOLUME, // a volume file compressed by gzip
};

// Looks at the first bytes of path (inflated first when gzip made them).
VolumeFileKind volume_file_kind(const char *path);

// A file to read a volume from: path itself, or a decompressed copy of it in
// the temporary folder, removed when this ends.
class VolumeSource {
  public:
    VolumeSource() = default;
    ~VolumeSource();
    VolumeSource(const VolumeSource &) = delete;
    VolumeSource &operator=(const VolumeSource &) = delete;

    // False with *why on one line when a compressed file cannot be inflated.
    bool open(const std::string &path, std::string *why);
    const std::string &readable_path() const { return readable_; }

  private:
    std::string readable_;
    std::string temporary_;
};

#endif
