/*
 * Keeps the test fault in one process-wide variable.
 */
#include "Transforms/tag_fit_hook.h"

namespace {
Tag_fit_fault current_fault = TAG_FIT_NO_FAULT;
}

void set_tag_fit_fault(Tag_fit_fault fault) {
    current_fault = fault;
}

Tag_fit_fault get_tag_fit_fault(void) {
    return current_fault;
}
