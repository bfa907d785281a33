#ifndef TARVEX_COMMA_LOCALE_H
#define TARVEX_COMMA_LOCALE_H

// A locale whose decimal point is a comma, as a program that links the
// libraries may set: text files must read and write the same bytes under it.

#include <clocale>
#include <cstdio>
#include <memory>
#include <string>

#include "test_helpers.h"

namespace tarvex_test {

inline bool comma_is_decimal_point() {
    char text[16];
    snprintf(text, sizeof text, "%g", 1.5);
    return std::string(text) == "1,5";
}

// Sets a locale whose decimal point is a comma for its life, then the C
// locale again. A German or French locale installed on the machine is used
// when there is one; otherwise one is made in dir with localedef, from a
// numeric category and a two-character map written here (so no locale data
// needs to be installed), and found through LOCPATH.
class CommaLocale {
  public:
    explicit CommaLocale(const TempDir &dir) {
        for (const char *name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
            if (setlocale(LC_ALL, name) != nullptr && comma_is_decimal_point()) {
                set_ = true;
                return;
            }
        }
        write_file(dir.file("comma.src"), "LC_NUMERIC\n"
                                          "decimal_point \"<U002C>\"\n"
                                          "thousands_sep \"\"\n"
                                          "grouping -1\n"
                                          "END LC_NUMERIC\n");
        write_file(dir.file("comma.map"), "<code_set_name> COMMA-POINT\n"
                                          "<escape_char> /\n"
                                          "<mb_cur_min> 1\n"
                                          "<mb_cur_max> 1\n"
                                          "CHARMAP\n"
                                          "<U002C> /x2c COMMA\n"
                                          "<U002E> /x2e FULL STOP\n"
                                          "END CHARMAP\n");
        // Other categories are missing: -c makes it all the same, and
        // reports that with status 1.
        int status = run_program({"localedef", "-c", "-f", dir.file("comma.map"), "-i",
                                  dir.file("comma.src"), dir.file("comma")});
        if (status != 0 && status != 1) return;
        locale_path_.reset(new ScopedEnv("LOCPATH", dir.path().c_str()));
        set_ = setlocale(LC_NUMERIC, "comma") != nullptr && comma_is_decimal_point();
    }
    ~CommaLocale() { setlocale(LC_ALL, "C"); }
    bool set() const { return set_; }

  private:
    bool set_ = false;
    std::unique_ptr<ScopedEnv> locale_path_;
};

} // namespace tarvex_test

#endif
