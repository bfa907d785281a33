#ifndef DEZAVA_VO_VOXEL_DISPATCH_H
#define DEZAVA_VO_VOXEL_DISPATCH_H

// The passes over whole volumes run one loop per storage type: f is called
// with a null pointer of the element type of type (unsigned char, ...,
// double), which names the type for a generic lambda. FALSE for
// NO_DATA_TYPE and values outside the enumeration.

#include <cstdint>

#include "Volumes/data_types.h"

template <class F> bool with_voxel_type(Data_types type, F &&f) {
    switch (type) {
    case UNSIGNED_BYTE:
        f((const unsigned char *)nullptr);
        return true;
    case SIGNED_BYTE:
        f((const signed char *)nullptr);
        return true;
    case UNSIGNED_SHORT:
        f((const unsigned short *)nullptr);
        return true;
    case SIGNED_SHORT:
        f((const short *)nullptr);
        return true;
    case UNSIGNED_INT:
        f((const uint32_t *)nullptr);
        return true;
    case SIGNED_INT:
        f((const int32_t *)nullptr);
        return true;
    case FLOAT:
        f((const float *)nullptr);
        return true;
    case DOUBLE:
        f((const double *)nullptr);
        return true;
    default:
        return false;
    }
}

#endif
