#ifndef TARVEX_MESSAGES_H
#define TARVEX_MESSAGES_H

// While a file goes to standard output, the libraries' notes go to standard
// error, so they never land inside what is written.

#include <cstdio>

#include <dezava_vo.h>

class PrintToStderrWhile {
  public:
    explicit PrintToStderrWhile(bool active) : active_(active) {
        if (active_) {
            push_print_function();
            set_print_function(print_to_stderr);
        }
    }
    ~PrintToStderrWhile() {
        if (active_) pop_print_function();
    }
    PrintToStderrWhile(const PrintToStderrWhile &) = delete;
    PrintToStderrWhile &operator=(const PrintToStderrWhile &) = delete;

  private:
    static void print_to_stderr(const char *message) { fputs(message, stderr); }
    bool active_;
};

#endif
