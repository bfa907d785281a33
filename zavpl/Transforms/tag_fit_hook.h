#ifndef ZAVPL_TAG_FIT_HOOK_H
#define ZAVPL_TAG_FIT_HOOK_H

// For tests only: faults the child of safe_compute_transform_from_tags can be
// told to show, so the parent's handling of each can be checked. The setting
// is process-wide and inherited by the child; TAG_FIT_NO_FAULT in normal use.

typedef enum {
    TAG_FIT_NO_FAULT = 0,
    TAG_FIT_FIT_CRASHES,         // compute_transform_from_tags aborts
    TAG_FIT_CHILD_EXITS_NONZERO, // a good result, then exit status 3
    TAG_FIT_CHILD_CUTS_RESULT,   // only the first half of the result is sent
    TAG_FIT_CHILD_ADDS_TEXT,     // a short text after the result
    TAG_FIT_CHILD_FLOODS_PIPE,   // text after the result, many times a pipe's buffer
    TAG_FIT_CHILD_PADS_RESULT    // not a fault: a good result with comment lines
                                 // many times a pipe's buffer
} Tag_fit_fault;

void set_tag_fit_fault(Tag_fit_fault fault);
Tag_fit_fault get_tag_fit_fault(void);

#endif
