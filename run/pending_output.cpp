/*
 * Runs the waiting callback at most once, emptying its slot before the call.
 */
#include "run/pending_output.h"

#include <functional>
#include <utility>

#include "run/console_state.h"

void write_pending_output(ConsoleState& console)
{
    if (!console.pending_output) {
        return;
    }
    std::function<void()> pending = std::move(console.pending_output);
    // A moved-from std::function is in an unspecified state; only this assignment guarantees that
    // a nested call finds nothing.
    console.pending_output = nullptr;
    pending();
}
