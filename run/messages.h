// Console messages and the messages log.
//
// Every console message of the run goes through emit_message: it is written to standard
// output unless `quiet` is set, and copied to the messages log "MSX1Msgs.txt" when
// `logmsgs` is set. Messages carry their own line ends; nothing is added. A message of
// any length is written whole.
#pragma once

#include <cstdarg>
#include <string>

struct ConsoleState;

void emit_message(ConsoleState& console, const char* format, ...) __attribute__((format(printf, 2, 3)));

// printf-style formatting into a string of any length.
std::string format_text(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string format_text_v(const char* format, va_list args);

// Closes the messages log if it is open (the driver's last step).
void close_messages_log(ConsoleState& console);
