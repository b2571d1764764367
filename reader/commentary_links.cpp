// The references in the commentary the text pane shows, as links to the
// passages they point at (in the version open), and the version they are read
// against.

#include <QPlainTextEdit>

#include "platform/text_form.h"
#include "reader/main_window.h"
#include "reader/main_window_ids.h"
#include "reader/pane_links.h"
#include "reader/reader_host.h"
#include "store/bible.h"
#include "store/reference_finder.h"
#include "store/study_session.h"

namespace {

// The version whose chapters and verses the texts' references count by.
constexpr const char* VersificationName = "kjv";

}  // namespace

Bible* MainWindow::versification() {
    if (app_.versionName() == VersificationName) {
        versification_.reset();
        return &getBible();
    }
    if (!versification_ && Bible::versionExists(VersificationName)) {
        auto kjv = std::make_unique<Bible>(VersificationName, BibleOpening::OnDemand);
        if (kjv->openStatus().ok()) {
            kjv->setFatalConditions(app_.session().fatalConditions());
            versification_ = std::move(kjv);
        }
    }
    if (versification_) {
        return versification_.get();
    }
    // Without it, a Bible counts by its own chapters and verses.
    return getBible().isCommentary() ? nullptr : &getBible();
}

void MainWindow::showCommentaryLinks(Reference shown) {
    auto* pane = textPane(mw::TextPane);
    if (!pane) {
        return;
    }
    std::vector<PaneLinks::Link> links;
    paneLinkTargets_.clear();
    Bible* counts = getBible().isCommentary() ? versification() : nullptr;
    if (counts) {
        const std::string text = fromQt(pane->toPlainText());
        for (const FoundReference& f :
             findReferences(*counts, text, Reference{shown.book, shown.chapter, 0})) {
            // The comment on the chapter shown is what the pane shows already:
            // its "Verses 1-5" and "ver. 5" lead nowhere.
            if (f.first.book == shown.book && f.first.chapter == shown.chapter &&
                f.last.chapter == shown.chapter) {
                continue;
            }
            links.push_back(
                PaneLinks::Link{static_cast<int>(f.start), static_cast<int>(f.start + f.length)});
            paneLinkTargets_.push_back(f.first);
        }
    }
    if (!paneLinks_ && links.empty()) {
        return;
    }
    if (!paneLinks_) {
        paneLinks_ = new PaneLinks(pane, [this](std::size_t i) {
            if (i < paneLinkTargets_.size()) {
                followReference(paneLinkTargets_[i]);
            }
        });
    }
    paneLinks_->setLinks(std::move(links));
}

void MainWindow::followReference(Reference passage) {
    Bible& bible = getBible();
    if (bible.isCommentary()) {
        passage.verse = 0;
    } else if (passage.verse == 0) {
        passage.verse = 1;
    }
    bible.beginWait();
    goToReference(passage);
    bible.endWait();
}
