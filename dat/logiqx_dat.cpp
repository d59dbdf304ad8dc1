// Logiqx XML datafiles, as TOSEC and No-Intro publish them:
//
//   datafile := <datafile> [header] { game } </datafile>       (any root name is accepted)
//   header   := <header> { <name>T</name> | <description>T</description>
//                          | <version>T</version> | <date>T</date> | other } </header>
//   game     := <game name="N" ...> { <rom name= size= crc= sha1= .../> | other } </game>
//               (<machine> is read as <game>)
//
// Games count where they are children of the root, whatever its name; a <rom> counts where it
// is a child of its game. The entry is named after the game's name attribute.
#include <cstring>
#include <string>
#include <utility>

#include "dat/dat_game.h"
#include "dat/xml_dat_form.h"

namespace {

// Levels of the elements that matter: the root, its games and header, their children.
constexpr int GAME_DEPTH = 2;
constexpr int ROM_DEPTH = 3;

class LogiqxForm : public XmlDatForm {
public:
    void start_element(XmlDatTarget& target, int depth, const char* name, const char** attributes) override
    {
        if (depth == GAME_DEPTH) {
            if (std::strcmp(name, "game") == 0 || std::strcmp(name, "machine") == 0) {
                const char* game_name = find_xml_attribute(attributes, "name");
                in_game_ = true;
                game_ = DatGame();
                game_.has_name = game_name != nullptr;
                game_.name = game_name ? game_name : "";
                game_.line = target.line;
            } else if (std::strcmp(name, "header") == 0) {
                in_header_ = true;
            }
        } else if (depth == ROM_DEPTH && in_game_ && std::strcmp(name, "rom") == 0) {
            const char* crc = find_xml_attribute(attributes, "crc");
            if (crc != nullptr && crc[0] != '\0' && ++game_.crc_roms == 1) {
                const char* rom_name = find_xml_attribute(attributes, "name");
                const char* size = find_xml_attribute(attributes, "size");
                const char* sha1 = find_xml_attribute(attributes, "sha1");
                game_.rom = {rom_name ? rom_name : "", size ? size : "", crc, sha1 ? sha1 : ""};
            }
        } else if (depth == ROM_DEPTH && in_header_) {
            DatHeader& header = target.dat.header;
            static const std::pair<const char*, std::string DatHeader::*> fields[] = {
                {"name", &DatHeader::name},
                {"description", &DatHeader::description},
                {"version", &DatHeader::version},
                {"date", &DatHeader::date},
            };
            for (const auto& [field_name, field] : fields) {
                if (std::strcmp(name, field_name) == 0) {
                    header_field_ = &(header.*field);
                    header_field_->clear();
                }
            }
        }
    }

    void end_element(XmlDatTarget& target, int depth) override
    {
        if (depth == GAME_DEPTH) {
            if (in_game_) {
                add_dat_game(game_, game_.name, target.dat, target.entries);
            }
            in_game_ = false;
            in_header_ = false;
        } else if (depth == ROM_DEPTH) {
            header_field_ = nullptr;
        }
    }

    void text(std::string_view text) override
    {
        if (header_field_ != nullptr) {
            append_capped(*header_field_, text);
        }
    }

private:
    bool in_game_ = false;
    DatGame game_;
    bool in_header_ = false;
    std::string* header_field_ = nullptr;  // the header text being gathered, if any
};

}  // namespace

std::unique_ptr<XmlDatForm> make_logiqx_form() { return std::make_unique<LogiqxForm>(); }
