/*
 * Reads the surface programs' command lines. take_int_option and take_real_option are ParseArgv
 * handlers that convert one value each; on a bad value they print their own line and raise a flag
 * shared across this file. parse_program_arguments clears that flag, runs ParseArgv, then checks
 * the flag and the operand count, so the handlers report failure correctly only inside that call.
 */
#include "surface_options.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Set by take_int_option during a parse: the value's line is already said.
bool option_value_bad = false;

// The program's name from argv[0], without its directories.
const char *program_name(const char *argv0, const char *fallback) {
    if (argv0 == nullptr || argv0[0] == '\0') return fallback;
    // Keeps what follows the last slash: "/usr/bin/vornsample" gives "vornsample".
    const char *slash = strrchr(argv0, '/');
    return slash != nullptr ? slash + 1 : argv0;
}

bool usage(const char *name, const char *usage_rest) {
    fprintf(stderr, "usage: %s %s\n", name, usage_rest);
    fflush(stderr);
    // Returns false so a caller can return its result as its own failure.
    return false;
}

} // namespace

bool parse_int_option(const char *program, const char *key, const char *text, int low, int high,
                      int *value) {
    int read = 0;
    const char *end = text != nullptr ? text + strlen(text) : nullptr;
    // A null text gets a value-initialised result and is then rejected by the null test. ptr !=
    // end rejects trailing text, so "12x" fails. Overflow sets ec to result_out_of_range, so
    // "99999999999" fails too.
    auto result = text != nullptr ? std::from_chars(text, end, read) : std::from_chars_result{};
    if (text == nullptr || result.ec != std::errc() || result.ptr != end || read < low ||
        read > high) {
        fprintf(stderr, "%s: %s needs a whole number from %d to %d, not \"%s\"\n", program, key,
                low, high, text != nullptr ? text : "");
        fflush(stderr);
        return false;
    }
    *value = read;
    return true;
}

int take_int_option(void *dst, const char *key, char *next) {
    const IntOption *option = static_cast<const IntOption *>(dst);
    int value;
    // A bad value sets the flag instead of failing ParseArgv here, so only its own line is printed
    // and not the usage line.
    if (!parse_int_option(option->program, key, next, option->low, option->high, &value))
        option_value_bad = true;
    else if (option->values != nullptr)
        option->values->push_back(value);
    else
        *option->value = value;
    // Nonzero just when a following argument was there, whether or not it parsed.
    return next != nullptr;
}

int take_real_option(void *dst, const char *key, char *next) {
    const RealOption *option = static_cast<const RealOption *>(dst);
    double read = 0.0;
    // from_chars takes no leading '+', which people write.
    const char *first = next != nullptr && next[0] == '+' && next[1] != '-' ? next + 1 : next;
    const char *end = next != nullptr ? next + strlen(next) : nullptr;
    auto result = next != nullptr ? std::from_chars(first, end, read) : std::from_chars_result{};
    // from_chars accepts "nan" and "inf" for a double, and isfinite turns them away.
    if (next == nullptr || result.ec != std::errc() || result.ptr != end || !std::isfinite(read)) {
        fprintf(stderr, "%s: %s needs a finite number, not \"%s\"\n", option->program, key,
                next != nullptr ? next : "");
        fflush(stderr);
        option_value_bad = true;
    } else {
        *option->value = read;
        *option->given = true;
    }
    return next != nullptr;
}

bool parse_program_arguments(const char *program, int *argc, char *argv[], const ArgvInfo *table,
                             int n_operands, const char *usage_rest) {
    const char *name = program_name(*argc > 0 ? argv[0] : nullptr, program);
    // Cleared on each call, so a bad value from an earlier parse cannot fail this one.
    option_value_bad = false;
    if (ParseArgv(argc, argv, table, 0) != 0) return usage(name, usage_rest);
    if (option_value_bad) return false; // said on its line
    // argc still counts argv[0], so two operands need *argc == 3.
    if (*argc != n_operands + 1) return usage(name, usage_rest);
    return true;
}
