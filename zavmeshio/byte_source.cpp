#include "byte_source.h"

#include <algorithm>
#include <cstring>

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
    return true;
}
