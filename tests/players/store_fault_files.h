#pragma once

// Files the store's fault tests put where the store should be, and the
// check that the store refuses one and leaves it as it was.

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace gridgoal {
class TRegistry;
}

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

// What the game does with the store while `player` plays (recording time
// and a match, creating a player, reading the records, a plain write), for
// the tests of a store that goes away under it.
std::vector<std::function<void()>> TheGamesOperations(const TRegistry& reg,
                                                      const std::string& player);

// Each of `operations` fails with the store's error, and its message holds
// `phrase`.
void ExpectEachFails(const std::vector<std::function<void()>>& operations,
                     const std::string& phrase);

// Leftovers of killed creations beside the store `file` in `folder`: another
// program that only reads the store removes nothing, one that writes it
// removes them all and leaves exactly `kept` (which holds `withData` under
// "registry.db.Bk12Up", a name like a leftover's).
void ExpectOnlyAWriteRemovesLeftovers(const std::string& folder, const std::string& file,
                                      const std::set<std::string>& kept,
                                      const std::string& withData);

}  // namespace gridgoal::test
