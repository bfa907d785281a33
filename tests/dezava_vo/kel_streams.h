#ifndef TARVEX_KEL_STREAMS_H
#define TARVEX_KEL_STREAMS_H

// Text streams for the token and tag readers: a temporary file holding the
// given text, opened for reading from its start, and the text written to a
// temporary stream.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace tarvex_test {

class TextStream {
  public:
    explicit TextStream(const std::string &text) : file_(tmpfile()) {
        if (file_ == nullptr) {
            ADD_FAILURE() << "cannot make a temporary stream";
            return;
        }
        if (!text.empty()) fwrite(text.data(), 1, text.size(), file_);
        rewind(file_);
    }
    ~TextStream() {
        if (file_ != nullptr) fclose(file_);
    }
    TextStream(const TextStream &) = delete;
    TextStream &operator=(const TextStream &) = delete;

    FILE *get() const { return file_; }
    // What is left to read.
    std::string rest() const {
        std::string text;
        int ch;
        while ((ch = getc(file_)) != EOF)
            text += (char)ch;
        return text;
    }
    // Everything in the stream, from its start.
    std::string all() const {
        fflush(file_);
        rewind(file_);
        return rest();
    }

  private:
    FILE *file_;
};

} // namespace tarvex_test

#endif
