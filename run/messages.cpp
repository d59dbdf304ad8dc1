#include "run/messages.h"

#include <cstdio>
#include <vector>

#include "run/names.h"
#include "run/output_files.h"
#include "run/console_state.h"
#include "run/pending_output.h"

std::string format_text_v(const char* format, va_list args)
{
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length <= 0) {
        return std::string();
    }
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    return std::string(buffer.data(), static_cast<size_t>(length));
}

std::string format_text(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_v(format, args);
    va_end(args);
    return text;
}

// Opens the messages log. The placement notice that open_output_file may give is emitted
// only after the log is recorded as open, so that it cannot start a second opening and
// still reaches the log itself.
static void open_messages_log(ConsoleState& console)
{
    console.opening_messages_log = true;
    std::string notice;
    console.messages_log = open_output_file_noting(console, system_file_name("Msgs"), "a", notice);
    console.opening_messages_log = false;
    if (!notice.empty()) {
        emit_message(console, "%s", notice.c_str());
    }
}

void emit_message(ConsoleState& console, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = format_text_v(format, args);
    va_end(args);

    write_pending_output(console);
    if (console.opt_logmsgs && !console.opening_messages_log) {
        // While the log cannot be opened, every message tries again.
        if (!console.messages_log.is_open()) {
            open_messages_log(console);
        }
        if (console.messages_log.is_open()) {
            console.messages_log.write_text(text);
        }
    }
    if (!console.opt_quiet && !text.empty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        console.console_mid_line = text.back() != '\n';
    }
}

void close_messages_log(ConsoleState& console) { console.messages_log.close(); }
