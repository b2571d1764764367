#pragma once
// Module names and line numbers of the store's fatal messages and failed
// checks. Users write these down and report them, so they stay as they are.

namespace store_errors {

inline constexpr const char* Bible = "BIBLE";
inline constexpr const char* UserTopics = "UTOPIC";
inline constexpr const char* Dictionary = "BIBLEDIC";

// Opening a version.
inline constexpr int KfInitFailed = 61;
inline constexpr int ChapterIndexOpen = 93;
inline constexpr int ChapterIndexFirst = 101;
inline constexpr int ChapterIndexLast = 106;
inline constexpr int WordRefsOpen = 114;
inline constexpr int BookNamesShort = 121;
inline constexpr int TopicIndexOpen = 144;
inline constexpr int TopicRefsOpen = 148;
inline constexpr int ChapterTextAlloc = 170;
inline constexpr int LastQueryAlloc = 173;

// Chapters and verses.
inline constexpr int BookInRange = 283;
inline constexpr int ChapterCountLast = 296;
inline constexpr int ChapterCountFind = 305;
inline constexpr int VerseCountFind = 323;
inline constexpr int GetChapterFind = 344;
inline constexpr int NextChapterFind = 447;
inline constexpr int NextChapterStep = 452;
inline constexpr int PreviousChapterFind = 473;
inline constexpr int PreviousChapterStep = 478;

// Word index.
inline constexpr int WildcardWalk = 634;
inline constexpr int PlainLookup = 665;

// Topic index.
inline constexpr int TopicRefsSeek = 695;
inline constexpr int TopicRefsCount = 696;
inline constexpr int TopicRefsRead = 698;

}  // namespace store_errors
