#pragma once
// The rollback journal of the user topics on disk (".UTJ" beside the record
// file; its bytes are user_topics_journal's): written and synced before a
// change touches the files, settled once the change is made, and at the next
// open or change either found settled, or its change found whole, or undone.

#include <cstdint>
#include <string>

#include "common/keyed_file_store.h"
#include "common/status.h"
#include "store/user_topics_io.h"
#include "store/user_topics_journal.h"

namespace topics_journal {

// The journal's file. Where only its owner can write the directory it is
// kept from one change to the next: made once (its name synced into the
// directory), then written over in place and settled by zeroing it. A change
// then syncs the journal once and the record file once, and never the
// directory. Where others may write the directory, each change makes its
// journal new and removes it at the end, so that nobody meets a journal file
// of another user that they cannot remove.
class JournalFile {
  public:
    // keep: whether the file is kept between changes.
    void setUp(std::string path, bool keep);
    const std::string& path() const { return path_; }
    // Whether something under the journal's name may hold a change cut off.
    bool pending() const;
    // Writes the journal of a change and syncs it.
    bool write(const std::string& bytes, int& error);
    // Marks the journal as holding no change: zeroed, or removed.
    bool settle(int& error);
    // Closes and removes the file (after a failure while writing it).
    void drop();
    void close();
    // Removes a settled journal when the files are closed: the directory then
    // holds the pair alone, as before the first change. Under the lock of
    // record, so that it is never the journal of a change running now; when
    // another program holds the files, the journal is left to it.
    void removeSettled(topics_io::File& record);

  private:
    // The journal's file, open for writing and checked to be the one of its
    // name (a regular file of this user's with no other name), or made new.
    bool hold(int& error);

    std::string path_;
    bool keep_ = false;
    topics_io::File file_;
    std::int64_t size_ = 0;
};

// The files a journal's change was made to.
struct Target {
    topics_io::File& record;
    keyed::KeyedFile& index;
    std::string recordPath;
    std::string journalPath;
    std::string indexPath;
    std::string dir;  // as messages name it
};

// Finishes or undoes the change that the journal under target.journalPath
// holds, if any: a journal not whole was never acted on and is removed; one
// whose writes are all in place was made and is removed; otherwise its old
// bytes and keys are put back. Ok when the files are then as before or after
// the change; a journal that does not fit the files is refused as damaged.
Status recover(const Target& target, bool readOnly);

// Puts back what the journal's change overwrote, and removes the journal.
Status rollBack(const Journal& journal, const Target& target);

// Whether the files are in a state the journal's change could leave them in.
bool fits(const Journal& journal, const Target& target);
// Whether they hold every write of its change: the change was made.
bool isWhole(const Journal& journal, const Target& target);

}  // namespace topics_journal
