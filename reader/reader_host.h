#pragma once
// What the main window asks of the application that owns it: the open version,
// the dictionary and the study session, the program's path, the open version's
// base name, and a switch to another version. The window holds this, never the
// application, so the two do not include each other.

#include <string>

class Bible;
class BibleDictionary;
class StudySession;

class ReaderHost {
  public:
    virtual Bible& getBible() = 0;
    virtual BibleDictionary& getDictionary() = 0;
    // The user's study: the open version, its searches, what they keep.
    virtual StudySession& session() = 0;
    virtual const std::string& moduleFileName() const = 0;
    // Base name of the open version ("kjv").
    virtual const std::string& versionName() const = 0;
    // Deletes the open version, opens name, and brings the main window up to date.
    virtual void switchVersion(const std::string& name) = 0;

  protected:
    ~ReaderHost() = default;
};
