/*
 * Holds one Volume and deletes it on destruction unless it is null; copying is removed so two
 * owners never delete the same volume.
 */
#ifndef TARVEX_TEST_OWNED_VOLUME_H
#define TARVEX_TEST_OWNED_VOLUME_H

// A volume deleted when the test ends.

#include <dezava_vo.h>

namespace tarvex_test {

class OwnedVolume {
  public:
    explicit OwnedVolume(Volume v) : v_(v) {}
    ~OwnedVolume() {
        if (v_ != nullptr) delete_volume(v_);
    }
    OwnedVolume(const OwnedVolume &) = delete;
    OwnedVolume &operator=(const OwnedVolume &) = delete;
    Volume get() const { return v_; }
    Volume operator->() const { return v_; }

  private:
    Volume v_;
};

} // namespace tarvex_test

#endif
