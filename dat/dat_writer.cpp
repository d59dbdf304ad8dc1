/*
 * Builds the whole document in one string by appending, passing each text of the header and
 * entries through xml_escaped before it meets the markup. xml_escaped walks its input in whole
 * UTF-8 characters as utf8_char_length measures them, and its one result serves both attributes
 * and element text. Nothing is written to disk here; the finished string is returned.
 */
#include "dat/dat_writer.h"

#include <cinttypes>
#include <cstdio>

#include "dat/utf8_text.h"

namespace {

void append_element(std::string& out, const char* indent, const char* name, const std::string& text)
{
    if (!text.empty()) {
        out += std::string(indent) + "<" + name + ">" + xml_escaped(text) + "</" + name + ">\n";
    }
}

}  // namespace

std::string xml_escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t pos = 0; pos < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[pos]);
        if (c >= 0x80) {
            size_t length = utf8_char_length(text, pos);
            if (length == 0) {
                out.push_back('?');
                ++pos;
            } else {
                out.append(text.substr(pos, length));
                pos += length;
            }
            continue;
        }
        ++pos;
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        // An XML parser turns a literal tab or line end inside an attribute value into a blank; a
        // character reference keeps it.
        case '\t': out += "&#9;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out.push_back(c < 0x20 ? '?' : static_cast<char>(c)); break;  // no XML 1.0 characters
        }
    }
    return out;
}

std::string format_dat(const DatHeader& header, const std::vector<DatEntry>& entries)
{
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<datafile>\n\t<header>\n";
    append_element(out, "\t\t", "name", header.name);
    append_element(out, "\t\t", "description", header.description);
    append_element(out, "\t\t", "version", header.version);
    append_element(out, "\t\t", "date", header.date);
    append_element(out, "\t\t", "author", header.author);
    out += "\t</header>\n";
    for (const DatEntry& entry : entries) {
        std::string name = xml_escaped(entry.name);
        out += "\t<game name=\"" + name + "\">\n";
        out += "\t\t<description>" + name + "</description>\n";
        out += "\t\t<rom name=\"" + xml_escaped(entry.rom_name.empty() ? entry.name : entry.rom_name) + "\"";
        // A size of 0 is still written, as size="0"; a negative one drops the attribute.
        if (entry.size >= 0) {
            out += " size=\"" + std::to_string(entry.size) + "\"";
        }
        // Eight hex digits and the terminating null; the zero padding makes 0x1a2b come out as
        // "00001a2b".
        char crc[9];
        std::snprintf(crc, sizeof crc, "%08" PRIx32, entry.crc);
        out += std::string(" crc=\"") + crc + "\"";
        if (!entry.sha1.empty()) {
            out += " sha1=\"" + xml_escaped(entry.sha1) + "\"";
        }
        out += "/>\n\t</game>\n";
    }
    out += "</datafile>\n";
    return out;
}
