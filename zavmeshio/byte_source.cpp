#include "byte_source.h"

#include <algorithm>
#include <cstring>
#include <sys/stat.h>

namespace {

const size_t READ_SIZE = 1 << 16;

bool is_space(int c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

bool ByteSource::fill(size_t n) {
    // Keep what is left at the front, then read until n bytes are there.
    if (begin_ > 0) {
        memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    if (buffer_.size() < std::max(n, READ_SIZE)) buffer_.resize(std::max(n, READ_SIZE));
    while (end_ < n) {
        size_t got = fread(buffer_.data() + end_, 1, buffer_.size() - end_, file_);
        if (got == 0) return false;
        end_ += got;
    }
    return true;
}

bool ByteSource::line(std::string *line, size_t longest) {
    line->clear();
    int c = next();
    if (c < 0) return false;
    for (; c >= 0 && c != '\n'; c = next()) {
        if (line->size() == longest) return false;
        line->push_back(char(c));
    }
    if (!line->empty() && line->back() == '\r') line->pop_back();
    return true;
}

bool ByteSource::word(std::string *word, size_t longest) {
    word->clear();
    int c = next();
    while (c >= 0 && is_space(c))
        c = next();
    if (c < 0) return false;
    for (; c >= 0 && !is_space(c); c = next()) {
        if (word->size() == longest) return false;
        word->push_back(char(c));
    }
    // The blank that ended the word is left unread (it is still in the
    // buffer, just passed), so that a line read next is the rest of the
    // word's own line.
    if (c >= 0) --begin_;
    return true;
}

int64_t ByteSource::bytes_left() const {
    struct stat info;
    const int descriptor = fileno(file_);
    if (descriptor < 0 || fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    const long position = ftell(file_);
    if (position < 0) return -1;
    return std::max<int64_t>(0, int64_t(info.st_size) - position) + int64_t(end_ - begin_);
}
