#pragma once
// One verse in several versions, as the reader's Compare Versions shows it and
// velumi-cli's read prints it for a list of versions: each version's line of
// the verse, or one line that says why it has none. The versions are opened
// when first needed and kept, so that following a selection from verse to
// verse reads at most one chapter of each, and nothing again within a chapter.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/fatal_conditions.h"
#include "common/reference.h"
#include "common/util.h"
#include "store/marking.h"

class Bible;

// What one version gives for the verse compared.
struct VersionVerse {
    enum class Kind {
        Text,       // text: the verse's words, without its number
        Comment,    // text: a commentary's comment on the verse
        LeftOut,    // the version keeps the verse's place but gives no text
        NoVerse,    // the version has the chapter, but not that verse
        NoChapter,  // the version lacks the verse's book or chapter
        Unreadable  // the version cannot be opened; text says why
    };
    std::string version;      // base name, "kjv"
    std::string displayName;  // "Authorized Version"
    std::string reference;    // "John 3:16", in the book names of the version
    Kind kind = Kind::NoChapter;
    // The verse's text or the comment; for the other kinds the one line that
    // says why there is none ("... does not have Genesis 1:1").
    std::string text;
    // The searched words in a verse's text, as the chapter pane marks them.
    MarkSpans marks;

    bool hasText() const { return kind == Kind::Text || kind == Kind::Comment; }
};

// How a copied line names a version: its base name in capitals ("KJV").
std::string versionLabel(const std::string& name);

// The verse's text as a copy takes it: without the paragraph mark that may
// begin it.
std::string citedText(const VersionVerse& verse);

// "John 3:16 (KJV) For God so loved ...": citedText with the verse's reference
// and version; empty for a version without the verse.
std::string citedLine(const VersionVerse& verse);

// The lines of citedLine for every Bible that has the verse, in order, each
// ended by CR LF (the form the clipboard takes). A commentary's comment is
// no verse: it is left out.
std::string citedLines(const std::vector<VersionVerse>& verses);

// The part of a commentary's chapter that comments on verse: from the last
// line "Verses 1-8" (or "Verse 9") that begins at or before the verse up to
// the next such line; the whole chapter when none begins before it.
std::string_view commentOnVerse(std::string_view chapter, int verse);

// A commentary's chapter kept between verses: its comments are cut from it.
struct CommentChapter {
    Reference chapter{};  // book 0: none held
    std::string text;
};

// What bible, the version name, gives for ref: its verse with words marked,
// its comment on the verse, or the line that says why neither. reference
// names the verse for a version whose book names stop short of its book.
VersionVerse verseInVersion(Bible& bible, const std::string& name, Reference ref,
                            const StringList& words, CommentChapter& held,
                            const std::string& reference = {});

class VerseComparison {
  public:
    // The versions compared, by base name, in the order given; commentaries
    // are shown after the Bibles.
    explicit VerseComparison(std::vector<std::string> names);
    ~VerseComparison();
    VerseComparison(const VerseComparison&) = delete;
    VerseComparison& operator=(const VerseComparison&) = delete;

    // Where the fatal conditions that reading a version meets go (the study
    // session's); until this is called, each version keeps its own.
    void setFatalConditions(FatalConditions& fatal) { fatal_ = &fatal; }

    // A version installed since: compared too, after the others.
    void addVersion(const std::string& name);
    const std::vector<std::string>& names() const { return names_; }

    // The most verses a Bible of the comparison gives chapter (its book
    // and chapter); 0 when none has it.
    int versesIn(Reference chapter);

    // The verse ref (verse 0: verse 1) in every version, Bibles first, in
    // each Bible's text the words marked as the chapter pane marks them.
    std::vector<VersionVerse> compare(Reference ref, const StringList& words = {});

  private:
    struct Version;
    Version& open(std::size_t index);

    std::vector<std::string> names_;
    std::vector<std::unique_ptr<Version>> versions_;  // by names_' index, opened on first use
    FatalConditions* fatal_ = nullptr;
};
