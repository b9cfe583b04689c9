#pragma once
// The editor as the tests drive it without a window: the description built
// from a payload, a plain window state, the actions over both; and the byte
// pattern the tests' save files start with.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PropertyBagContents.h"
#include "support/TempDir.h"
#include "tests/editor/PlainWindow.h"

namespace savepane::test {

// Bytes that change at every place and do not repeat every 256 bytes, so
// that a write at the wrong place, or one place's bytes read for another's,
// shows as a difference.
inline std::vector<std::uint8_t> patterned(std::size_t size) {
  std::vector<std::uint8_t> b(size);
  for (std::size_t i = 0; i < size; ++i) b[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
  return b;
}

// A description's keys as the tests write them: key and text, in order.
using Keys = std::vector<std::pair<std::string, std::string>>;

inline PropertyBagContents bagOf(const Keys& keys) {
  PropertyBagContents bag;
  for (const auto& [k, v] : keys) bag.write(std::string_view(k), RawValue::text(fromUtf8(v)));
  return bag;
}

// The actions hold the description and the window by reference: an Editor
// stays where it was made. A test that watches more of what the window is
// told gives its own PlainWindow.
template <class Window = PlainWindow>
struct BasicEditor {
  explicit BasicEditor(const PropertyBagContents& bag)
      : description(buildEditorDescription(bag)), window(description), actions(description, window) {
    window.attach(&actions);
  }
  BasicEditor(const BasicEditor&) = delete;
  BasicEditor& operator=(const BasicEditor&) = delete;

  // As the user opens a file: the chooser answers with `path`.
  void open(const std::filesystem::path& path) {
    window.answers.push_back(test::nativeOf(path));
    actions.open();
  }
  // As the user types: the text, then the window's notice.
  void type(int n, const std::u16string& text) {
    window.text[n] = text;
    actions.fieldTyped(n);
  }

  EditorDescription description;
  Window window;
  EditorActions actions;
};

using Editor = BasicEditor<>;

}  // namespace savepane::test
