// GIFTI files read through our scan and the GIFTI library: the input is
// written as a .gii file in a private directory, and what follows a line
// "--external data--" in it, if anything, as the file "external.dat" beside
// it, which arrays may name for their external data. What is read is
// written again (the surface, maps and label table as a GIFTI file, and the
// surface through the mesh writers), so that the writers meet whatever the
// reader let through. Reading must end in OK or ERROR, never in a crash, a
// hang, a leak or an allocation sized by a count the file merely states.

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <zavmeshio.h>

#include "harness_support.h"
#include "mesh_read_back.h"
#include "private_directory.h"

namespace {

const char SEPARATOR[] = "\n--external data--\n";

void write_back(const gifti_file_struct &gifti, const std::string &dir) {
    const std::string copy = dir + "/copy.gii";
    (void)output_gifti_file(copy.c_str(), gifti);
    remove(copy.c_str());
    object_struct *surface = gifti_surface_object(gifti);
    if (surface == nullptr) return;
    fuzz_support::write_back(surface);
    delete_object(surface);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    fuzz_support::silence_messages();
    const std::string &dir = fuzz_support::private_directory();
    const std::string input(reinterpret_cast<const char *>(data), size);
    const size_t split = input.find(SEPARATOR);
    const std::string path = dir + "/in.gii", external = dir + "/external.dat";
    const std::string xml = input.substr(0, split);
    if (!fuzz_support::write_bytes(path, reinterpret_cast<const uint8_t *>(xml.data()), xml.size()))
        return 0;
    if (split != std::string::npos) {
        const std::string rest = input.substr(split + strlen(SEPARATOR));
        (void)fuzz_support::write_bytes(external, reinterpret_cast<const uint8_t *>(rest.data()),
                                        rest.size());
    }
    gifti_file_struct gifti;
    if (input_gifti_file(path.c_str(), &gifti) == OK) write_back(gifti, dir);
    remove(path.c_str());
    remove(external.c_str());
    return 0;
}
