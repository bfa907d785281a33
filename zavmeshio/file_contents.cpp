/*
 * Builds a file's bytes as an ordered list of runs, each a pointer and a length, without copying
 * borrowed arrays. Owned runs point into strings kept in a deque, so their pointers stay valid as
 * more strings are added, and owner_of_run_ links each run to its string for replace. size_ tracks
 * the total, which pad_to_four uses to align. write and joined walk the runs in order.
 */
#include "file_contents.h"

namespace {

const size_t NOT_OWNED = size_t(-1);
const char ZEROS[4] = {0, 0, 0, 0};

} // namespace

void FileContents::borrow(const void *data, size_t size) {
    runs_.emplace_back(static_cast<const char *>(data), size);
    owner_of_run_.push_back(NOT_OWNED);
    size_ += size;
}

size_t FileContents::own(std::string bytes) {
    owned_.push_back(std::move(bytes));
    runs_.emplace_back(owned_.back().data(), owned_.back().size());
    owner_of_run_.push_back(owned_.size() - 1);
    size_ += owned_.back().size();
    return runs_.size() - 1;
}

void FileContents::replace(size_t run, std::string bytes) {
    std::string &held = owned_[owner_of_run_[run]];
    // When the new string is shorter, the unsigned difference wraps, but adding it still gives the
    // right total.
    size_ += bytes.size() - held.size();
    held = std::move(bytes);
    runs_[run] = {held.data(), held.size()};
}

void FileContents::pad_to_four() {
    if (size_ % 4 != 0) borrow(ZEROS, 4 - size_ % 4);
}

bool FileContents::write(FILE *file) const {
    for (const auto &run : runs_)
        if (run.second > 0 && fwrite(run.first, 1, run.second, file) != run.second) return false;
    return true;
}

std::string FileContents::joined() const {
    std::string all;
    all.reserve(size_);
    for (const auto &run : runs_)
        all.append(run.first, run.second);
    return all;
}
