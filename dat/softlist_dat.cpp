// Software lists, the XML form of MAME's hash/*.xml (such as msx1_cart.xml, the source of
// the built-in table):
//
//   list     := <softwarelist name="N" description="D"> { software } </softwarelist>
//   software := <software name="N" ...> { <description>T</description> | <year>T</year>
//                 | <publisher>T</publisher> | part | other } </software>
//   part     := <part ...> { <dataarea name="A" ...> { <rom name= size= crc= sha1=
//                 status= .../> | other } </dataarea> | other } </part>
//
// Only the ROMs of data areas named "rom" count (others hold chips such as a kanji font);
// a software is an entry when those hold exactly one ROM with a CRC. Its ROMs' names are
// chip names, so the entry is named from the software's description, year and publisher
// by the built-in table's rules (softlist_names.h), a ROM with status="baddump" giving the
// bad-dump tag. A text counts up to the first element inside it, as the table's generator
// reads it; the first <description>, <year> and <publisher> of a software count.
#include <cstring>
#include <string>

#include "dat/dat_game.h"
#include "dat/softlist_names.h"
#include "dat/xml_dat_form.h"

namespace {

constexpr int SOFTWARE_DEPTH = 2;
constexpr int FACT_DEPTH = 3;  // <description>, <year>, <publisher>, <part>
constexpr int AREA_DEPTH = 4;
constexpr int ROM_DEPTH = 5;

class SoftlistForm : public XmlDatForm {
public:
    void start_element(XmlDatTarget& target, int depth, const char* name, const char** attributes) override
    {
        text_field_ = nullptr;  // a text ends at the first element inside it
        if (depth == 1) {
            const char* list_name = find_xml_attribute(attributes, "name");
            const char* description = find_xml_attribute(attributes, "description");
            target.dat.header.name = list_name ? list_name : "";
            target.dat.header.description = description ? description : "";
        } else if (depth == SOFTWARE_DEPTH) {
            in_software_ = std::strcmp(name, "software") == 0;
            game_ = DatGame();
            game_.line = target.line;
            facts_ = SoftwareFacts();
            seen_description_ = seen_year_ = seen_publisher_ = false;
        } else if (depth == FACT_DEPTH && in_software_) {
            in_part_ = std::strcmp(name, "part") == 0;
            start_fact(name, "description", seen_description_, facts_.description);
            start_fact(name, "year", seen_year_, facts_.year);
            start_fact(name, "publisher", seen_publisher_, facts_.publisher);
        } else if (depth == AREA_DEPTH && in_part_) {
            const char* area = find_xml_attribute(attributes, "name");
            in_rom_area_ = std::strcmp(name, "dataarea") == 0 && area != nullptr && std::strcmp(area, "rom") == 0;
        } else if (depth == ROM_DEPTH && in_rom_area_ && std::strcmp(name, "rom") == 0) {
            const char* crc = find_xml_attribute(attributes, "crc");
            if (crc != nullptr && crc[0] != '\0' && ++game_.crc_roms == 1) {
                const char* rom_name = find_xml_attribute(attributes, "name");
                const char* size = find_xml_attribute(attributes, "size");
                const char* sha1 = find_xml_attribute(attributes, "sha1");
                const char* status = find_xml_attribute(attributes, "status");
                game_.rom = {rom_name ? rom_name : "", size ? size : "", crc, sha1 ? sha1 : ""};
                facts_.bad_dump = status != nullptr && std::strcmp(status, "baddump") == 0;
            }
        }
    }

    void end_element(XmlDatTarget& target, int depth) override
    {
        text_field_ = nullptr;
        if (depth == SOFTWARE_DEPTH && in_software_) {
            game_.name = facts_.description;
            game_.has_name = seen_description_;
            add_dat_game(game_, softlist_entry_name(facts_), target.dat, target.entries);
            in_software_ = false;
        } else if (depth == FACT_DEPTH) {
            in_part_ = false;
        } else if (depth == AREA_DEPTH) {
            in_rom_area_ = false;
        }
    }

    void text(std::string_view text) override
    {
        if (text_field_ != nullptr) {
            append_capped(*text_field_, text);
        }
    }

private:
    void start_fact(const char* name, const char* fact, bool& seen, std::string& field)
    {
        if (std::strcmp(name, fact) == 0 && !seen) {
            seen = true;
            text_field_ = &field;
        }
    }

    bool in_software_ = false;
    bool in_part_ = false;
    bool in_rom_area_ = false;
    DatGame game_;
    SoftwareFacts facts_;
    bool seen_description_ = false;
    bool seen_year_ = false;
    bool seen_publisher_ = false;
    std::string* text_field_ = nullptr;  // the text being gathered, if any
};

}  // namespace

std::unique_ptr<XmlDatForm> make_softlist_form() { return std::make_unique<SoftlistForm>(); }
