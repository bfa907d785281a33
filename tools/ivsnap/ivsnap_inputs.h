#ifndef IVSNAP_INPUTS_H
#define IVSNAP_INPUTS_H

// What the renderer's input files are, told by their content, and whether
// the output would land on one of them.

#include <string>

enum class SnapInputKind {
    SCENE,          // anything that is not a volume: left to the scene reader
    VOLUME,         // a volume file of either version
    GZIPPED_VOLUME, // a volume file compressed by gzip
};

// Looks at the first bytes of path (inflated first when gzip made them).
SnapInputKind sniff_input(const char *path);

// True when output names the file path names, once both exist: the same
// device and inode, links followed. "-" stands for standard output.
bool names_same_file(const std::string &path, const std::string &output);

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
