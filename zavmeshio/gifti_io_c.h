#ifndef ZAVMESHIO_GIFTI_IO_C_H
#define ZAVMESHIO_GIFTI_IO_C_H

// The GIFTI library's header, which does not declare C linkage itself. The
// headers it includes (zlib, expat, the NIfTI library) come first, with
// their own.

#include <expat.h>
#include <nifti1_io.h>
#include <zlib.h>

extern "C" {
#include <gifti_io.h>
}

#endif
