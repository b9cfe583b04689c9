/*
 * Matches a written description key against the table kDescriptionKeys and, for a name that is
 * misspelt, finds the nearest known one. Both searches build each key's stem from its family
 * prefix and property, and compare in lower case. matchKeyName wants the exact stem and a
 * well-formed number, while closestKeyName tolerates a small edit distance and repairs the number.
 * The functions keep no state between calls.
 */
#include "editor/DescriptionKeys.h"

#include <algorithm>
#include <vector>

namespace savepane {
namespace {

// Folds ASCII letters only; other bytes pass through and the length stays the same.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool allDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Edit distance in which swapping two neighbouring characters costs 1, like an insertion, deletion
// or replacement: "form" to "from" is 1, not 2. d[i][j] is the cost of turning the first i
// characters of a into the first j of b.
std::size_t distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= n; ++i)
    for (std::size_t j = 1; j <= m; ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return d[n][m];
}

}  // namespace

const FamilyInfo& familyInfo(KeyFamily family) {
  for (const FamilyInfo& f : kKeyFamilies)
    if (f.family == family) return f;
  return kKeyFamilies[0];
}

std::string keyStem(const KeyInfo& key) {
  std::string s(familyInfo(key.family).prefix);
  s += key.property;
  return s;
}

std::string keyName(const KeyInfo& key, int number) {
  std::string s = keyStem(key);
  if (key.numbering != KeyNumbering::None) s += std::to_string(number);
  return s;
}

// The longest matching stem wins, so a stem that begins with another key's stem is not taken for
// the shorter one.
std::optional<KeyMatch> matchKeyName(std::string_view name) {
  const std::string n = lower(name);
  std::optional<KeyMatch> best;
  std::size_t bestLength = 0;
  for (const KeyInfo& k : kDescriptionKeys) {
    const std::string stem = lower(keyStem(k));
    if (k.numbering == KeyNumbering::None) {
      if (n == stem && stem.size() >= bestLength) {
        best = KeyMatch{&k, 0};
        bestLength = stem.size();
      }
      continue;
    }
    if (n.size() <= stem.size() || n.compare(0, stem.size(), stem) != 0 || stem.size() < bestLength) continue;
    const std::string_view digits = std::string_view(n).substr(stem.size());
    // The reader writes numbers without leading zeros; slots start at 1.
    if (!allDigits(digits) || digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) continue;
    // At most nine digits get here, so stoll cannot overflow or throw.
    const long long number = std::stoll(std::string(digits));
    if (k.numbering == KeyNumbering::Slot && number < 1) continue;
    best = KeyMatch{&k, number};
    bestLength = stem.size();
  }
  return best;
}

std::optional<std::string> closestKeyName(std::string_view name) {
  const std::string n = lower(name);
  std::size_t cut = n.size();
  while (cut > 0 && n[cut - 1] >= '0' && n[cut - 1] <= '9') --cut;
  const std::string base = n.substr(0, cut);
  std::string digits = n.substr(cut);
  // Strips leading zeros but keeps the last digit: "007" becomes "7", "000" becomes "0", and an
  // empty string stays empty.
  digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() ? digits.size() - 1 : 0));

  std::optional<std::string> best;
  std::size_t bestDistance = 0;
  for (const KeyInfo& k : kDescriptionKeys) {
    const std::string stem = keyStem(k);
    const bool numbered = k.numbering != KeyNumbering::None;
    // For an unnumbered key the trailing digits stay in the comparison, each surplus one costing
    // an edit.
    const std::size_t d = numbered ? distance(base, lower(stem)) : distance(n, lower(stem));
    // Near enough to be a slip of the keyboard, not another word.
    const std::size_t allowed = stem.size() >= 8 ? 2 : 1;
    // On equal distance the earlier table row stays.
    if (d > allowed || (best && d >= bestDistance)) continue;
    std::string suggestion = stem;
    if (numbered) {
      // Without digits an Item key gets 0 and other numbered keys 1; a slot's 0 is raised to 1, as
      // matchKeyName rejects slot 0.
      std::string number = digits.empty() ? (k.numbering == KeyNumbering::Item ? "0" : "1") : digits;
      if (k.numbering == KeyNumbering::Slot && number == "0") number = "1";
      suggestion += number;
    }
    if (lower(suggestion) == n) continue;  // the name itself: not a suggestion
    best = suggestion;
    bestDistance = d;
  }
  return best;
}

// Ignores case, but counts digits like other characters.
std::size_t nameDistance(std::string_view a, std::string_view b) { return distance(lower(a), lower(b)); }

std::string_view keyTypeName(KeyType type) {
  switch (type) {
    case KeyType::Text: return "text";
    case KeyType::Single: return "single";
    case KeyType::Picture: return "picture";
    case KeyType::TextOrNumber: return "text or number";
  }
  return "";
}

std::string_view keyUnitName(KeyUnit unit) {
  switch (unit) {
    case KeyUnit::None: return "-";
    case KeyUnit::Twips: return "twips";
    case KeyUnit::Hex: return "hex";
    case KeyUnit::Decimal: return "decimal";
  }
  return "";
}

}  // namespace savepane
