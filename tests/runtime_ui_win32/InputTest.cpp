// Input on the Win32 backend, as the window procedures get it: files
// dropped on a form, label clicks, a custom control's pointer capture,
// click and hit test.
#include "runtime/ui/win32/Win32Peer.h"

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/core/Convert.h"

namespace savepane {
namespace {

HWND hwndOf(const Control& c) { return win32::hwndOfHandle(c.hwnd()); }

// A drop as the shell hands it over: a DROPFILES block with wide names.
HDROP makeDrop(const std::vector<std::wstring>& names) {
  // Each name ends with a null and one more closes the list, so "a" and "b" become five units: a,
  // null, b, null, null.
  std::wstring list;
  for (const std::wstring& n : names) list += n + L'\0';
  list += L'\0';
  const std::size_t size = sizeof(DROPFILES) + list.size() * sizeof(wchar_t);
  // GHND makes the block movable, hence the lock around the writes, and zeroes it, so the header
  // fields not set below stay zero.
  HGLOBAL memory = ::GlobalAlloc(GHND, size);
  auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
  // An offset in bytes from the start of the block, not a pointer: the names follow right after
  // the header.
  drop->pFiles = sizeof(DROPFILES);
  drop->fWide = TRUE;
  std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), list.data(), list.size() * sizeof(wchar_t));
  ::GlobalUnlock(memory);
  // The block is not freed here. By the shell's convention, the window that receives WM_DROPFILES
  // releases it with DragFinish.
  return static_cast<HDROP>(memory);
}

// Keeps every path the form reports, so a test can check both how many arrived and when.
struct DropForm : Form {
  std::vector<NativePath> dropped;
  void onFileDropped(const NativePath& path) override { dropped.push_back(path); }
};

class Win32DropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    wchar_t temp[MAX_PATH];
    ::GetTempPathW(MAX_PATH, temp);
    dir_ = std::filesystem::path(temp) / L"drop-test";
    // Creates the parent folder too, which the file below needs.
    std::filesystem::create_directories(dir_ / L"folder");
    file_ = dir_ / L"存档 1.sav";
    HANDLE h = ::CreateFileW(file_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    ::CloseHandle(h);
  }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }
  std::filesystem::path dir_, file_;
};

TEST_F(Win32DropTest, TheFirstFileThatIsNoFolderArrivesAfterTheDrop) {
  DropForm form;
  form.setAcceptFileDrops(true);
  EXPECT_TRUE(::GetWindowLongPtrW(hwndOf(form), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
  // Never created, so the drop lists a folder, a missing file and a real file in that order, and
  // just the third may arrive.
  const std::wstring missing = (dir_ / L"gone.sav").wstring();
  ::SendMessageW(hwndOf(form), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(makeDrop({(dir_ / L"folder").wstring(), missing, file_.wstring()})), 0);
  // Not inside the drop: the handler may ask a question.
  EXPECT_TRUE(form.dropped.empty());
  // SendMessage returned only after the window procedure had run, so the empty list above shows
  // that delivery was put off. Running the pending events brings it.
  processPendingEvents();
  ASSERT_EQ(form.dropped.size(), 1u);
  EXPECT_EQ(form.dropped[0].native(), file_.native());  // the system's UTF-16, untouched

  form.setAcceptFileDrops(false);
  ::SendMessageW(hwndOf(form), WM_DROPFILES, reinterpret_cast<WPARAM>(makeDrop({file_.wstring()})), 0);
  // Events are run here as well, so that a late delivery would be counted; the size stays at 1
  // from the first drop.
  processPendingEvents();
  EXPECT_EQ(form.dropped.size(), 1u);
}

struct LabelForm : Form {
  std::vector<const LabelControl*> clicked;
  void onLabelClick(const LabelControl& l) override { clicked.push_back(&l); }
};

// Packs client coordinates as the mouse messages carry them, x in the low word and y in the high
// word.
LPARAM at(int x, int y) { return MAKELPARAM(x, y); }

TEST(Win32LabelTest, APressAndReleaseOnAVisibleLabelClicksItAndAnImageAboveTakesThePoint) {
  LabelForm form;
  LabelControl* label = form.addLabel();
  label->rect = {10, 10, 100, 20};
  label->caption = u"&Open 链接";
  label->visible = true;
  // The mouse messages go to the form's own window, in its client coordinates, and the form works
  // out which label lies under the point.
  const HWND h = hwndOf(form);
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(25, 15));
  // The press and the release were at different points of the same label, which still makes one
  // click.
  ASSERT_EQ(form.clicked.size(), 1u);
  EXPECT_EQ(form.clicked[0], label);
  // Pressed elsewhere: no click.
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at(200, 15));
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(20, 15));
  EXPECT_EQ(form.clicked.size(), 1u);

  // The image covers the point (20, 15) but not (60, 15). The first press and release therefore
  // leave the count at 1, and the second, on the uncovered part of the label, raises it to 2.
  ImageControl* image = form.addImage();
  image->rect = {0, 0, 30, 30};
  image->visible = true;
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at(20, 15));
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(20, 15));
  EXPECT_EQ(form.clicked.size(), 1u);
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at(60, 15));
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(60, 15));
  EXPECT_EQ(form.clicked.size(), 2u);
}

