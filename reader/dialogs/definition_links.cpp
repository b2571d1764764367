/*
 * Finds the Bible references and article names in a definition's plain text and makes them
 * clickable. Both kinds go into one list, sorted by position and freed of overlaps, whose ranges
 * are handed to PaneLinks. targets_ is filled in step with those ranges, so the index of a clicked
 * link picks the passage or word given to the callback. show has to run again whenever the pane's
 * text changes, because the ranges are offsets into the text it read.
 */
#include "reader/dialogs/definition_links.h"

#include <QPlainTextEdit>
#include <algorithm>

#include "platform/text_form.h"
#include "reader/pane_links.h"
#include "store/article_links.h"
#include "store/bible_dictionary.h"
#include "store/reference_finder.h"

DefinitionLinks::DefinitionLinks(QPlainTextEdit* definition,
                                 std::function<void(const Target&)> follow)
    : definition_(definition),
      links_(new PaneLinks(definition, [this, follow = std::move(follow)](std::size_t i) {
          if (i < targets_.size()) {
              // The callback gets a reference into targets_, which show clears, so it must take
              // what it needs before it calls show again.
              follow(targets_[i]);
          }
      })) {}

void DefinitionLinks::show(Bible* versification, BibleDictionary& dictionary,
                           const std::string& headWord) {
    const std::string text = fromQt(definition_->toPlainText());
    struct Found {
        PaneLinks::Link link;
        Target target;
    };
    std::vector<Found> found;
    if (versification) {
        const Reference about{static_cast<std::uint8_t>(bookOfArticle(*versification, headWord)), 0,
                              0};
        for (const FoundReference& f : findReferences(*versification, text, about)) {
            found.push_back(Found{{static_cast<int>(f.start), static_cast<int>(f.start + f.length)},
                                  Target{f.first, {}}});
        }
    }
    // An article that names itself leads nowhere.
    const std::string own = dictionary.lookup(headWord);
    for (const ArticleLink& a : findArticleLinks(text, [&](std::string_view word) {
             const std::string& entry = dictionary.lookup(word);
             // Entries are compared by their text, so another word that leads to the same entry is
             // left out too.
             return !entry.empty() && entry != own;
         })) {
        found.push_back(Found{{static_cast<int>(a.start), static_cast<int>(a.start + a.length)},
                              Target{{}, a.word}});
    }
    std::sort(found.begin(), found.end(),
              [](const Found& a, const Found& b) { return a.link.start < b.link.start; });
    std::vector<PaneLinks::Link> links;
    targets_.clear();
    for (const Found& f : found) {
        // With links at 10 to 20 and 15 to 22 the second is dropped, since 15 is less than 20; one
        // starting at 20 stays.
        if (!links.empty() && f.link.start < links.back().end) {
            continue;  // apart from each other
        }
        links.push_back(f.link);
        targets_.push_back(f.target);
    }
    links_->setLinks(std::move(links));
}
