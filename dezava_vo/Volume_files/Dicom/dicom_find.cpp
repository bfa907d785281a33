// Finding DICOM images: files and folders (searched recursively, in name
// order), DICOMDIRs followed, each file read once however it is reached.
// Headers are read on several threads; notes and complaints are told in
// the order the files were found, so a run says the same whatever the
// thread count.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <set>
#include <thread>

#include "Prog_utils/messages.h"
#include "Volume_files/Dicom/dicom_internal.h"

namespace fs = std::filesystem;

namespace {

// One per file found: read_headers fills it, and kind decides which field find_dicom_images reads
// (images, referenced for a DICOMDIR, or why for a note or error).
struct file_result {
    dicom_file_kind kind = DICOM_NOT_DICOM;
    std::vector<dicom_image> images;
    std::vector<std::string> referenced;
    std::string why;
};

// Entries are sorted so the order depends only on names; anything not a directory, even a path
// that failed to stat, is listed as a file, and a directory read stops at its first error, keeping
// what it has listed.
void list_files(const fs::path &path, std::vector<std::string> *files) {
    std::error_code error;
    if (fs::is_directory(path, error)) {
        std::vector<fs::path> entries;
        for (fs::directory_iterator it(path, error), end; !error && it != end; it.increment(error))
            entries.push_back(it->path());
        std::sort(entries.begin(), entries.end());
        for (const fs::path &entry : entries)
            list_files(entry, files);
    } else {
        files->push_back(path.string());
    }
}

// The file a DICOMDIR names, matched without regard to case where the
// exact name is missing (media written by other systems differ in case).
std::string existing_name(const std::string &path) {
    std::error_code error;
    // Each component is tried exactly first, then case-insensitively among its folder's entries;
    // if any component matches nothing, the path is returned unchanged and read_dicom_header
    // reports it.
    if (fs::exists(path, error)) return path;
    fs::path wanted(path);
    fs::path found = wanted.root_path();
    for (const fs::path &part : wanted.relative_path()) {
        fs::path exact = found / part;
        if (fs::exists(exact, error)) {
            found = exact;
            continue;
        }
        bool matched = false;
        for (fs::directory_iterator it(found.empty() ? "." : found, error), end;
             !error && it != end; it.increment(error)) {
            std::string a = it->path().filename().string(), b = part.string();
            if (a.size() == b.size() &&
                std::equal(a.begin(), a.end(), b.begin(),
                           [](char x, char y) { return toupper(x) == toupper(y); })) {
                found = it->path();
                matched = true;
                break;
            }
        }
        if (!matched) return path;
    }
    return found.string();
}

void read_headers(const std::vector<std::string> &files, int n_threads,
                  std::vector<file_result> *results) {
    // Results are sized before the threads start, so slot i belongs to files[i] alone and threads
    // never write the same element.
    results->assign(files.size(), file_result());
    std::atomic<size_t> next{0};
    auto work = [&] {
        // The atomic counter hands out one index at a time; a thread stops once its claimed index
        // is past the end.
        for (size_t i = next++; i < files.size(); i = next++) {
            file_result &r = (*results)[i];
            r.kind = read_dicom_header(files[i], &r.images, &r.referenced, &r.why);
        }
    };
    // At least one and no more threads than files; the calling thread works too, so only n - 1 are
    // started.
    int n = std::max(1, std::min<int>(n_threads, (int)files.size()));
    silence_gdcm();
    std::vector<std::thread> threads;
    for (int t = 1; t < n; ++t)
        threads.emplace_back(work);
    work();
    for (std::thread &t : threads)
        t.join();
}

// Used as the key of seen, so one file reached through different spellings or links is read once;
// on error the path serves as given.
std::string canonical_name(const std::string &path) {
    std::error_code error;
    fs::path canonical = fs::weakly_canonical(path, error);
    return error ? path : canonical.string();
}

} // namespace

std::vector<dicom_image> find_dicom_images(const std::vector<std::string> &inputs, int n_threads,
                                           int *n_damaged) {
    *n_damaged = 0;
    std::vector<dicom_image> images;
    std::set<std::string> seen;
    std::vector<std::string> pending;
    for (const std::string &input : inputs) {
        std::error_code error;
        if (!fs::exists(input, error)) {
            print_error("%s: no such file or folder\n", input.c_str());
            ++*n_damaged;
            continue;
        }
        list_files(input, &pending);
    }
    // DICOMDIRs add files; each round reads the files not read before.
    while (!pending.empty()) {
        std::vector<std::string> files;
        for (const std::string &file : pending)
            if (seen.insert(canonical_name(file)).second) files.push_back(file);
        pending.clear();
        std::vector<file_result> results;
        read_headers(files, n_threads, &results);
        // Results are handled in the order of files, not of completion, so messages come out the
        // same for any thread count.
        for (size_t i = 0; i < files.size(); ++i) {
            file_result &r = results[i];
            switch (r.kind) {
            case DICOM_IMAGES:
                for (dicom_image &image : r.images)
                    images.push_back(std::move(image));
                break;
            case DICOM_NOT_DICOM:
                print("note: %s: %s, skipped\n", files[i].c_str(), r.why.c_str());
                break;
            case DICOM_NOT_IMAGE:
                print("note: %s: %s, skipped\n", files[i].c_str(), r.why.c_str());
                break;
            case DICOM_DAMAGED:
                print_error("%s: %s\n", files[i].c_str(), r.why.c_str());
                ++*n_damaged;
                break;
            case DICOM_DIRECTORY:
                for (const std::string &named : r.referenced)
                    pending.push_back(existing_name(named));
                break;
            }
        }
    }
    return images;
}
