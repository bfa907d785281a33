/*
 * Compares device and inode numbers from stat; an input stat cannot find never matches, and - is
 * checked through standard output's descriptor.
 */
#include "ivsnap_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

bool names_same_file(const std::string &path, const std::string &output) {
    struct stat in, out;
    if (stat(path.c_str(), &in) != 0) return false;
    int found = output == "-" ? fstat(STDOUT_FILENO, &out) : stat(output.c_str(), &out);
    return found == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino;
}
