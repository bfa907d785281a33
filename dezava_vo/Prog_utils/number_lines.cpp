// Long runs of ASCII numbers formatted into memory and written in large
// pieces, instead of one stream call per value: the point, normal, colour
// and index lists of object files hold millions of numbers. The text is
// that of the one-by-one writers.

#include <algorithm>
#include <charconv>
#include <memory>

#include "Prog_utils/messages.h"
#include "Prog_utils/number_text.h"
#include "Prog_utils/value_io.h"

namespace {

constexpr size_t PIECE_BYTES = 1 << 18;
// Room for one value: its blank, its text and a newline.
constexpr size_t VALUE_ROOM = NUMBER_TEXT_MAX + 2;

// Text collected in memory and written to the stream whenever it fills.
class TextPieces {
  public:
    TextPieces(FILE *file, size_t expected_bytes)
        : file_(file), size_(std::min(expected_bytes, PIECE_BYTES) + VALUE_ROOM),
          buffer_(new char[size_]), end_(buffer_.get()) {}

    // Where the next value goes: at least VALUE_ROOM bytes follow.
    char *room() {
        if ((size_t)(end_ - buffer_.get()) + VALUE_ROOM > size_) flush();
        return end_;
    }
    void advance(char *end) { end_ = end; }

    // False once any byte failed to go out.
    bool flush() {
        size_t length = (size_t)(end_ - buffer_.get());
        if (ok_ && length > 0) ok_ = fwrite_unlocked(buffer_.get(), 1, length, file_) == length;
        end_ = buffer_.get();
        return ok_;
    }

  private:
    FILE *file_;
    size_t size_;
    std::unique_ptr<char[]> buffer_;
    char *end_;
    bool ok_ = true;
};

// Writes n values, each a blank and its text (format), with a newline after
// every per_line'th value and after the last.
template <typename T, typename Format>
Status output_run(FILE *file, int n, const T values[], int per_line, Format format,
                  const char *failure_text, size_t typical_bytes) {
    if (n <= 0) return OK;
    TextPieces pieces(file, (size_t)n * typical_bytes);
    int in_line = 0;
    for (int i = 0; i < n; ++i) {
        char *p = pieces.room();
        *p++ = ' ';
        p = format(p, values[i]);
        if (++in_line == per_line || i == n - 1) {
            *p++ = '\n';
            in_line = 0;
        }
        pieces.advance(p);
    }
    if (!pieces.flush()) {
        print_error("%s", failure_text);
        print_system_error();
        return ERROR;
    }
    return OK;
}

char *format_int(char *p, int value) {
    return std::to_chars(p, p + NUMBER_TEXT_MAX, value).ptr;
}

} // namespace

Status output_ints(FILE *file, int n, const int values[], int per_line) {
    return output_run(file, n, values, per_line, format_int, "Error outputting int.  ", 8);
}

Status output_unsigned_chars(FILE *file, int n, const unsigned char values[], int per_line) {
    return output_run(
        file, n, values, per_line, [](char *p, unsigned char c) { return format_int(p, c); },
        "Error outputting unsigned char.  ", 4);
}

Status output_floats(FILE *file, int n, const float values[], int per_line) {
    return output_run(
        file, n, values, per_line,
        [](char *p, float value) { return format_general(p, value, 6, 2); },
        "Error outputting float.  ", 10);
}
