/*
 * Keeps one count for the whole process, starting at zero and never reset.
 */
#include "platform/own_changes.h"

namespace platform {

namespace {
uint64_t changes_made = 0;
}

void note_own_change() { ++changes_made; }

uint64_t own_changes() { return changes_made; }

}  // namespace platform
