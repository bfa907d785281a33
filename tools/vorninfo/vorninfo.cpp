// vorninfo: what volume files hold, without reading their images: as text,
// as JSON (one line per file), or one attribute's value.

#include <cstdio>
#include <string>

#include "tool_messages.h"
#include "vorninfo_attribute.h"
#include "vorninfo_facts.h"
#include "vorninfo_text.h"

namespace {

const char *const program = "vorninfo";
const char *const usage_text = "usage: vorninfo [-json | -attribute variable:name] file.vrn ...";

// json is switched to 1 by -json. attribute stays null unless -attribute is given, and being null
// is what makes describe and main print the facts rather than one attribute's value.
int json = 0;
char *attribute = nullptr;

const ArgvInfo table[] = {
    {"-json", OPT_CONSTANT, (void *)1, &json, "one line of JSON per file"},
    {"-attribute", OPT_STRING, (void *)1, &attribute,
     "print one attribute's value (variable:name; :name for the file's own)"},
    {nullptr, OPT_END, nullptr, nullptr, nullptr},
};

// The text for one file, or false after one line saying why not.
bool describe(const std::string &path, const std::string &variable, const std::string &name,
              std::string *text) {
    // Messages written while the file is read are gathered here. finish() hands them back, and
    // they are passed to report_failure only when the read fails.
    StderrCatcher catcher(true);
    bool ok;
    if (attribute != nullptr) {
        ok = read_attribute_value(path, variable, name, text);
    } else {
        volume_file_facts facts;
        ok = read_volume_file_facts(path, &facts);
        if (ok) *text = json ? facts_as_json(facts) : facts_as_text(facts);
    }
    const std::string said = catcher.finish();
    if (!ok) report_failure(program, "cannot read \"" + path + "\"", said);
    return ok;
}

} // namespace

int main(int argc, char *argv[]) {
    std::string said;
    if (parse_arguments_quietly(&argc, argv, table, &said) != 0) {
        // A non-zero return also covers -help. Its listing begins with "Command-specific
        // options:", so that case prints the usage and the listing and exits 0. Any other parse
        // message becomes a one-line error with status 1.
        if (said.rfind("Command-specific options:", 0) == 0) {
            fprintf(stderr, "%s\n%s", usage_text, said.c_str());
            return 0;
        }
        report_failure(program, one_line(said) + " (-help lists the options)", "");
        return 1;
    }
    // Arguments still starting with '-' after parsing are options the table did not take. A lone
    // "-" is kept as a file name.
    for (int i = 1; i < argc; ++i)
        if (argv[i][0] == '-' && argv[i][1] != '\0') {
            report_failure(program, std::string("unknown option \"") + argv[i] + "\"", usage_text);
            return 1;
        }
    std::string variable, name;
    if (attribute != nullptr) {
        const std::string wanted = attribute;
        const size_t colon = wanted.find(':');
        // Rejects a missing colon, nothing after the colon, and use with -json. For example
        // "image:units" gives variable "image" and name "units", and ":history" gives an empty
        // variable, which means the file's global attributes.
        if (colon == std::string::npos || colon + 1 == wanted.size() || json) {
            report_failure(program, "-attribute takes variable:name (or :name), without -json", "");
            return 1;
        }
        variable = wanted.substr(0, colon);
        name = wanted.substr(colon + 1);
    }
    // This runs after the option checks, so an option error is reported even when no file is
    // given.
    if (argc < 2) {
        report_failure(program, usage_text, "");
        return 1;
    }
    int status = 0;
    // A file that cannot be read sets the exit status to 1, but the remaining files are still
    // described.
    for (int i = 1; i < argc; ++i) {
        std::string text;
        if (!describe(argv[i], variable, name, &text)) {
            status = 1;
            continue;
        }
        // Several files' values are told apart by their names.
        if (attribute != nullptr && argc > 2) text = std::string(argv[i]) + ": " + text;
        // In text mode a blank line separates the reports. JSON and attribute output stay one line
        // per file.
        if (attribute == nullptr && !json && i > 1) fputs("\n", stdout);
        fputs(text.c_str(), stdout);
        // Output always ends in a newline, even when the value is empty.
        if (text.empty() || text.back() != '\n') fputc('\n', stdout);
        fflush(stdout);
    }
    return status;
}
