// The save under a real kill -9, for scripts/kill-save-soak.sh:
//   save-kill-runner make FILE     a 64 MiB save file, its CRC-32 right
//   save-kill-runner save FILE     saves one set of values, then the other,
//                                  over and over, until it is killed; prints
//                                  "ready" after its first save (the backup)
//   save-kill-runner check FILE finish|restore
//                                  opens the file as the editor does, giving
//                                  that answer should it ask, and says whether
//                                  every value and the checksum are all one
//                                  save's and what is left beside the file
//   save-kill-runner watch FILE PID MICROSECONDS
//                                  kills PID with SIGKILL that long after the
//                                  save's journal beside FILE appears, so the
//                                  kill lands inside a save's write
// check prints one line: "ok old|new asked|unasked leftovers=..." and exits
// 0, or "torn: ..." and exits 1.
#include <signal.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <thread>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "editor/Checksum.h"
#include "editor/EditorActions.h"
#include "editor/EditorDescription.h"
#include "runtime/core/Convert.h"
#include "runtime/core/PropertyBagContents.h"
#include "tests/editor/PlainWindow.h"
#include "tests/support/TempDir.h"

namespace savepane {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

constexpr std::int64_t kSize = std::int64_t{64} << 20;
// Four-byte fields spread over the file, so the save has ranges far apart;
// the CRC-32 covers everything before its own place at the end.
constexpr std::int64_t kFields[] = {0x100, 0x100000, 0x1000000, 0x2000000, 0x3000000, 0x3F00000};
constexpr std::int64_t kSumAt = kSize - 8;
constexpr std::int32_t kValues[2] = {111111111, 222222222};

std::string hex(std::int64_t v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(v));
  return buf;
}

EditorDescription description() {
  PropertyBagContents bag;
  const auto put = [&](const std::string& k, const std::string& v) { bag.write(std::string_view(k), RawValue::text(fromUtf8(v))); };
  int n = 0;
  for (const std::int64_t at : kFields) {
    const std::string s = std::to_string(++n);
    put("TextHeight" + s, "270");
    put("TextAddr" + s, hex(at));
    put("TextT" + s, "2");
  }
  put("SumKind1", "crc32");
  put("SumTo1", hex(kSumAt));
  put("SumAddr1", hex(kSumAt));
  return buildEditorDescription(bag);
}

Bytes readAll(const fs::path& p) {
  std::error_code ec;
  Bytes b(static_cast<std::size_t>(fs::file_size(p, ec)));
  std::ifstream(p, std::ios::binary).read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return b;
}

std::int32_t load32(const Bytes& b, std::int64_t at) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | b[static_cast<std::size_t>(at + i)];
  return static_cast<std::int32_t>(v);
}

void store32(Bytes& b, std::int64_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[static_cast<std::size_t>(at + i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

int make(const fs::path& file) {
  Bytes b(static_cast<std::size_t>(kSize));
  for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
  for (const std::int64_t at : kFields) store32(b, at, static_cast<std::uint32_t>(kValues[0]));
  store32(b, kSumAt, checksumOf(ChecksumKind::Crc32, std::span(b).first(static_cast<std::size_t>(kSumAt))));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return 0;
}

int save(const fs::path& file) {
  const EditorDescription d = description();
  test::PlainWindow window(d);
  EditorActions actions(d, window);
  window.attach(&actions);
  window.answers.push_back(test::nativeOf(file));
  actions.open();
  for (long i = 0;; ++i) {
    // Start from the other set than the file holds, so every save changes it.
    const std::int32_t shown = static_cast<std::int32_t>(textToNumber(std::u16string_view(window.text[1])).value_or(0));
    const std::int32_t next = shown == kValues[0] ? kValues[1] : kValues[0];
    for (int n = 1; n <= static_cast<int>(std::size(kFields)); ++n) window.text[n] = integerToText(next);
    if (!actions.save()) {
      std::fprintf(stderr, "save failed: %s\n", window.messages.empty() ? "?" : toUtf8(window.messages.back()).c_str());
      return 2;
    }
    if (i == 0) {
      std::puts("ready");
      std::fflush(stdout);
    }
  }
}

int check(const fs::path& file, const std::string& answer) {
  const EditorDescription d = description();
  test::PlainWindow window(d);
  EditorActions actions(d, window);
  window.attach(&actions);
  window.replies = {answer == "restore" ? Answer::RestoreOld : Answer::FinishSave};
  window.answers.push_back(test::nativeOf(file));
  actions.open();
  const Bytes b = readAll(file);
  if (static_cast<std::int64_t>(b.size()) != kSize) {
    std::printf("torn: the file is %zu bytes\n", b.size());
    return 1;
  }
  const std::int32_t first = load32(b, kFields[0]);
  std::string why;
  if (first != kValues[0] && first != kValues[1]) why += " field 1 holds neither set";
  for (std::size_t i = 1; i < std::size(kFields); ++i)
    if (load32(b, kFields[i]) != first) why += " field " + std::to_string(i + 1) + " differs";
  const std::uint32_t crc = checksumOf(ChecksumKind::Crc32, std::span(b).first(static_cast<std::size_t>(kSumAt)));
  if (static_cast<std::uint32_t>(load32(b, kSumAt)) != crc) why += " stale CRC-32";
  for (int n = 1; n <= static_cast<int>(std::size(kFields)); ++n)
    if (window.text[n] != integerToText(load32(b, kFields[n - 1]))) why += " field " + std::to_string(n) + " shows otherwise";
  std::string leftovers;
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    const std::string name = entry.path().filename().string();
    if (name != file.filename().string() && name != file.filename().string() + ".bak") leftovers += " " + name;
  }
  if (!why.empty()) {
    std::printf("torn:%s\n", why.c_str());
    return 1;
  }
  std::printf("ok %s %s leftovers=%s\n", first == kValues[0] ? "A" : "B", window.questions.empty() ? "unasked" : "asked",
              leftovers.empty() ? "none" : leftovers.c_str() + 1);
  return 0;
}

int watch(const fs::path& file, pid_t pid, long microseconds) {
  const int fd = ::inotify_init1(IN_CLOEXEC);
  if (fd < 0 || ::inotify_add_watch(fd, file.parent_path().c_str(), IN_CREATE) < 0) {
    std::perror("inotify");
    return 2;
  }
  const std::string journal = file.filename().string() + ".journal";
  alignas(inotify_event) char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n <= 0) return 2;
    for (char* p = buf; p < buf + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      if (event->len && journal == event->name) {
        std::this_thread::sleep_for(std::chrono::microseconds(microseconds));
        return ::kill(pid, SIGKILL) == 0 ? 0 : 2;
      }
      p += sizeof(inotify_event) + event->len;
    }
  }
}

}  // namespace
}  // namespace savepane

int main(int argc, char** argv) {
  const std::string mode = argc > 2 ? argv[1] : "";
  if (mode == "make" && argc == 3) return savepane::make(argv[2]);
  if (mode == "save" && argc == 3) return savepane::save(argv[2]);
  if (mode == "check" && argc == 4) return savepane::check(argv[2], argv[3]);
  if (mode == "watch" && argc == 5) return savepane::watch(argv[2], std::stoi(argv[3]), std::stol(argv[4]));
  std::fputs("usage: save-kill-runner make FILE | save FILE | check FILE finish|restore | watch FILE PID US\n", stderr);
  return 2;
}
