// The references and article links found in the whole of Easton's dictionary
// and of Matthew Henry's commentary on the real data set: how many, how many
// point at a chapter or verse the Authorized Version lacks (checked again
// here, verse by verse), and a sample to check by eye.
// Run: build/bin/reference_survey [SAMPLE] (default 50); the data set
// directory may be given in VELUMI_DATA (default build/velumi).

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/keyed_file.h"
#include "common/name_list.h"
#include "common/program_path.h"
#include "store/article_links.h"
#include "store/bible.h"
#include "store/bible_dictionary.h"
#include "store/reference_checks.h"
#include "store/reference_finder.h"
#include "store/reference_text.h"

namespace {

// Takes two bodies of text, the dictionary's entries and then the commentary's chapters, along the
// same path. main() hands each text to survey(), which has findReferences() pick out the
// references, tests each with kjvHolds() and adds it to a Tally. Those that fail are printed at
// once, ahead of the summaries printSample() makes from the finished tallies. The exit status is 0
// when none failed, 1 when some did and 2 when the data cannot be read.
std::string dataDir() {
    const char* env = std::getenv("VELUMI_DATA");
    return env && *env ? env : VELUMI_DATA_DIR;
}

struct Sample {
    std::string where;
    std::string written;
    std::string context;  // the words around it
    std::string target;
};

// survey() puts the lacking references into the list too, so all.size() equals references; main()
// counts articleLinks, for the dictionary only.
struct Tally {
    long references = 0;
    long lacking = 0;
    long articleLinks = 0;
    long inOwnPassage = 0;  // pointing into the chapter (or book) the text is about
    std::vector<Sample> all;
};

// Every verse from first to last in the Authorized Version, looked up again.
bool kjvHolds(Bible& kjv, const FoundReference& f) {
    if (!versionHasBook(kjv, f.first.book) || !isValidChapter(kjv, f.first) ||
        !isValidChapter(kjv, f.last)) {
        return false;
    }
    // A verse of 0 stands for a whole chapter, which the chapter tests above have settled, so a
    // verse is looked up only where one is named.
    return (f.first.verse == 0 || isValidReference(kjv, f.first)) &&
           (f.last.verse == 0 || isValidReference(kjv, f.last));
}

std::string targetText(Bible& kjv, const FoundReference& f) {
    std::string t = f.first.verse ? formatReference(kjv, f.first) : formatChapter(kjv, f.first);
    if (f.last != f.first) {
        t += " - " + (f.last.verse ? formatReference(kjv, f.last) : formatChapter(kjv, f.last));
    }
    return t;
}

std::string around(const std::string& text, std::size_t start, std::size_t length) {
    // The offsets are unsigned, so 40 is subtracted only where that cannot wrap: start 100 gives
    // from 60, start 25 gives from 0.
    const std::size_t from = start > 40 ? start - 40 : 0;
    // The match must lie within text: substr() cuts the 20 characters after it short at the end,
    // but throws when start + length is past the end.
    std::string s = text.substr(from, start - from) + "[" + text.substr(start, length) + "]" +
                    text.substr(start + length, 20);
    for (char& c : s) {
        c = c == '\n' ? ' ' : c;
    }
    return s;
}

void survey(Bible& kjv, const std::string& where, const std::string& text, Reference about,
            Tally& tally) {
    for (const FoundReference& f : findReferences(kjv, text, about)) {
        ++tally.references;
        // A book of 0 means no book of its own, so nothing counts; a chapter of 0 accepts any
        // chapter of the book. Only the start of a span is compared.
        if (about.book != 0 && f.first.book == about.book &&
            (about.chapter == 0 || f.first.chapter == about.chapter)) {
            ++tally.inOwnPassage;
        }
        if (!kjvHolds(kjv, f)) {
            ++tally.lacking;
            std::printf("LACKING %s: %s\n", where.c_str(), around(text, f.start, f.length).c_str());
        }
        tally.all.push_back(Sample{where, text.substr(f.start, f.length),
                                   around(text, f.start, f.length), targetText(kjv, f)});
    }
}

void printSample(const char* name, const Tally& tally, std::size_t count) {
    std::printf("%s: %ld references, %ld the Authorized Version lacks\n", name, tally.references,
                tally.lacking);
    if (count == 0) {
        count = tally.all.size();
    }
    std::printf("  of which %ld in the chapter or book the text is about\n", tally.inOwnPassage);
    // Spreads the sample over the whole list: 1000 references and a count of 50 give step 20 and
    // the indexes 10, 30, up to 990. With 1099 the step is 21 and 52 indexes would fit, so n stops
    // the loop at 50.
    const std::size_t step = std::max<std::size_t>(1, tally.all.size() / count);
    for (std::size_t i = step / 2, n = 0; i < tally.all.size() && n < count; i += step, ++n) {
        const Sample& s = tally.all[i];
        std::printf("  %s | %s -> %s | %s\n", s.where.c_str(), s.written.c_str(), s.target.c_str(),
                    s.context.c_str());
    }
}

}  // namespace

