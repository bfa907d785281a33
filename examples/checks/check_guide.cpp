// Checks that the guide quotes every example exactly. A quoted file is a
// fenced code block whose opening line names it after the language, as in
//
//   ```cpp examples/make_volume.cpp
//
// and the block's text must equal that file's text. Every program
// (examples/*.cpp) and the lines it prints (examples/*.out, which its test
// compares with what it prints) must be quoted, and only once.
//
//   check_guide GUIDE EXAMPLES_DIR
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

bool read_text(const fs::path &path, std::string *text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    *text = buffer.str();
    return true;
}

// The first line where two texts differ, for the message.
int first_difference(const std::string &a, const std::string &b) {
    int line = 1;
    for (size_t i = 0; i < a.size() && i < b.size() && a[i] == b[i]; ++i)
        if (a[i] == '\n') ++line;
    return line;
}

} // namespace

int main(int argc, char **argv) {
    std::string guide;
    if (argc != 3 || !read_text(argv[1], &guide)) {
        std::cerr << "usage: check_guide GUIDE EXAMPLES_DIR (the guide must be readable)\n";
        return 2;
    }
    const fs::path examples = argv[2];
    const std::regex opening(R"(```\w+\s+examples/(\S+)\s*)");

    std::map<std::string, int> times_quoted;
    int failures = 0;
    std::istringstream lines(guide);
    std::string line;
    while (std::getline(lines, line)) {
        std::smatch match;
        if (!std::regex_match(line, match, opening)) continue;
        const std::string name = match[1];
        std::string block;
        bool closed = false;
        while (std::getline(lines, line)) {
            if (line == "```") {
                closed = true;
                break;
            }
            block += line + "\n";
        }
        if (!closed) {
            std::cerr << "the guide's block quoting examples/" << name << " is not closed\n";
            return 1;
        }
        ++times_quoted[name];
        std::string text;
        if (!read_text(examples / name, &text)) {
            std::cerr << "the guide quotes examples/" << name << ", which cannot be read\n";
            ++failures;
        } else if (block != text) {
            std::cerr << "the guide differs from examples/" << name << " from line "
                      << first_difference(text, block) << " of the file on\n";
            ++failures;
        }
    }
    for (const fs::directory_entry &entry : fs::directory_iterator(examples)) {
        const fs::path &path = entry.path();
        if (!entry.is_regular_file() || (path.extension() != ".cpp" && path.extension() != ".out"))
            continue;
        const std::string name = path.filename().string();
        if (times_quoted[name] != 1) {
            std::cerr << "examples/" << name << " is quoted " << times_quoted[name]
                      << " times in the guide, not once\n";
            ++failures;
        }
    }
    if (failures == 0) std::cout << times_quoted.size() << " files quoted exactly\n";
    return failures == 0 ? 0 : 1;
}
