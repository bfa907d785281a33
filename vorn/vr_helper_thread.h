#ifndef VORN_VR_HELPER_THREAD_H
#define VORN_VR_HELPER_THREAD_H

// One helper thread that takes pure computation (converting values already
// read, never a call into the library's state) off the calling thread, so
// that the caller can read the next piece meanwhile.
//
// A task is a number of independent parts. VR_helper_post hands it over;
// the helper runs parts as it gets to them. VR_helper_finish runs every
// part the helper has not begun on the calling thread and waits for those
// it has: a part always runs exactly once, whichever thread runs it, and
// when the helper gets no processor (a busy machine, one core, a forked
// child without the thread) the caller simply does all the work itself.
// One caller at a time, like the rest of the library.

struct VR_helper_task {
    void (*run)(void *data, int part);
    void *data;
    int n_parts;
};

// Whether posting is worth it: a second core and a helper thread exist.
bool VR_helper_available();

// Hands the task over; the previous one must have been finished.
void VR_helper_post(const VR_helper_task &task);

// Returns once every part of the posted task has run. Does nothing when no
// task is posted.
void VR_helper_finish();

#endif
