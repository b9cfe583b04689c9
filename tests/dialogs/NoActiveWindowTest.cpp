// The wrapper on the platform's own dialogs when no window of the program
// is active: nothing shows. Run on both backends (the Windows build under
// wine's console).
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "dialogs/CommonDialog.h"
#include "runtime/ui/Application.h"

namespace savepane {
namespace {

// Without an active window every Show ends with an error before a dialog
// shows (one that showed would wait here for an answer nobody gives); the
// fields filled before the owner step keep their new values.
TEST(NoActiveWindow, ShowOperationsFailBeforeAnyDialog) {
  ASSERT_EQ(activeWindowHandle(), std::nullopt);
  CommonDialog dlg;
  dlg.setFlags(0x1004);
  dlg.setFilter(u"A|*.a");
  dlg.setTitle(u"T");

  EXPECT_EQ(dlg.showOpen().error, DialogError::NoActiveWindow);
  EXPECT_EQ(dlg.fileRecord().Flags, 0x1004);
  EXPECT_EQ(dlg.fileRecord().lpstrFilter, std::u16string(u"A\0*.a", 5));
  EXPECT_EQ(dlg.fileRecord().nMaxFile, 0);  // after the owner step: not reached
  EXPECT_FALSE(dlg.fileRecord().lpstrTitle);

  EXPECT_EQ(dlg.showFolder().error, DialogError::NoActiveWindow);
  EXPECT_EQ(dlg.folderRecord().ulFlags, 0);  // the owner step comes first here

  EXPECT_EQ(dlg.showColor().error, DialogError::NoActiveWindow);
  EXPECT_EQ(dlg.colorRecord().Flags, 0x1004);
  EXPECT_EQ(dlg.colorRecord().lStructSize, 36);
  EXPECT_EQ(dlg.colorRecord().lpCustColors, nullptr);

  EXPECT_EQ(dlg.showFont().error, DialogError::NoActiveWindow);
  EXPECT_EQ(dlg.fontRecord().Flags, 0x1004);
  EXPECT_EQ(dlg.fontRecord().lStructSize, 0);

  std::u16string name;
  EXPECT_EQ(dlg.showAbout(&name), DialogError::NoActiveWindow);
  EXPECT_EQ(name, applicationTitle());
}

}  // namespace
}  // namespace savepane
