/*
 * Builds a file name from TMPDIR, or "/var/tmp/" when it is unset, followed by "/vorn-XXXXXX". It
 * creates the file with mkstemp, closes the descriptor and returns the malloc'd name.
 */
#include "vr_tempfile.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

const char *vrtempfile_directory(void) {
    const char *directory = getenv("TMPDIR");
    return directory != nullptr ? directory : "/var/tmp/";
}

char *vrcreate_tempfile(void) {
    static const char name_template[] = "/vorn-XXXXXX";

    const char *directory = vrtempfile_directory();

    size_t directory_length = strlen(directory);
    // sizeof counts the template's terminating null, hence the minus one; the second memcpy copies
    // template_length + 1 bytes so that the null ends the name.
    size_t template_length = sizeof(name_template) - 1;
    char *name = static_cast<char *>(malloc(directory_length + template_length + 1));
    if (name == nullptr) return nullptr;
    memcpy(name, directory, directory_length);
    memcpy(name + directory_length, name_template, template_length + 1);

    int descriptor = mkstemp(name);
    if (descriptor < 0) {
        free(name);
        return nullptr;
    }
    (void)close(descriptor);
    return name;
}
