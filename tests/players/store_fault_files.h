#pragma once

// Files the store's fault tests put where the store should be, and the
// check that the store refuses one and leaves it as it was.

#include <string>

namespace gridgoal::test {

// The bytes of a store of ours that spans many pages.
std::string OurStore();

// A database of another program, in WAL mode: opening it with SQLite would
// leave -wal and -shm files beside it.
std::string ForeignDatabase();

// A store exactly as a creation makes it, before anything is written.
std::string FreshStore();

// The journal SQLite writes while it makes a database in an empty file: a
// rollback empties the file again.
std::string CreationJournal();

// Every kind of operation on the store `file` fails with a message that
// names it and holds `phrase`, and nothing in `folder` changes.
void ExpectRefusedAndUntouched(const std::string& folder, const std::string& file,
                               const std::string& phrase);

}  // namespace gridgoal::test