int main(int argc, char** argv) {
    // 0: every reference found.
    const std::size_t sample = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 50;
    setProgramPath(dataDir() + "/velumi");
    Bible kjv("kjv", BibleOpening::OnDemand);
    Bible mhenry("mhenry", BibleOpening::OnDemand);
    if (!kjv.openStatus().ok() || !mhenry.openStatus().ok()) {
        std::fprintf(stderr, "no data set in %s\n", dataDir().c_str());
        return 2;
    }

    Tally easton;
    BibleDictionary dictionary(dataDir() + "/eastons");
    KfHandle index = KfClosed;
    NameList keys;
    if (kfOpen(index, dataDir() + "/eastons.dnx", 256) != 0 || kfKeys(index, keys) != 0) {
        std::fprintf(stderr, "cannot read the dictionary's index\n");
        return 2;
    }
    kfClose(index);
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const std::string entry = dictionary.lookup(keys[k]);
        const std::size_t lineEnd = entry.find('\n');
        const std::string head = entry.substr(0, lineEnd);
        // An entry without a line break is all heading. The test is needed because npos + 1 wraps
        // to 0, which would make the whole entry its own body.
        const std::string body = lineEnd == std::string::npos ? "" : entry.substr(lineEnd + 1);
        survey(kjv, head, body,
               Reference{static_cast<std::uint8_t>(bookOfArticle(kjv, head)), 0, 0}, easton);
        const auto links = findArticleLinks(
            body, [&](std::string_view w) { return !dictionary.lookup(w).empty(); });
        easton.articleLinks += static_cast<long>(links.size());
        // Prints the first link of every 97th entry (0, 97, 194 and so on), where that entry has
        // one.
        if (k % 97 == 0 && !links.empty()) {
            std::printf("ARTICLE %s | %s | %s\n", head.c_str(), links.front().word.c_str(),
                        around(body, links.front().start, links.front().length).c_str());
        }
    }

    Tally henry;
    Reference at{static_cast<std::uint8_t>(mhenry.firstBook()), 1, 0};
    std::string text;
    for (bool more = true; more;) {
        // A chapter without text is passed over, and the walk still goes on to the next one.
        if (mhenry.getChapter(text, at)) {
            survey(kjv, formatChapter(kjv, at), text, Reference{at.book, at.chapter, 0}, henry);
        }
        Reference next;
        more = mhenry.nextChapter(next, at);
        at = Reference{next.book, next.chapter, 0};
    }
    printSample("Easton's dictionary", easton, sample);
    std::printf("Easton's dictionary: %ld links to other articles\n", easton.articleLinks);
    printSample("Matthew Henry's commentary", henry, sample);
    return easton.lacking + henry.lacking == 0 ? 0 : 1;
}
