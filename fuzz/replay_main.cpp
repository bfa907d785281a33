// Replays inputs through the harness, so that the seed corpus and past
// findings run as ordinary tests: every file of each directory named on the
// command line (a directory that does not exist holds nothing), and files
// named directly. Each input's name goes to the standard error stream
// before it runs, so a failure names the input that caused it. Replaying
// nothing at all is a failure: the seeds were not written.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

namespace {

bool replay(const std::filesystem::path &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        fprintf(stderr, "cannot read %s\n", path.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    fprintf(stderr, "replaying %s\n", path.c_str());
    // A copy of exactly the input's size, so that reading past its end is
    // seen by the address checker as it is under the fuzzer.
    std::vector<uint8_t> input(bytes);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    return true;
}

} // namespace

int main(int argc, char **argv) {
    int n_inputs = 0;
    bool failed = false;
    for (int i = 1; i < argc; ++i) {
        std::error_code error;
        std::filesystem::path argument(argv[i]);
        if (std::filesystem::is_directory(argument, error)) {
            std::vector<std::filesystem::path> files;
            for (const auto &entry : std::filesystem::directory_iterator(argument))
                if (entry.is_regular_file() && entry.path().filename().string()[0] != '.')
                    files.push_back(entry.path());
            std::sort(files.begin(), files.end());
            for (const auto &file : files) {
                failed |= !replay(file);
                ++n_inputs;
            }
        } else if (std::filesystem::is_regular_file(argument, error)) {
            failed |= !replay(argument);
            ++n_inputs;
        }
    }
    printf("replayed %d inputs\n", n_inputs);
    return n_inputs == 0 || failed ? 1 : 0;
}
