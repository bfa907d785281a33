#ifndef TARVEX_PYTHON_MEMORY_ONLY_H
#define TARVEX_PYTHON_MEMORY_ONLY_H

// Volumes made while a MemoryOnly lives hold their voxels in memory, never
// in the block cache, so that NumPy can view them; the cache threshold that
// was set comes back at the end of the scope.

#include <cstdint>

#include <dezava_vo.h>

namespace tarvex_python {

class MemoryOnly {
  public:
    MemoryOnly() : saved_(get_n_bytes_cache_threshold()) { set_n_bytes_cache_threshold(-1); }
    ~MemoryOnly() { set_n_bytes_cache_threshold(saved_); }
    MemoryOnly(const MemoryOnly &) = delete;
    MemoryOnly &operator=(const MemoryOnly &) = delete;

  private:
    int64_t saved_;
};

} // namespace tarvex_python

#endif
