/*
 * Turns the entries of a SWORD module into the chapters, topics, dictionary entries and book names
 * that datawriter's types hold. The two verse readers share one path: Walk sets a key at a place
 * and fetches the raw entry, MarkupFilters strips it with that same key, and the result is reduced
 * to Latin-1 and its blanks or lines squeezed. Topics and dictionary entries are read by stepping
 * the module from its top until it reports an error. Verse and chapter limits come from the
 * module's own versification when walking, but from the KJV system when references are expanded or
 * book names translated.
 */
#include "tools/sword_reader.h"

#include <localemgr.h>
#include <swkey.h>
#include <swlocale.h>
#include <swmodule.h>
#include <versekey.h>
#include <versificationmgr.h>

#include <memory>
#include <set>

#include "common/book_names.h"
#include "common/data_format.h"
#include "common/text_map.h"

#include "tools/osis_ref.h"
#include "tools/pending_file.h"
#include "tools/sword_markup.h"
#include "tools/sword_text.h"

namespace swordsource {

namespace {

using sword::VerseKey;
using sword::VersificationMgr;

// Walks the module's versification book by book; each book is given with its
// number among the 66 (0 for books outside them) and its index in the system.
struct Walk {
    // Owns the key that the module made; key below is the same object seen as a VerseKey, so it
    // must not outlive or be freed apart from this.
    std::unique_ptr<sword::SWKey> owner;
    VerseKey* key = nullptr;
    const VersificationMgr::System* system = nullptr;

    // Must succeed before raw() is called, since raw() uses key and system unchecked. A module
    // whose key is not a VerseKey, as with a dictionary, fails at the cast and is reported through
    // error.
    bool open(sword::SWModule& module, std::string* error) {
        owner.reset(module.createKey());
        key = dynamic_cast<VerseKey*>(owner.get());
        if (key != nullptr) {
            system = VersificationMgr::getSystemVersificationMgr()->getVersificationSystem(
                key->getVersificationSystem());
        }
        if (key == nullptr || system == nullptr) {
            datawriter::setError(error,
                                 std::string(module.getName()) + " is not arranged by verse");
            return false;
        }
        // With intros on, verse 0 is a place of its own, which readBible needs for Psalm titles.
        // Normalizing is off so that the key stays at the numbers set.
        key->setIntros(true);
        key->setAutoNormalize(false);
        return true;
    }

