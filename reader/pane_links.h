#pragma once
// Links in a read-only text pane: spans of its text drawn as links (the
// palette's link colour, underlined) that the user follows with a click, or
// with Enter once Tab has reached them. Tab and Shift+Tab go from link to link
// (entering the pane they go to its first or last), and on past the last and
// the first to the other controls, as in a browser. A click that follows a
// link is no double-click on a word of the pane.

#include <QObject>
#include <functional>
#include <optional>
#include <vector>

class QPlainTextEdit;

class PaneLinks final : public QObject {
  public:
    // A link over the pane's characters [start, end) in Qt's form (line
    // feeds), for the text the pane shows now.
    struct Link {
        int start = 0;
        int end = 0;
    };

    // follow is called with the index of the link the user follows, once the
    // event that followed it has been handled.
    PaneLinks(QPlainTextEdit* pane, std::function<void(std::size_t)> follow);

    // The pane's links (none: a text without links), in the order of the text
    // and apart from each other.
    void setLinks(std::vector<Link> links);
    const std::vector<Link>& links() const { return links_; }
    // The link the pane's caret or selection stands on.
    std::optional<std::size_t> linkAtCursor() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    std::optional<std::size_t> linkAt(const QPoint& viewportPos) const;
    bool selectLink(bool forward, bool fromEdge);
    void followLater(std::size_t index);

    QPlainTextEdit* pane_;
    std::function<void(std::size_t)> follow_;
    std::vector<Link> links_;
    std::optional<std::size_t> pressed_;  // the link a left button went down on
    qint64 followedAt_ = 0;               // when a click last followed a link, in ms
};
