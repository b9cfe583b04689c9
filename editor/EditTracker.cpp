/*
 * Bounds-checks each field number before touching its clean text, so an invalid one is ignored,
 * unedited or empty.
 */
#include "editor/EditTracker.h"

#include <utility>

namespace savepane {

void EditTracker::markClean(int field, std::u16string text) {
  if (valid(field)) clean_[static_cast<std::size_t>(field)] = std::move(text);
}

// Compares contents, so typing the clean text back makes a field unedited again.
bool EditTracker::edited(int field, std::u16string_view text) const {
  return valid(field) && clean_[static_cast<std::size_t>(field)] != text;
}

std::u16string EditTracker::cleanText(int field) const {
  return valid(field) ? clean_[static_cast<std::size_t>(field)] : std::u16string();
}

}  // namespace savepane
