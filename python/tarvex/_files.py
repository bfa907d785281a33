"""Writing a file whole from Python: complete, or not at all."""

import errno
import os
import tempfile


def _umask():
    mask = os.umask(0)
    os.umask(mask)
    return mask


def write_whole(path, data):
    """Writes the bytes data to path under a temporary name beside it, then
    renames it over path, so a failure leaves an older file as it was and
    nothing else behind. A place where path cannot be made raises the
    OSError of why (FileNotFoundError for a missing folder, ...) naming
    path, never the temporary name."""
    path = os.fspath(path)
    folder = os.path.dirname(os.path.abspath(path))
    if not os.path.isdir(folder):
        code = errno.ENOENT if not os.path.exists(folder) else errno.ENOTDIR
        raise OSError(code, "%s (no folder %r)" % (os.strerror(code), folder), path)
    if os.path.isdir(path):
        raise IsADirectoryError(errno.EISDIR, os.strerror(errno.EISDIR), path)
    try:
        handle, temporary = tempfile.mkstemp(dir=folder, prefix="." + os.path.basename(path),
                                             suffix=".tmp")
    except OSError as error:
        raise type(error)(error.errno, error.strerror, path) from None
    try:
        with os.fdopen(handle, "wb") as file:
            file.write(data)
            file.flush()
            os.fsync(file.fileno())
        # mkstemp makes the file private; a written file gets the usual modes.
        os.chmod(temporary, 0o666 & ~_umask())
        os.replace(temporary, path)
    except BaseException:
        if os.path.lexists(temporary):
            os.remove(temporary)
        raise
