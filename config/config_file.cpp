#include "config/config_file.h"

#include "common/text.h"
#include "run/messages.h"
#include "run/run_settings.h"
#include "platform/file_stream.h"
#include "platform/file_system.h"

namespace {

bool starts_with(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

bool starts_with_ignoring_case(const std::string& text, const char* prefix)
{
    std::string_view wanted(prefix);
    return text.size() >= wanted.size() && equal_ignoring_ascii_case(std::string_view(text).substr(0, wanted.size()), wanted);
}

// Values and paths end at the first control character or byte above 127, which also
// drops the line end.
std::string cut_at_control(const std::string& text)
{
    for (size_t i = 0; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c > 127) {
            return text.substr(0, i);
        }
    }
    return text;
}

// The file is written on Windows as often as anywhere, so both '\' and '/' separate the
// levels of a pattern's directory; the program itself uses the platform's separator.
std::string with_platform_separators(std::string directory)
{
    for (char& c : directory) {
        if (c == '\\' || c == '/') {
            c = platform::PATH_SEPARATOR;
        }
    }
    if (directory.empty() || directory.back() != platform::PATH_SEPARATOR) {
        directory.push_back(platform::PATH_SEPARATOR);
    }
    return directory;
}

void take_oldformat_line(RunSettings& rs, const std::string& line)
{
    char choice = line.size() > 10 ? line[10] : '\0';
    if (choice == 'y' || choice == 'Y') {
        if (!rs.opt_oldformat) {
            emit_message(rs, "Old Format Enabled\n");
        }
        rs.opt_oldformat = true;
    } else if (choice == 'n' || choice == 'N') {
        if (rs.opt_oldformat) {
            emit_message(rs, "New Format Enabled\n");
        }
        rs.opt_oldformat = false;
    }
}

// A line that ends the section: a header of any section. A ':' after the bracket makes
// it a pattern line instead (a pattern may start with '[').
bool is_section_end(const std::string& line)
{
    return line[0] == '[' && line.find(']') != std::string::npos && line.find(':', 1) == std::string::npos;
}

void take_extension_line(RunConfig& config, const std::string& line)
{
    std::string list = cut_at_control(line).substr(4);
    config.extension_list = (!list.empty() && list[0] == '.') ? list : "." + list;
}

// "pattern:directory;extension;include". The record is stored whatever its fields say;
// only an over-long extension is refused (and reported).
void take_pattern_line(RunSettings& rs, const std::string& line, size_t colon)
{
    PatternRecord record;
    record.pattern = line.substr(0, colon);
    std::string directory = cut_at_control(line.substr(colon + 1));
    size_t first_semicolon = directory.find(';');
    if (first_semicolon != std::string::npos) {
        std::string extension = directory.substr(first_semicolon + 1);
        size_t second_semicolon = extension.find(';');
        if (second_semicolon != std::string::npos) {
            char flag = second_semicolon + 1 < extension.size() ? extension[second_semicolon + 1] : '\0';
            if (flag == 'N' || flag == 'n') {
                record.include = 0;
            }
            extension.resize(second_semicolon);
        }
        if (extension.size() < EXTENSION_LIMIT) {
            record.extension = extension;
        } else {
            emit_message(rs, "Extensions in .cfg file must be < 6 chars\n");
        }
        directory.resize(first_semicolon);
    }
    record.directory = with_platform_separators(directory);
    rs.patterns.push_back(std::move(record));
}

}  // namespace

void reset_config(RunConfig& config)
{
    config.patterns.clear();
    config.extension_list.clear();
}

void finish_config(RunConfig& config)
{
    if (config.extension_list.empty()) {
        config.extension_list = DEFAULT_EXTENSION_LIST;
    }
}

bool take_config_line(RunSettings& rs, ConfigReadState& state, const std::string& piece)
{
    // A NUL byte ends the text of a line, as it does for every other text the program
    // handles; what follows it on that line is not looked at.
    std::string line = piece.substr(0, piece.find('\0'));

    if (line.size() <= 2) {
        return true;
    }
    if (line.size() >= CONFIG_LINE_TOO_LONG) {
        emit_message(rs, "Line [%s] too long in .cfg file\n", line.c_str());
        return true;
    }
    if (line[0] == '#') {
        return true;
    }
    // Valid in every section and outside all of them.
    if (starts_with_ignoring_case(line, "oldformat=")) {
        take_oldformat_line(rs, line);
    }

    bool keep_reading = true;
    if (state.in_section) {
        if (is_section_end(line)) {
            state.in_section = false;
        } else if (starts_with(line, "EXT=")) {
            take_extension_line(rs, line);
        } else if (size_t colon = line.find(':'); colon == std::string::npos) {
            emit_message(rs, "Cannot interpret \"%s\"\n", line.c_str());
        } else {
            take_pattern_line(rs, line, colon);
            if (static_cast<int>(rs.patterns.size()) >= MAX_PATTERNS) {
                emit_message(rs, "Only %d patterns allowed!\n", MAX_PATTERNS);
                keep_reading = false;
            }
        }
    }
    // The section text is a prefix: "[MSX1] (cartridges)" opens the section too.
    if (starts_with(line, rs.config_section)) {
        state.in_section = true;
    }
    return keep_reading;
}

void load_config(RunSettings& rs)
{
    if (rs.config_loaded) {
        return;
    }
    reset_config(rs);
    // An installed program also looks in the user's configuration folder when there is
    // no file beside it; the message names the last place tried.
    std::string path = rs.program_dir + CONFIG_FILE_NAME;
    platform::FileStream file;
    if (!file.open(path, "r") && !rs.user_config_dir.empty()) {
        path = rs.user_config_dir + CONFIG_FILE_NAME;
        file.open(path, "r");
    }
    if (!file.is_open()) {
        emit_message(rs, "Cannot open %s, Using Default Settings\n", path.c_str());
        finish_config(rs);
        return;
    }
    ConfigReadState state;
    std::string piece;
    while (file.read_line(piece, CONFIG_READ_LIMIT)) {
        if (!take_config_line(rs, state, piece)) {
            break;
        }
    }
    file.close();
    rs.config_loaded = true;
    finish_config(rs);
}
