#pragma once
// What the reader's dialogs read from and change in the window that opens
// them: the open version, the user's topics, the passage shown, the verses
// found, the text pane's text, the topic box and the Append command. The main
// window is one; a dialog holds this, never the window itself, so
// reader/dialogs/ knows nothing of how the window is laid out or routes its
// commands.

#include <cstddef>
#include <string>
#include <utility>

#include "common/reference.h"

class Bible;
class QFont;
class UserTopics;
class QWidget;

class ReaderWindow {
  public:
    // The window the dialogs are owned by (their Qt parent, the print job's window).
    virtual QWidget* ownerWidget() = 0;
    virtual Bible& getBible() = 0;
    // The user's topics (the study session's), opened on first use.
    virtual UserTopics& userTopics() = 0;
    // The passage shown; false when the pane shows no chapter.
    virtual bool getCurrentReference(Reference& ref) const = 0;
    // The references the "Verses Found" list shows, row by row.
    virtual const RefList& foundReferences() const = 0;
    // The text pane's selection, and its whole text, at most maxChars
    // characters in the system's form (CR LF line ends).
    virtual std::string paneSelection(std::size_t maxChars) const = 0;
    virtual std::string paneText(std::size_t maxChars) const = 0;
    // Where the pane's selection begins and ends in paneText's text (begin ==
    // end: none).
    virtual std::pair<int, int> paneSelectionBounds() const = 0;
    // What filled the "Verses Found" list ("Search: love And hope"); empty when
    // no search of the window's did.
    virtual const std::string& foundTitle() const = 0;
    // What the reader puts on the clipboard is named, for a print of the
    // clipboard's text: title after a Copy, the titles joined after an Append.
    virtual void clipboardWritten(const std::string& title, bool appended) = 0;
    // The name of the clipboard's text (the text passed in) while it is what the
    // reader put there; empty when it is not.
    virtual std::string clipboardTitle(const std::string& clipboardText) const = 0;
    // A text pane's font at the window's zoom, from the pane's normal font.
    virtual QFont zoomedFont(QFont normal) const = 0;
    // The version whose books, chapters and verses the references in a
    // dictionary's or a commentary's text are read against (the Authorized
    // Version); null when none is installed. Valid until the open version
    // changes.
    virtual Bible* versification() = 0;

    // The topic box listed again after the user's topics changed; addTopicName
    // puts one new topic into it without listing the others again.
    virtual void fillTopicBox() = 0;
    virtual void addTopicName(const std::string& name) = 0;

    // The Append command: usable while Copy is (enableAppend), or at once after
    // a copy (appendAfterCopy); isAppendEnabled says whether it is now.
    virtual void enableAppend(bool enable) = 0;
    virtual void appendAfterCopy() = 0;
    virtual bool isAppendEnabled() const = 0;

  protected:
    ~ReaderWindow() = default;
};
