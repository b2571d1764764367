#include "tools/sword_markup.h"

#include <gbffootnotes.h>
#include <gbfheadings.h>
#include <gbfmorph.h>
#include <gbfplain.h>
#include <gbfredletterwords.h>
#include <gbfstrongs.h>
#include <strings.h>
#include <swmodule.h>
#include <teiplain.h>
#include <thmlfootnotes.h>
#include <thmlheadings.h>
#include <thmllemma.h>
#include <thmlmorph.h>
#include <thmlplain.h>
#include <thmlscripref.h>
#include <thmlstrongs.h>
#include <thmlvariants.h>

namespace swordsource {

namespace {

// A missing entry becomes an empty string, so the comparisons below never get a null pointer.
std::string configEntry(sword::SWModule& module, const char* name) {
    const char* value = module.getConfigEntry(name);
    return value == nullptr ? std::string() : std::string(value);
}

}  // namespace

MarkupFilters::MarkupFilters(sword::SWModule& module) : module_(module) {
    std::string type = configEntry(module, "SourceType");
    for (const char* known : {"OSIS", "GBF", "ThML", "TEI"}) {
        if (strcasecmp(type.c_str(), known) == 0) {
            markup_ = known;
        }
    }
    if (markup_.empty()) {
        markup_ = "Plain";
    }

    // The entries come UTF-8 already: the library's manager (a MarkupFilterMgr)
    // gives every Latin-1 module (Encoding=Latin-1, or no Encoding line) and
    // every UTF-16 one its converting raw filter, which getRawEntry applies.
    // Converting them here again would make "caf\xC3\xA9" of "caf\xE9".

    // Each option filter is told to leave its markup out, whatever the module's
    // conf asks for: without them the plain renderers print Strong's numbers
    // as " <7225>" and notes in brackets.
    auto leaveOut = [this](sword::SWOptionFilter* filter, const char* value = "Off") {
        filter->setOptionValue(value);
        chain_.emplace_back(filter);
    };
    if (markup_ == "GBF") {
        leaveOut(new sword::GBFStrongs);
        leaveOut(new sword::GBFMorph);
        leaveOut(new sword::GBFFootnotes);
        leaveOut(new sword::GBFHeadings);
        leaveOut(new sword::GBFRedLetterWords);
        chain_.emplace_back(new sword::GBFPlain);
    } else if (markup_ == "ThML") {
        leaveOut(new sword::ThMLStrongs);
        leaveOut(new sword::ThMLMorph);
        leaveOut(new sword::ThMLFootnotes);
        leaveOut(new sword::ThMLHeadings);
        leaveOut(new sword::ThMLScripref);
        leaveOut(new sword::ThMLLemma);
        leaveOut(new sword::ThMLVariants, "Primary Reading");
        chain_.emplace_back(new sword::ThMLPlain);
    } else if (markup_ == "TEI") {
        chain_.emplace_back(new sword::TEIPlain);
    }
}

MarkupFilters::~MarkupFilters() = default;

std::string MarkupFilters::plainText(const std::string& raw, const sword::SWKey& key,
                                     swordtext::Layout layout, bool* cutShort) const {
    if (cutShort != nullptr) {
        *cutShort = false;
    }
    sword::SWBuf text(raw.c_str());
    for (const auto& filter : chain_) {
        filter->processText(text, &key, &module_);
    }
    // Some filters leave a NUL inside the buffer's length; the text ends there.
    std::string out(text.c_str());
    if (markup_ == "OSIS") {
        return swordtext::osisToText(out, layout, cutShort);
    }
    return out;
}

}  // namespace swordsource
