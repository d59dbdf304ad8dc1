// The XML reader under the Logiqx and software-list forms: expat, the rules that keep an
// untrusted document from doing more than fail (dat_reader.h), and the choice of the form by
// the root element.
#include <expat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "dat/dat_game.h"
#include "dat/dat_parser.h"
#include "dat/dat_reader.h"
#include "dat/xml_dat_form.h"

namespace {

// Bytes handed to expat at a time.
constexpr size_t FEED_PIECE = 64 * 1024;

struct ParseState {
    XML_Parser parser = nullptr;
    DatContents* dat = nullptr;
    std::vector<DatEntry> entries;  // DAT order, before de-duplication
    std::unique_ptr<XmlDatForm> form;
    int depth = 0;

    bool failed = false;
    DatFailure failure;
};

unsigned long current_line(const ParseState& state)
{
    return static_cast<unsigned long>(XML_GetCurrentLineNumber(state.parser));
}

// Stops the parse for a reason of ours; the first reason stays.
void fail(ParseState& state, const char* reason)
{
    if (!state.failed) {
        state.failed = true;
        state.failure.line = current_line(state);
        state.failure.reason = reason;
    }
    XML_StopParser(state.parser, XML_FALSE);
}

XmlDatTarget target_of(ParseState& state) { return {*state.dat, state.entries, current_line(state)}; }

void XMLCALL on_start_element(void* user_data, const XML_Char* name, const XML_Char** attributes)
{
    ParseState& state = *static_cast<ParseState*>(user_data);
    ++state.depth;
    if (state.failed) {
        return;  // the parser may still report an event after it was told to stop
    }
    if (state.depth > DAT_MAX_DEPTH) {
        fail(state, "elements nested too deeply");
        return;
    }
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strlen(attributes[i + 1]) > DAT_MAX_ATTRIBUTE) {
            fail(state, "an attribute value is too long");
            return;
        }
    }
    if (state.depth == 1) {
        bool software_list = std::strcmp(name, "softwarelist") == 0;
        state.form = software_list ? make_softlist_form() : make_logiqx_form();
        state.dat->form = software_list ? DatForm::SOFTWARE_LIST_XML : DatForm::LOGIQX_XML;
    }
    XmlDatTarget target = target_of(state);
    state.form->start_element(target, state.depth, name, attributes);
}

void XMLCALL on_end_element(void* user_data, const XML_Char* /*name*/)
{
    ParseState& state = *static_cast<ParseState*>(user_data);
    if (!state.failed && state.form) {
        XmlDatTarget target = target_of(state);
        state.form->end_element(target, state.depth);
    }
    --state.depth;
}

void XMLCALL on_text(void* user_data, const XML_Char* text, int length)
{
    ParseState& state = *static_cast<ParseState*>(user_data);
    if (!state.failed && state.form) {
        state.form->text(std::string_view(text, static_cast<size_t>(length)));
    }
}

void XMLCALL on_start_doctype(void* user_data, const XML_Char* /*doctype_name*/, const XML_Char* /*system_id*/,
                              const XML_Char* /*public_id*/, int has_internal_subset)
{
    if (has_internal_subset) {
        fail(*static_cast<ParseState*>(user_data), "a document type with declarations of its own is not accepted");
    }
}

// Never reached while internal subsets are refused and no outside DTD is read; kept so that
// no entity declaration can ever take effect.
void XMLCALL on_entity_declaration(void* user_data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                   const XML_Char*, const XML_Char*, const XML_Char*)
{
    fail(*static_cast<ParseState*>(user_data), "entity declarations are not accepted");
}

// A reference to an entity the parser does not know, which it would otherwise pass over
// because the document names an outside DTD.
void XMLCALL on_skipped_entity(void* user_data, const XML_Char* /*entity_name*/, int /*is_parameter_entity*/)
{
    fail(*static_cast<ParseState*>(user_data), "reference to an undeclared entity");
}

struct ParserFree {
    void operator()(XML_ParserStruct* parser) const { XML_ParserFree(parser); }
};

class XmlDatParser : public DatParser {
public:
    explicit XmlDatParser(DatContents& dat) : parser_(XML_ParserCreate(nullptr))
    {
        state_.dat = &dat;
        state_.parser = parser_.get();
        if (!parser_) {
            state_.failed = true;
            state_.failure.reason = "out of memory";
            return;
        }
        XML_SetUserData(parser_.get(), &state_);
        XML_SetElementHandler(parser_.get(), on_start_element, on_end_element);
        XML_SetCharacterDataHandler(parser_.get(), on_text);
        XML_SetStartDoctypeDeclHandler(parser_.get(), on_start_doctype);
        XML_SetEntityDeclHandler(parser_.get(), on_entity_declaration);
        XML_SetSkippedEntityHandler(parser_.get(), on_skipped_entity);
        XML_SetParamEntityParsing(parser_.get(), XML_PARAM_ENTITY_PARSING_NEVER);
    }

    bool feed(const char* data, size_t size, bool last) override
    {
        if (state_.failed) {
            return false;
        }
        do {
            size_t piece = std::min(size, FEED_PIECE);
            bool final_piece = last && piece == size;
            if (XML_Parse(parser_.get(), data, static_cast<int>(piece), final_piece) == XML_STATUS_ERROR) {
                if (!state_.failed) {
                    state_.failed = true;
                    state_.failure.line = current_line(state_);
                    state_.failure.reason = XML_ErrorString(XML_GetErrorCode(parser_.get()));
                }
                return false;
            }
            data += piece;
            size -= piece;
        } while (size > 0);
        return true;
    }

    bool finish(DatFailure& failure) override
    {
        if (state_.failed) {
            failure = state_.failure;
            return false;
        }
        return finish_dat_entries(state_.entries, *state_.dat, failure);
    }

private:
    std::unique_ptr<XML_ParserStruct, ParserFree> parser_;
    ParseState state_;
};

}  // namespace

const char* find_xml_attribute(const char** attributes, const char* name)
{
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], name) == 0) {
            return attributes[i + 1];
        }
    }
    return nullptr;
}

std::unique_ptr<DatParser> make_xml_dat_parser(DatContents& dat) { return std::make_unique<XmlDatParser>(dat); }
