#pragma once
// The links of a dictionary definition: the Bible references it gives, which
// show their passage in the main window, and the other articles its notes
// name ("(See HAGAR; ISHMAEL.)", "Salome (q.v.)"), which the window looks up.

#include <functional>
#include <string>
#include <vector>

#include "common/reference.h"

class Bible;
class BibleDictionary;
class PaneLinks;
class QPlainTextEdit;

class DefinitionLinks {
  public:
    // What a link points at: a passage, or (word not empty) an article.
    struct Target {
        Reference passage;
        std::string word;
    };

    DefinitionLinks(QPlainTextEdit* definition, std::function<void(const Target&)> follow);

    // The links of the definition the pane shows now, the article of
    // headWord. versification: what references are read against (null: the
    // definition's references are no links).
    void show(Bible* versification, BibleDictionary& dictionary, const std::string& headWord);

  private:
    QPlainTextEdit* definition_;
    PaneLinks* links_;  // owned by the pane as its Qt child
    std::vector<Target> targets_;
};
