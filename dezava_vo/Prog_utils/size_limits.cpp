// Whether what is about to be made fits where it will be held: the limit
// set, or what the system says is available less a tenth.

#include "Prog_utils/size_limits.h"

#include <atomic>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "Prog_utils/filenames.h"
#include "Prog_utils/messages.h"
#include "Prog_utils/string_funcs.h"

namespace {

const char *const limit_variable = "TARVEX_SIZE_LIMIT";

// Requests this small pass without asking the system: they cost less than
// the asking, and callers make them in loops.
const uint64_t small_request = 16u << 20;

std::atomic<int64_t> n_refusals{0};

// The limit given by set_size_limit, in place of the environment's.
bool limit_given = false;
uint64_t given_limit = 0;
std::string given_text;

// The first number in a file of the system, or 0 when there is none.
uint64_t number_in_file(const char *name, const char *after = nullptr) {
    FILE *file = fopen(name, "re");
    if (file == nullptr) return 0;
    char line[256];
    uint64_t value = 0;
    while (fgets(line, sizeof(line), file) != nullptr) {
        const char *at = line;
        if (after != nullptr) {
            if (strncmp(line, after, strlen(after)) != 0) continue;
            at += strlen(after);
        }
        while (*at == ' ' || *at == '\t')
            ++at;
        std::from_chars(at, line + strlen(line), value);
        break;
    }
    fclose(file);
    return value;
}

// What a control group lets this process still take; UINT64_MAX when it
// sets no limit.
uint64_t control_group_room() {
    const struct {
        const char *limit, *usage;
    } groups[] = {{"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory.current"},
                  {"/sys/fs/cgroup/memory/memory.limit_in_bytes",
                   "/sys/fs/cgroup/memory/memory.usage_in_bytes"}};
    uint64_t room = UINT64_MAX;
    for (const auto &group : groups) {
        const uint64_t limit = number_in_file(group.limit);
        // "max", or a page-rounded 2^63 - 1, says there is none.
        if (limit == 0 || limit >= (uint64_t(1) << 62)) continue;
        const uint64_t usage = number_in_file(group.usage);
        const uint64_t left = usage < limit ? limit - usage : 0;
        if (left < room) room = left;
    }
    return room;
}

uint64_t available_memory() {
    uint64_t available = number_in_file("/proc/meminfo", "MemAvailable:") * 1024;
    if (available == 0) {
        const long pages = sysconf(_SC_AVPHYS_PAGES), page = sysconf(_SC_PAGESIZE);
        if (pages > 0 && page > 0) available = (uint64_t)pages * (uint64_t)page;
    }
    const uint64_t room = control_group_room();
    return room < available ? room : available;
}

// The folder whose file system will hold where: where itself when it is a
// folder, otherwise the folder it names.
std::string folder_of(const char *where) {
    STRING expanded = expand_filename(where);
    std::string name = expanded != nullptr ? expanded : where;
    delete_string(expanded);
    struct stat status;
    if (stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) return name;
    const size_t slash = name.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : name.substr(0, slash);
}

// FALSE when the folder cannot be examined.
bool available_on_disk(const std::string &folder, uint64_t *available) {
    struct statvfs status;
    if (statvfs(folder.c_str(), &status) != 0) return false;
    uint64_t block = status.f_frsize != 0 ? status.f_frsize : status.f_bsize;
    if (__builtin_mul_overflow((uint64_t)status.f_bavail, block, available))
        *available = UINT64_MAX;
    return true;
}

// Where the limit comes from: the system, a number set, or nowhere.
enum class limit_kind { system, fixed, unlimited };

// The limit in force, given or from the environment. ERROR after a message
// when the environment's text is not a size.
Status limit_in_force(limit_kind *kind, uint64_t *limit, std::string *text) {
    *kind = limit_kind::system;
    std::string source;
    uint64_t n_bytes;
    if (limit_given) {
        n_bytes = given_limit;
        source = given_text + " (the size limit given)";
    } else {
        const char *value = getenv(limit_variable);
        if (value == nullptr || value[0] == '\0') return OK;
        if (!parse_size_text(value, &n_bytes)) {
            print_error("Error: %s=\"%s\" is not a size: give a number of bytes, optionally "
                        "with K, M, G, T or P, or \"none\".\n",
                        limit_variable, value);
            return ERROR;
        }
        source = std::string(limit_variable) + "=" + value;
    }
    *kind = n_bytes == UINT64_MAX ? limit_kind::unlimited : limit_kind::fixed;
    *limit = n_bytes;
    *text = source;
    return OK;
}

// A size for the setting that would let n_bytes pass, rounded up.
std::string setting_for(uint64_t n_bytes) {
    const char units[] = "KMGTPE";
    uint64_t scale = 1;
    int unit = -1;
    while (unit < 5 && n_bytes / scale >= 1024 * 10) {
        scale *= 1024;
        ++unit;
    }
    const uint64_t count = n_bytes / scale + (n_bytes % scale != 0);
    std::string text = std::to_string(count);
    if (unit >= 0) text += units[unit];
    return text;
}

} // namespace

