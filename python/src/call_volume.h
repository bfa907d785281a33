#ifndef TARVEX_PYTHON_CALL_VOLUME_H
#define TARVEX_PYTHON_CALL_VOLUME_H

// A volume a binding uses for one call: one it read and deletes, or one
// borrowed from a handle.

#include <dezava_vo.h>

namespace tarvex_python {

class CallVolume {
  public:
    CallVolume() = default;
    ~CallVolume() {
        if (owned_ && volume_ != nullptr) delete_volume(volume_);
    }
    CallVolume(const CallVolume &) = delete;
    CallVolume &operator=(const CallVolume &) = delete;
    void borrow(Volume v) { volume_ = v, owned_ = false; }
    Volume *own() { return owned_ = true, &volume_; }
    Volume get() const { return volume_; }

  private:
    Volume volume_ = nullptr;
    bool owned_ = false;
};

} // namespace tarvex_python

#endif
