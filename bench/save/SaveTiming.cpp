// `save_timing FILE N`: the shipped layout's save on FILE, N
// times after the session's first save (which makes the backup), each on
// another record; prints the median wall time of one save in microseconds.
// Writes the line "timed saves" to stderr just before the timed saves, so
// that a system-call trace can tell them from the first one. With N "-",
// one save per line read from stdin, each printed as it ends.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/save/Timing.h"
#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "support/ShippedLayout.h"
#include "tests/editor/PlainWindow.h"

using namespace savepane;

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: save_timing FILE N|-\n");
    return 2;
  }
  const bool paired = std::strcmp(argv[2], "-") == 0;
  const int n = paired ? 0 : std::atoi(argv[2]);
  const EditorDescription description = buildEditorDescription(test::shippedLayoutBag());
  test::PlainWindow window(description);
  window.defaultAnswer = Answer::BackUp;
  EditorActions actions(description, window);
  window.attach(&actions);
  window.answers.push_back(NativePath::fromNative(argv[1]));
  actions.open();
  window.text[1] = u"98";
  if (!actions.save()) return 1;  // the session's backup
  static const char kMark[] = "timed saves\n";
  if (::write(2, kMark, sizeof kMark - 1) < 0) return 1;
  std::vector<double> times;
  int record = 0;
  for (int i = 0; paired ? nextTurn() : i < n; ++i) {
    window.selectRecord(record);
    record = (record + 7) % 19;
    window.text[1] = i % 2 ? u"99" : u"97";
    const double t0 = nowMicros();
    const bool ok = actions.save();
    const double t = nowMicros() - t0;
    if (!ok || !window.messages.empty()) return 1;
    if (paired)
      reportTurn(t);
    else
      times.push_back(t);
  }
  if (!paired) std::printf("%.2f\n", median(times.data(), static_cast<int>(times.size())));
  return 0;
}
