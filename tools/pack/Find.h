#pragma once
// savepane-pack find: where in a save a value the game shows is stored,
// found by comparing saves, each answer printed ready to paste into a
// structure file. Every scan reads each save once, front to back, in blocks.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tools/pack/FindKinds.h"

namespace savepane::pack {

enum class Change { None, Changed, Unchanged, Increased, Decreased };

// Known values and the changes between the saves, in the order given.
struct ValueSearch {
  std::vector<std::string> saves;
  std::vector<std::optional<SearchValue>> values;  // one per save
  Change change = Change::None;
  std::vector<const SearchKind*> kinds;
  std::size_t limit = 20;
};
int findValues(const ValueSearch& search, std::ostream& out, std::ostream& err);

int findText(const std::string& text, const std::vector<std::string>& saves, std::size_t limit, std::ostream& out,
             std::ostream& err);

struct RecordSearch {
  std::string save;
  std::vector<SearchValue> values;  // records 1, 2, 3 ...
  std::vector<const SearchKind*> kinds;
  std::size_t maxStride = 4096;
  std::size_t limit = 20;
};
int findRecords(const RecordSearch& search, std::ostream& out, std::ostream& err);

int findChecksums(const std::vector<std::string>& saves, std::uint64_t at, bool spd, std::size_t limit,
                  std::ostream& out, std::ostream& err);

// "0x1C" as the structure form writes offsets.
std::string hexOffset(std::uint64_t offset);

}  // namespace savepane::pack