    // The raw entry at the book with index b of the system, chapter, verse.
    std::string raw(sword::SWModule& module, int b, int chapter, int verse) {
        // The index b runs over both testaments from 0, while the key counts books from 1 within a
        // testament. With 39 books in the first, b = 38 becomes testament 1, book 39, and b = 39
        // becomes testament 2, book 1.
        int otBooks = system->getBMAX()[0];
        key->setTestament(b < otBooks ? 1 : 2);
        key->setBook(static_cast<char>(b < otBooks ? b + 1 : b - otBooks + 1));
        key->setChapter(chapter);
        key->setVerse(verse);
        module.setKey(*key);
        return module.getRawEntry();
    }
};

constexpr int Psalms = 19;

// Names a verse for messages. The book must be 1 to 66, as the table is indexed without a check;
// readBible skips number 0 before coming here.
std::string place(int book, int chapter, int verse) {
    return std::string(standardBookNameTable()[book - 1]) + " " + std::to_string(chapter) + ":" +
           std::to_string(verse);
}

}  // namespace

// Adds to what reading holds already. False comes back just when the module has no verse key or
// versification, before anything is added.
bool readBible(sword::SWModule& module, BibleReading& reading, std::string* error) {
    Walk walk;
    if (!walk.open(module, error)) {
        return false;
    }
    MarkupFilters filters(module);
    // The raw entry is fetched first because that moves walk.key to the verse, and the filters are
    // then handed the key as it stands.
    auto verseText = [&](int b, int c, int v, const std::string& where) {
        std::string raw = walk.raw(module, b, c, v);
        bool cutShort = false;
        std::string text =
            filters.plainText(raw, *walk.key, swordtext::Layout::Verse, &cutShort);
        text = swordtext::squeezeBlanks(reading.check.latin1(text, where));
        if (cutShort) {
            // A note never closed took what follows it: the verse is lost, or cut.
            reading.versesLeftOut.push_back(text.empty() ? where
                                                         : where + " (cut at a note never closed)");
        }
        return text;
    };
    for (int b = 0; b < walk.system->getBookCount(); ++b) {
        const VersificationMgr::Book* book = walk.system->getBook(b);
        int number = swordtext::osisBookNumber(book->getOSISName());
        if (number == 0) {
            // A book beyond the 66 is named when it holds any text.
            bool holdsText = false;
            // The test is on the raw entry, so one holding nothing but markup counts as text too.
            // Both loops stop at the first find.
            for (int c = 1; c <= book->getChapterMax() && !holdsText; ++c) {
                for (int v = 1; v <= book->getVerseMax(c) && !holdsText; ++v) {
                    holdsText = !walk.raw(module, b, c, v).empty();
                }
            }
            if (holdsText) {
                reading.booksLeftOut.emplace_back(book->getLongName());
            }
            continue;
        }
        for (int c = 1; c <= book->getChapterMax(); ++c) {
            datawriter::Chapter chapter;
            chapter.book = number;
            chapter.chapter = c;
            std::string title;
            // A Psalm's title lies at verse 0, and is put in front of verse 1 below, or stands as
            // verse 1 when that is empty.
            if (number == Psalms) {
                title = verseText(b, c, 0, place(number, c, 0));
            }
            for (int v = 1; v <= book->getVerseMax(c); ++v) {
                std::string text = verseText(b, c, v, place(number, c, v));
                if (v == 1 && !title.empty()) {
                    text = text.empty() ? title : title + " " + text;
                }
                // Empty verses are kept here so that verse v stays at index v - 1.
                chapter.verses.push_back(std::move(text));
            }
            // Empty verses at the end go, those between stay: with text at verses 1, 2 and 4 of 6,
            // four are left and the third is empty. A chapter without text is dropped whole, so
            // chapter numbers in the result may have gaps.
            while (!chapter.verses.empty() && chapter.verses.back().empty()) {
                chapter.verses.pop_back();
            }
            if (!chapter.verses.empty()) {
                reading.chapters.push_back(std::move(chapter));
            }
        }
    }
    return true;
}

// Gathers each chapter's comments into one free text, joined by line breaks, without verse
// numbers. Books outside the 66 are passed over without being named.
bool readCommentary(sword::SWModule& module, std::vector<datawriter::Chapter>& chapters,
                    std::string* error) {
    Walk walk;
    if (!walk.open(module, error)) {
        return false;
    }
    MarkupFilters filters(module);
    for (int b = 0; b < walk.system->getBookCount(); ++b) {
        const VersificationMgr::Book* book = walk.system->getBook(b);
        int number = swordtext::osisBookNumber(book->getOSISName());
        if (number == 0) {
            continue;
        }
        for (int c = 1; c <= book->getChapterMax(); ++c) {
            datawriter::Chapter chapter;
            chapter.book = number;
            chapter.chapter = c;
            // Starts afresh with each chapter, so an entry linked across a chapter's end is shown
            // again in the next one.
            std::string previous;
            for (int v = 1; v <= book->getVerseMax(c); ++v) {
                std::string raw = walk.raw(module, b, c, v);
                // Linked verses hand out the same entry; it is shown once.
                if (raw.empty() || raw == previous) {
                    continue;
                }
                // Remembered before filtering, so repeats of an entry that filters down to nothing
                // are skipped as well.
                previous = raw;
                std::string text = filters.plainText(raw, *walk.key, swordtext::Layout::FreeText);
                text = swordtext::squeezeLines(swordtext::toLatin1(text));
                if (text.empty()) {
                    continue;
                }
                if (!chapter.freeText.empty()) {
                    chapter.freeText += '\n';
                }
                chapter.freeText += text;
            }
            if (!chapter.freeText.empty()) {
                chapters.push_back(std::move(chapter));
            }
        }
    }
    return true;
}

// Begins with the English names and replaces them one by one, so the list returned is complete on
// every path. localeFound stays false both for an English module and for a language without a
// locale.
StringList localBookNames(sword::SWModule& module, const std::vector<std::string>& localeDirs,
                          bool& localeFound, StringList& keptEnglish) {
    StringList names = datawriter::standardBookNames();
    localeFound = false;
    keptEnglish.clear();
    const char* lang = module.getConfigEntry("Lang");
    if (lang == nullptr || *lang == '\0' || std::string(lang) == "en") {
        return names;
    }
    sword::LocaleMgr* locales = sword::LocaleMgr::getSystemLocaleMgr();
    // getLocale answers with a stand-in (English) for a locale it lacks.
    auto find = [&]() -> sword::SWLocale* {
        sword::SWLocale* locale = locales->getLocale(lang);
        return locale != nullptr && std::string(locale->getName()) == lang ? locale : nullptr;
    };
    // The system's locales are looked for beside SWORD_PATH when it is set;
    // the trees searched and the system's own directory are tried too.
    for (const std::string& dir : localeDirs) {
        // Asked before each load, so no further directory is read once the locale is there; the
        // last one's result is seen by the find() after the loop.
        if (find() != nullptr) {
            break;
        }
        locales->loadConfigDir(dir.c_str());
    }
    sword::SWLocale* locale = find();
    if (locale == nullptr) {
        return names;
    }
    localeFound = true;
    const VersificationMgr::System* kjv =
        VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("KJV");
    // The KJV system's long names are the keys for translating, and its order is taken to be that
    // of names.
    for (int b = 0; b < kjv->getBookCount() && b < StandardBookCount; ++b) {
        const std::string english = kjv->getBook(b)->getLongName();
        const std::string local = locale->translate(english.c_str());
        std::string latin1;
        Latin1Refusal refusal;
        // The English name stays when the translation is missing, the same, outside Latin-1 or too
        // long. The length is measured after conversion, where a letter such as é is one byte
        // instead of two.
        if (local.empty() || local == english || !latin1FromUtf8(local, latin1, refusal) ||
            latin1.size() > MaxBookNameLength) {
            keptEnglish.push_back(names[b]);
            continue;
        }
        names[b] = latin1;
    }
    return names;
}

namespace {

// Gives expandOsisRef the size of a chapter by KJV numbering, whatever the module's own. Genesis 1
// gives 31; a book or chapter out of range gives 0.
int verseCount(int book, int chapter) {
    static const VersificationMgr::System* kjv =
        VersificationMgr::getSystemVersificationMgr()->getVersificationSystem("KJV");
    if (book < 1 || book > kjv->getBookCount()) {
        return 0;
    }
    const VersificationMgr::Book* b = kjv->getBook(book - 1);
    return chapter >= 1 && chapter <= b->getChapterMax() ? b->getVerseMax(chapter) : 0;
}

}  // namespace

std::vector<datawriter::Topic> readTopics(sword::SWModule& module) {
    std::vector<datawriter::Topic> topics;
    // Stepping past the last entry sets the module's error, which ends the loop.
    for (module.setPosition(sword::TOP); !module.popError(); module.increment()) {
        std::string name = module.getKeyText();
        std::string raw = module.getRawEntry();
        datawriter::Topic topic;
        topic.name = swordtext::readableCase(swordtext::toLatin1(name));
        const std::string marker = "osisRef=\"";
        // The raw markup is searched as plain text, so an osisRef counts in whatever element it
        // stands. A value without its closing quote ends the search, and the references found
        // before it are kept.
        for (std::size_t at = raw.find(marker); at != std::string::npos;
             at = raw.find(marker, at)) {
            at += marker.size();
            std::size_t end = raw.find('"', at);
            if (end == std::string::npos) {
                break;
            }
            // One attribute may name several references, separated by blanks.
            std::string value = raw.substr(at, end - at);
            std::size_t start = 0;
            // For "Gen.1.1 John.3.16" the blank is at 7: the first piece is "Gen.1.1", start moves
            // to 8, and the second runs to the end, where start becomes 17 and the loop stops.
            while (start < value.size()) {
                std::size_t blank = value.find(' ', start);
                std::string one =
                    value.substr(start, blank == std::string::npos ? blank : blank - start);
                RefList refs = swordtext::expandOsisRef(one, verseCount);
                topic.refs.insert(topic.refs.end(), refs.begin(), refs.end());
                start = blank == std::string::npos ? value.size() : blank + 1;
            }
        }
        // A topic that yielded no references is left out.
        if (!topic.refs.empty()) {
            topics.push_back(std::move(topic));
        }
    }
    return topics;
}

std::vector<datawriter::DictionaryEntry> readDictionary(sword::SWModule& module) {
    std::vector<datawriter::DictionaryEntry> entries;
    // The filters are built here just to learn the declared markup; other kinds than OSIS are
    // rendered by the module's own stripText.
    const bool osis = MarkupFilters(module).markup() == "OSIS";
    for (module.setPosition(sword::TOP); !module.popError(); module.increment()) {
        datawriter::DictionaryEntry entry;
        entry.headWord = swordtext::readableCase(swordtext::toLatin1(module.getKeyText()));
        std::string raw = module.getRawEntry();
        std::string text = osis ? swordtext::osisToText(raw, swordtext::Layout::FreeText)
                                : std::string(module.stripText());
        text = swordtext::toLatin1(text);
        // Lines keep their indentation (the tables are laid out with it); only
        // carriage returns, trailing blanks and empty lines go.
        std::string definition;
        std::size_t start = 0;
        // Start may equal the size after a final line break; that gives one empty line, which is
        // dropped.
        while (start <= text.size()) {
            std::size_t end = text.find('\n', start);
            std::string line = text.substr(start, end == std::string::npos ? end : end - start);
            // Carriage returns go first, or blanks standing before one would survive the trimming:
            // "a \r\n\nb" becomes "a\nb".
            std::erase(line, '\r');
            while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
                line.pop_back();
            }
            if (!line.empty()) {
                definition += definition.empty() ? "" : "\n";
                definition += line;
            }
            if (end == std::string::npos) {
                break;
            }
            start = end + 1;
        }
        entry.definition = std::move(definition);
        // Unlike a topic without references, a head word with an empty definition is kept.
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace swordsource
