#ifndef ZAVMESHIO_BYTE_SOURCE_H
#define ZAVMESHIO_BYTE_SOURCE_H

// A stream read through a buffer of our own, in runs of bytes (binary
// records) or in words (text formats), for the PLY and STL readers. Nothing
// is ever sized from what the file claims: the buffer grows only to the run
// asked for.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class ByteSource {
  public:
    explicit ByteSource(FILE *file) : file_(file) {}

    // The stream, of which the first n bytes were read already: they are
    // given again first.
    ByteSource(FILE *file, const unsigned char *read_already, size_t n)
        : file_(file), buffer_(read_already, read_already + n), end_(n) {}

    // The next n bytes, which are then passed; null when the stream ends
    // first.
    const unsigned char *take(size_t n) {
        if (end_ - begin_ < n && !fill(n)) return nullptr;
        const unsigned char *run = buffer_.data() + begin_;
        begin_ += n;
        return run;
    }

    // Up to want bytes from the current position, without passing them
    // (fewer only at the end of the stream): their start, their number in
    // *available.
    const unsigned char *peek(size_t want, size_t *available) {
        if (end_ - begin_ < want) (void)fill(want);
        *available = end_ - begin_;
        return buffer_.data() + begin_;
    }

    // Passes n bytes that peek gave.
    void skip(size_t n) { begin_ += n; }

    // How many bytes are left to read in a regular file; -1 for a stream of
    // unknown length. Arrays may be sized by this, never by a count a file
    // merely states.
    int64_t bytes_left() const;

    // The next byte, or -1 at the end of the stream.
    int next() {
        const unsigned char *byte = take(1);
        return byte != nullptr ? *byte : -1;
    }

    // The next line without its end ("\n" or "\r\n"); false at the end of the
    // stream, or when the line is longer than longest (then *line holds its
    // beginning).
    bool line(std::string *line, size_t longest);

    // The next word (a run of bytes other than blanks, tabs, carriage returns
    // and newlines), at most longest bytes; false when the stream ends before
    // one begins or the word is longer. The blank after it is not passed:
    // line() then gives the rest of the word's line ("" after "solid\n").
    bool word(std::string *word, size_t longest);

  private:
    bool fill(size_t n);

    FILE *file_;
    std::vector<unsigned char> buffer_;
    size_t begin_ = 0, end_ = 0;
};

#endif
