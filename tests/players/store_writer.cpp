// Test helper: a long series of store writes in a process of its own.
//
//   store_writer FILE kill ROUND COUNT
//     for i = 0 .. COUNT-1: creates \Kill\ROUND\k<i>, writes its "data" and
//     then \Kill\ROUND's "count" = i + 1, and prints i once both are done.
//     The test kills it somewhere in the middle.
//   store_writer FILE concurrent TAG COUNT
//     writes COUNT values TAG-<i> into \Shared and creates the key
//     \Shared\TAG-<i> for each; exit status 0 only when every write succeeded.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "players/registry.h"
#include "store_payload.h"

using gridgoal::TRegistry;
using gridgoal::TRootKey;

int main(int argc, char** argv) {
  if (argc != 5) return 2;
  const TRegistry registry(argv[1]);
  const std::string mode = argv[2];
  const std::string tag = argv[3];
  const int count = std::atoi(argv[4]);
  const TRootKey root = TRootKey::LocalMachine;
  try {
    if (mode == "kill") {
      const std::string base = "\\Kill\\" + tag;
      for (int i = 0; i < count; ++i) {
        const std::string key = base + "\\k" + std::to_string(i);
        if (!registry.CreateKey(root, key)) return 1;
        if (!registry.WriteString(root, key, "data", gridgoal::test::Payload(i))) return 1;
        if (!registry.WriteInteger(root, base, "count", i + 1)) return 1;
        std::printf("%d\n", i);
        std::fflush(stdout);
      }
      return 0;
    }
    if (mode == "concurrent") {
      if (!registry.CreateKey(root, "\\Shared")) return 1;
      for (int i = 0; i < count; ++i) {
        const std::string name = tag + "-" + std::to_string(i);
        if (!registry.WriteString(root, "\\Shared", name, gridgoal::test::Payload(i))) return 1;
        if (!registry.CreateKey(root, "\\Shared\\" + name)) return 1;
      }
      return 0;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 3;
  }
  return 2;
}
