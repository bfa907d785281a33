/*
 * Holds the process's single reason function and passes each reason to it, printing the reason
 * first when asked; a null name or reason becomes an empty string in both places.
 */
#include "Prog_utils/failure_reasons.h"

#include "Prog_utils/messages.h"

namespace {

failure_reason_function reason_function = nullptr;

} // namespace

failure_reason_function set_failure_reason_function(failure_reason_function function) {
    failure_reason_function previous = reason_function;
    reason_function = function;
    return previous;
}

void print_failure_reason(const char *name, const char *reason) {
    print_error("\"%s\": %s.\n", name != nullptr ? name : "", reason != nullptr ? reason : "");
    tell_failure_reason(name, reason);
}

void tell_failure_reason(const char *name, const char *reason) {
    if (reason_function != nullptr)
        reason_function(name != nullptr ? name : "", reason != nullptr ? reason : "");
}
