#pragma once
// 8000 references spread over the whole Bible, every third verse, so that
// their verses come from many chapters: a full list of verses found.

#include "store/bible.h"

inline RefList everyThirdVerse(Bible& bible) {
    RefList refs;
    int n = 0;
    for (int book = bible.firstBook(); book <= bible.lastBook(); ++book) {
        const Reference b{static_cast<std::uint8_t>(book), 1, 0};
        for (int chapter = 1; chapter <= bible.chapterCount(b); ++chapter) {
            const Reference c{b.book, static_cast<std::uint8_t>(chapter), 0};
            for (int verse = 1; verse <= bible.verseCount(c); ++verse) {
                if (n++ % 3 == 0 && refs.size() < MaxReference) {
                    refs.push_back({c.book, c.chapter, static_cast<std::uint8_t>(verse)});
                }
            }
        }
    }
    return refs;
}
