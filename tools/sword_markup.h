#pragma once
// A module's entries without their markup. GBF, ThML and TEI go through
// libsword's own filters: the option filters of Strong's numbers, morphology,
// notes, headings and the like set to leave them out, then the module's plain
// renderer. OSIS goes through swordtext::osisToText, which keeps what the
// reader shows of it (canonical Psalm titles, the divine name in capitals) and
// drops notes and headings; plain text stays as it is. The entries given are
// UTF-8: the manager's raw filters have converted a Latin-1 or UTF-16 module.

#include <memory>
#include <string>
#include <vector>

#include "tools/sword_text.h"

namespace sword {
class SWFilter;
class SWKey;
class SWModule;
}  // namespace sword

namespace swordsource {

class MarkupFilters {
  public:
    explicit MarkupFilters(sword::SWModule& module);
    ~MarkupFilters();
    MarkupFilters(const MarkupFilters&) = delete;
    MarkupFilters& operator=(const MarkupFilters&) = delete;

    // The module's entry at key, given raw, as UTF-8 text without markup.
    // cutShort, when given, tells whether markup never closed (an OSIS note
    // without its end) swallowed the text after it.
    std::string plainText(const std::string& raw, const sword::SWKey& key,
                          swordtext::Layout layout, bool* cutShort = nullptr) const;

    // "OSIS", "GBF", "ThML", "TEI" or "Plain": the markup the module declares.
    const std::string& markup() const { return markup_; }

  private:
    sword::SWModule& module_;
    std::string markup_;
    std::vector<std::unique_ptr<sword::SWFilter>> chain_;
};

}  // namespace swordsource