// Logs the control's mouse events as text in the order they arrive, so one comparison checks both
// which came and their sequence. The digit is the button number, 1 for the left.
class Recorder : public UserControlHost {
 public:
  using UserControlHost::UserControlHost;
  std::vector<std::string> events;
  bool takeHalf = false;  // only the left half is the control's
  int onHitTest(double x, double) override { return takeHalf && x >= width() / 2 ? kHitResultOutside : kHitResultHit; }
  void onMouseDown(std::int16_t b, std::int16_t, double, double) override { events.push_back("down" + std::to_string(b)); }
  void onMouseUp(std::int16_t b, std::int16_t, double, double) override { events.push_back("up" + std::to_string(b)); }
  void onClick() override { events.push_back("click"); }
  void onDblClick() override { events.push_back("dbl"); }
};

TEST(Win32HostInputTest, ThePointerIsCapturedWhileHeldAndOnlyAReleaseInsideClicks) {
  Form form;
  auto* c = new Recorder(&form);
  c->setGeometry({10, 10, 40, 20});
  const HWND h = hwndOf(*c);
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
  // Capture keeps the mouse messages coming to this window when the pointer leaves it, so a
  // release outside is still seen.
  EXPECT_EQ(::GetCapture(), h);
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(6, 6));
  EXPECT_NE(::GetCapture(), h);
  // The click comes after the release, not before it.
  EXPECT_EQ(c->events, (std::vector<std::string>{"down1", "up1", "click"}));

  c->events.clear();
  ::SendMessageW(h, WM_LBUTTONDOWN, MK_LBUTTON, at(5, 5));
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(45, 5));  // dragged off before release
  ::SendMessageW(h, WM_LBUTTONDBLCLK, MK_LBUTTON, at(5, 5));
  ::SendMessageW(h, WM_LBUTTONUP, 0, at(5, 5));  // a double click's release clicks nothing
  // The release at x 45 lies outside the control, so it gives "up1" and no click. The double-click
  // message takes the place of a second press, so "dbl" stands where "down1" would, and its
  // release adds "up1" alone.
  EXPECT_EQ(c->events, (std::vector<std::string>{"down1", "up1", "dbl", "up1"}));

  // A point the control does not take goes to the window beneath.
  c->takeHalf = true;
  ::POINT inside{5, 5}, outside{30, 5};
  ::ClientToScreen(h, &inside);
  ::ClientToScreen(h, &outside);
  // WM_NCHITTEST carries screen coordinates, hence the conversions above. At x 5 the point is in
  // the left half, which the control takes; at x 30 it is in the right half, which onHitTest
  // refuses.
  EXPECT_EQ(::SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(inside.x, inside.y)), HTCLIENT);
  EXPECT_EQ(::SendMessageW(h, WM_NCHITTEST, 0, MAKELPARAM(outside.x, outside.y)), HTTRANSPARENT);
}

}  // namespace
}  // namespace savepane
