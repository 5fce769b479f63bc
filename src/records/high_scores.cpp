/*
 * Builds the high-score rankings from the player records and formats their accuracy cells.
 * BuildTopTables reads one snapshot of the records and lets the record scan check each one. It
 * then feeds every sound record into both the Beginner and the Medium table through the spare
 * fourth slot, which SortTopTable then ranks. AccuracyText works from a slot's integer counters
 * rather than its double, so its rounding is exact.
 */
#include "records/high_scores.h"

#include <cstdlib>

#include "players/player_store.h"
#include "players/record_scan.h"

namespace gridgoal {

// Each pass i brings the highest accuracy among slots i..3 to slot i, so slots 0..2 end in
// descending order and slot 3 holds the lowest of the four.
void SortTopTable(TTopTable& table) {
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = i + 1; j < 4; ++j)
      if (table[i].Accuracy < table[j].Accuracy) std::swap(table[i], table[j]);
}

TTopTables BuildTopTables(const TRegistry& registry) {
  TTopTables tables;
  const TPlayerSnapshot snapshot = ReadPlayerRecords(registry);
  for (const TPlayerCheck& record : ScanPlayerRecords(snapshot)) {
    if (!record.Sound) tables.Corrupt = true;
    // Once a record has failed, every later record is skipped, but the loop still runs to the end
    // of the scan.
    if (tables.Corrupt) continue;
    for (auto [table, prefix] : {std::pair{&tables.Beginner, "B_"}, std::pair{&tables.Medium, "M_"}}) {
      const std::string p = prefix;
      TTopSlot slot;
      slot.Name = record.Name;
      const TPlayerSnapshot::TRecord& values = *snapshot.Record(record.Key);
      slot.Played = ReadCounter(registry, values, (p + "Played").c_str());
      slot.Won = ReadCounter(registry, values, (p + "Won").c_str());
      slot.BestMatch = ReadCounter(registry, values, (p + "BestMatch").c_str());
      slot.BestTime = ReadCounter(registry, values, (p + "BestTime").c_str());
      // Fewer than five matches count as 0: four wins in four matches rank below one win in five
      // (20.00).
      slot.Accuracy = slot.Played >= 5 ? 100.0 * slot.Won / slot.Played : 0.0;
      (*table)[3] = slot;
      SortTopTable(*table);
    }
  }
  return tables;
}

std::string AccuracyText(const TTopSlot& slot, char decimalSeparator) {
  if (slot.Accuracy == 0) return "";
  // 100 * Won / Played exactly, as a fraction n / d with d > 0.
  long long n = 100LL * slot.Won, d = slot.Played;
  if (d < 0) n = -n, d = -d;
  const bool negative = n < 0;
  const unsigned long long an = static_cast<unsigned long long>(negative ? -n : n);
  const unsigned long long ad = static_cast<unsigned long long>(d);
  // Digits before the point decide how many after it four significant
  // digits leave: two at most.
  int whole = 1;
  for (unsigned long long w = an / ad; w >= 10; w /= 10) ++whole;
  // Won 2, Played 3: the whole part 66 has two digits, so two decimals; units = (2*200*100+3)/6 =
  // 6667, which gives "66.67%".
  const int decimals = 4 - whole < 2 ? 4 - whole : 2;  // may be negative
  auto power = [](int k) {
    unsigned long long p = 1;
    while (k-- > 0) p *= 10;
    return p;
  };
  // Round n / d to 10^-decimals, halves away from zero, then count it in
  // hundredths.
  unsigned long long units;
  if (decimals >= 0)
    units = (2 * an * power(decimals) + ad) / (2 * ad) * power(2 - decimals);
  else
    units = (2 * an + ad * power(-decimals)) / (2 * ad * power(-decimals)) * power(2 - decimals);
  std::string text = std::to_string(units / 100);
  const unsigned long long cents = units % 100;
  text += decimalSeparator;
  text += static_cast<char>('0' + cents / 10);
  text += static_cast<char>('0' + cents % 10);
  return (negative ? "-" : "") + text + "%";
}

}  // namespace gridgoal
