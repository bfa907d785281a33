#ifndef ZAVMESHIO_GIFTI_LIBRARY_H
#define ZAVMESHIO_GIFTI_LIBRARY_H

// Calls into the GIFTI library. It writes its complaints to the standard
// streams itself, some of them about files that read well; while a
// GiftiLibraryCall lives they are kept instead, so that the caller says
// what matters once, as our own message. It reads and writes numbers with
// the C library's locale-dependent functions: the call runs under the C
// locale's numbers, so a program that set a comma-decimal locale still reads
// and writes "1.5".

#include <cstdio>
#include <string>

class GiftiLibraryCall {
  public:
    GiftiLibraryCall();
    ~GiftiLibraryCall();
    GiftiLibraryCall(const GiftiLibraryCall &) = delete;
    GiftiLibraryCall &operator=(const GiftiLibraryCall &) = delete;

    // The first complaint that tells of a failure, without the library's
    // "** ": notes on matters we do not rely on (dimensions of size 1, a
    // coordinate system on an array of values, an element it skips, an
    // external file it looked for beside the working folder, which we read
    // ourselves) are passed over. Empty when there is none.
    std::string failure();

  private:
    void restore();

    FILE *kept_ = nullptr;
    char *text_ = nullptr;
    size_t size_ = 0;
    FILE *saved_err_ = nullptr, *saved_out_ = nullptr;
    void *saved_locale_ = nullptr, *c_numbers_ = nullptr;
    bool restored_ = false;
};

#endif
