#ifndef ZAVMESHIO_LITTLE_ENDIAN_H
#define ZAVMESHIO_LITTLE_ENDIAN_H

// Values stored in the byte order of the formats (glTF, STL, our PLY):
// little-endian whatever the host's.

#include <algorithm>
#include <cstring>

template <typename T> char *put_little_endian(char *out, T value) {
    memcpy(out, &value, sizeof value);
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    std::reverse(out, out + sizeof value);
#endif
    return out + sizeof value;
}

// The value stored at in, in little-endian order when little is true, else
// big-endian.
template <typename T> T get_stored(const unsigned char *in, bool little = true) {
    unsigned char bytes[sizeof(T)];
    memcpy(bytes, in, sizeof(T));
#if __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    const bool swap = little;
#else
    const bool swap = !little;
#endif
    if (swap) std::reverse(bytes, bytes + sizeof(T));
    T value;
    memcpy(&value, bytes, sizeof(T));
    return value;
}

#endif