uint64_t size_product(int n, const int64_t counts[], uint64_t item_bytes) {
    uint64_t product = item_bytes;
    for (int i = 0; i < n; ++i) {
        if (counts[i] < 0 || __builtin_mul_overflow(product, (uint64_t)counts[i], &product))
            return UINT64_MAX;
    }
    return product;
}

BOOLEAN parse_size_text(const char *text, uint64_t *n_bytes) {
    if (text == nullptr) return FALSE;
    const char *end = text + strlen(text);
    while (end > text && isspace((unsigned char)end[-1]))
        --end;
    while (text < end && isspace((unsigned char)*text))
        ++text;
    const std::string whole(text, end);
    if (whole == "none" || whole == "NONE") {
        *n_bytes = UINT64_MAX;
        return TRUE;
    }
    double number = 0.0;
    const auto read = std::from_chars(text, end, number);
    if (read.ec != std::errc() || !(number >= 0.0)) return FALSE;
    const char *at = read.ptr;
    double scale = 1.0;
    if (at < end) {
        const char *units = "KMGTPE";
        const char *unit = strchr(units, toupper((unsigned char)*at));
        if (unit == nullptr || *unit == '\0') {
            // Only a bare "B" may follow a number without a unit.
            if (!(toupper((unsigned char)*at) == 'B' && at + 1 == end)) return FALSE;
        } else {
            scale = std::ldexp(1.0, 10 * (int)(unit - units + 1));
            ++at;
            if (at < end && *at == 'i') ++at;
            if (at < end && toupper((unsigned char)*at) == 'B') ++at;
            if (at != end) return FALSE;
        }
    }
    const double value = std::ceil(number * scale);
    if (!(value < 18446744073709551615.0)) return FALSE;
    *n_bytes = (uint64_t)value;
    return TRUE;
}

void format_byte_count(uint64_t n_bytes, char *text, size_t text_size) {
    const char *units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    if (n_bytes < 1024) {
        snprintf(text, text_size, "%llu bytes", (unsigned long long)n_bytes);
        return;
    }
    int unit = 0;
    uint64_t scale = 1024;
    while (unit < 5 && n_bytes / scale >= 1024) {
        scale *= 1024;
        ++unit;
    }
    // Tenths by integers, so that no locale changes the point.
    const unsigned __int128 tenths = ((unsigned __int128)n_bytes * 10 + scale / 2) / scale;
    snprintf(text, text_size, "%llu.%llu %s", (unsigned long long)(tenths / 10),
             (unsigned long long)(tenths % 10), units[unit]);
}

Status set_size_limit(const char *text) {
    if (text == nullptr) {
        limit_given = false;
        return OK;
    }
    uint64_t n_bytes;
    if (!parse_size_text(text, &n_bytes)) {
        print_error("Error: the size limit \"%s\" is not a size: give a number of bytes, "
                    "optionally with K, M, G, T or P, or \"none\".\n",
                    text);
        return ERROR;
    }
    limit_given = true;
    given_limit = n_bytes;
    given_text = text;
    return OK;
}

int64_t get_n_size_refusals(void) {
    return n_refusals.load();
}

Status check_size_fits(const char *what, uint64_t n_bytes, const char *where) {
    limit_kind kind;
    uint64_t limit = 0;
    std::string limit_text;
    if (limit_in_force(&kind, &limit, &limit_text) != OK) {
        ++n_refusals;
        return ERROR;
    }
    char need[64], have[64];
    format_byte_count(n_bytes, need, sizeof(need));
    const std::string place = where == nullptr ? "of memory" : "on disk";
    if (n_bytes == UINT64_MAX) {
        // Sizes whose bytes cannot even be counted fit nowhere.
        ++n_refusals;
        print_error("Error: %s would take more than 16 EiB %s: it cannot be made.\n", what,
                    place.c_str());
        return ERROR;
    }
    if (kind == limit_kind::unlimited) return OK;
    if (kind == limit_kind::fixed) {
        if (n_bytes <= limit) return OK;
        ++n_refusals;
        format_byte_count(limit, have, sizeof(have));
        print_error("Error: %s would take %s %s, above the limit of %s set by %s.\n", what, need,
                    place.c_str(), have, limit_text.c_str());
        return ERROR;
    }
    if (n_bytes <= small_request) return OK;

    uint64_t available;
    std::string folder;
    if (where == nullptr) {
        available = available_memory();
        if (available == 0) return OK; // the system does not say
    } else {
        folder = folder_of(where);
        if (!available_on_disk(folder, &available)) return OK;
    }
    // A tenth of what is there stays free for everything else.
    if (n_bytes <= available - available / 10) return OK;
    ++n_refusals;
    format_byte_count(available, have, sizeof(have));
    const std::string there = where == nullptr
                                  ? std::string("of memory is available")
                                  : std::string("is free on the disk of \"") + folder + "\"";
    print_error("Error: %s would take %s %s, and %s %s (a tenth is kept free); set %s=%s to go "
                "on anyway.\n",
                what, need, place.c_str(), have, there.c_str(), limit_variable,
                setting_for(n_bytes).c_str());
    return ERROR;
}
