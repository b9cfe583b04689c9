// The main window through real key and mouse events: the question before an
// edit would be lost, the mouse wheel on the record selector, the Tab order,
// the keyboard's ways to the buttons, and files dropped on the window.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "controls/flat_button/FlatButton.h"
#include "runtime/core/Convert.h"
#include "runtime/ui/qt/QtAccess.h"
#include "support/ShippedLayout.h"
#include "window/MainWindow.h"
#include "window/SmallLayout.h"
#include "window/WindowFixture.h"

namespace savepane {
namespace {

using test::MessageBoxHand;
using test::kOriginal;
using test::smallLayout;

class EditsAndKeysTest : public test::WindowTest {
 protected:
  // Built from the base fixture's dir, which is constructed before this member.
  std::filesystem::path save = dir / "game.sav";

  std::unique_ptr<MainWindow> startWithFile() {
    test::writeFile(save, kOriginal);
    auto w = start(smallLayout());
    EXPECT_EQ(w->openGiven(test::nativeOf(save)), GivenFileOutcome::Opened);
    EXPECT_EQ(w->fieldText(1), u"11");
    return w;
  }

  // Types into field n as a person does: click into it, select all, type.
  static void type(MainWindow& w, int n, const char* text) {
    QTest::mouseClick(qt::widget(*w.field(n)), Qt::LeftButton);
    // With everything selected, the first typed character replaces the old value; without this
    // step "99" would be added to "11".
    QTest::keyClick(qt::widget(*w.field(n)), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(qt::widget(*w.field(n)), QString::fromUtf8(text));
  }

  // One notch of the wheel at a point of the window, delivered the way the
  // platform delivers it: to the window, which finds the widget beneath.
  static void wheel(MainWindow& w, QPoint at, int notches) {
    // Qt counts 120 units of angle per notch. A negative count turns the wheel towards the user,
    // which moves the selector to the next record.
    QWheelEvent e(QPointF(at), QPointF(qt::widget(w)->mapToGlobal(at)), QPoint(), QPoint(0, notches * 120),
                  Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    // Sent to the QWindow, not to a widget, so that Qt's own routing decides who receives it. That
    // routing is part of what the wheel test checks.
    QApplication::sendEvent(qt::widget(w)->windowHandle(), &e);
  }

  // Plays a whole drag: enter, move, drop. Qt offers the drop to a target that has accepted the
  // enter, so the order matters. The events just point to mime, which must outlive all three.
  static void drop(MainWindow& w, const std::filesystem::path& file, QPoint at) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(QString::fromStdString(file.string()))});
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(qt::widget(w)->windowHandle(), &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(qt::widget(w)->windowHandle(), &move);
    QDropEvent dropped(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(qt::widget(w)->windowHandle(), &dropped);
    ASSERT_TRUE(dropped.isAccepted());
  }

  // The geometry is relative to the control's parent, so the point suits wheel() and drop() for
  // controls placed directly on the window.
  static QPoint centreOf(const Control* child) { return qt::qRect(child->geometry()).center(); }
};

TEST_F(EditsAndKeysTest, TheFocusedButtonShowsItsRing) {
  auto w = start(test::shippedLayoutBag());
  FlatButton* open = w->button(1);
  // Two pictures of the same window, differing in where the focus is, let the ring be found by
  // comparison without knowing its colour.
  const QImage before = qt::widget(*w)->grab().toImage();
  qt::widget(*open)->setFocus(Qt::TabFocusReason);
  const QImage focused = qt::widget(*w)->grab().toImage();
  shot(*w, "focused-open-button");
  // The dots sit two pixels inside the edge, every other one.
  const QPoint corner =
      qt::qRect(open->geometry()).topLeft() + QPoint(FlatButton::kFocusInset, FlatButton::kFocusInset);
  // Counts the changed pixels along the ring's top row. With a button 81 pixels wide and an inset
  // of 2, the row has 77 pixels and 38 changes are expected; the margin of one allows for an odd
  // width or a different first dot.
  int changed = 0;
  for (int x = 0; x < open->width() - 2 * FlatButton::kFocusInset; ++x)
    changed += focused.pixel(corner + QPoint(x, 0)) != before.pixel(corner + QPoint(x, 0));
  EXPECT_NEAR(changed, (open->width() - 2 * FlatButton::kFocusInset) / 2, 1);
  // The button's outer corner lies outside the ring and must look the same in both pictures.
  EXPECT_EQ(focused.pixel(qt::qRect(open->geometry()).topLeft()), before.pixel(qt::qRect(open->geometry()).topLeft()));
}

TEST_F(EditsAndKeysTest, TheWheelTurnsRecordsOnlyOverAFocusedSelector) {
  auto w = startWithFile();
  MessageBoxHand hand;
  // The wheel test means nothing unless the selector starts without the focus.
  ASSERT_EQ(QApplication::focusWidget(), qt::widget(*w->field(1)));
  wheel(*w, centreOf(w->selector()), -1);
  EXPECT_EQ(w->selector()->currentIndex(), 0);
  EXPECT_EQ(w->fieldText(1), u"11");
  EXPECT_EQ(QApplication::focusWidget(), qt::widget(*w->field(1))) << "the wheel gives no focus";

  qt::widget(*w->selector())->setFocus(Qt::TabFocusReason);
  // The same event as before; just the focus differs, and now record 1 is read from byte 4, which
  // is 21.
  wheel(*w, centreOf(w->selector()), -1);
  EXPECT_EQ(w->selector()->currentIndex(), 1);
  EXPECT_EQ(w->fieldText(1), u"21");
  // Nothing was edited, so turning records must not ask.
  EXPECT_EQ(hand.seen(), 0);
}

// Logging off or shutting down: the session manager's request asks as
// closing does, and Cancel asks the manager to keep the session.
TEST_F(EditsAndKeysTest, TheSessionsEndAsksAndCancelKeepsTheSession) {
  struct StandIn : qt::SessionRequest {
    bool interaction = true;
    int cancels = 0;
    bool allowsInteraction() override { return interaction; }
    void cancel() override { ++cancels; }
  };
  const struct {
    QMessageBox::StandardButton answer;
    bool kept;            // the session
    std::uint8_t inFile;  // field 2 afterwards
    bool marked;          // the title's edited mark
  } cases[] = {
      {QMessageBox::Cancel, true, 50, true},
      {QMessageBox::Discard, false, 50, false},
      {QMessageBox::Save, false, 52, false},
  };
  for (const auto& c : cases) {
    auto w = startWithFile();
    type(*w, 2, "52");
    MessageBoxHand hand({c.answer});
    StandIn request;
    qt::answerSessionRequest(*w, request);
    EXPECT_EQ(hand.seen(), 1) << c.answer;
    EXPECT_EQ(hand.texts().at(0), "Save the changes to game.sav?") << c.answer;
    EXPECT_EQ(request.cancels, c.kept ? 1 : 0) << c.answer;
    EXPECT_EQ(test::readFile(save)[10], c.inFile) << c.answer;
    EXPECT_EQ(qt::widget(*w)->windowTitle().endsWith(" *"), c.marked) << c.answer;
    EXPECT_TRUE(w->isVisible()) << "the session, not the window, decides what ends";
  }

  // Nothing edited, or no leave to ask: no question, and the session ends.
  auto w = startWithFile();
  MessageBoxHand hand;
  StandIn request;
  qt::answerSessionRequest(*w, request);
  type(*w, 2, "53");
  request.interaction = false;
  qt::answerSessionRequest(*w, request);
  EXPECT_EQ(hand.seen(), 0);
  EXPECT_EQ(request.cancels, 0);
}

TEST_F(EditsAndKeysTest, ADroppedFileOpensThroughTheQuestion) {
  auto w = startWithFile();
  const auto other = dir / "other.sav";
  test::writeFile(other, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 5});
  type(*w, 1, "99");
  MessageBoxHand hand({QMessageBox::Cancel, QMessageBox::Discard});

  drop(*w, other, centreOf(w->field(2)));  // onto a field: still the window's
  EXPECT_TRUE(test::eventually([&] { return hand.seen() == 1; }));
  EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
  EXPECT_EQ(w->fieldText(1), u"99");

  drop(*w, other, QPoint(5, 5));
  EXPECT_TRUE(test::eventually([&] { return hand.seen() == 2; }));
  EXPECT_TRUE(test::eventually([&] { return w->actions().saveFilePath() == test::nativeOf(other); }));
  EXPECT_EQ(w->fieldText(1), u"1");
  EXPECT_EQ(w->fieldText(2), u"4");
  EXPECT_EQ(test::readFile(save), kOriginal);
  EXPECT_EQ(hand.unexpected(), 0);
}

// Every way to another file, after each answer to the question about edits:
// OPEN shows its dialog once the question has closed, a drop and a file given
// as the command line gives it open straight away; Cancel keeps everything.
TEST_F(EditsAndKeysTest, EachWayToAnotherFileAfterEachAnswer) {
  enum class Way { OpenButton, Drop, Given };
  const auto other = dir / "other.sav";
  test::writeFile(other, {1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 4, 5});
  const struct {
    QMessageBox::StandardButton answer;
    bool opens;
    std::uint8_t inFile;  // field 1's byte in the first file afterwards
  } answers[] = {{QMessageBox::Save, true, 99}, {QMessageBox::Discard, true, 11}, {QMessageBox::Cancel, false, 11}};
  for (const Way way : {Way::OpenButton, Way::Drop, Way::Given}) {
    for (const auto& a : answers) {
      SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(way) << ", answer " << a.answer);
      auto w = startWithFile();
      type(*w, 1, "99");
      MessageBoxHand hand({a.answer});
      test::FileDialogHand files({QString::fromStdString(other.string())});
      switch (way) {
        case Way::OpenButton: QTest::mouseClick(qt::widget(*w->button(1)), Qt::LeftButton); break;
        case Way::Drop: drop(*w, other, QPoint(5, 5)); break;
        case Way::Given:
          EXPECT_EQ(w->openGiven(test::nativeOf(other)), a.opens ? GivenFileOutcome::Opened : GivenFileOutcome::Kept);
          break;
      }
      EXPECT_TRUE(test::eventually([&] { return hand.seen() == 1; }));
      const auto wanted = test::nativeOf(a.opens ? other : save);
      EXPECT_TRUE(test::eventually([&] { return w->actions().saveFilePath() == wanted; }));
      // The dialog belongs to the window, whose title no longer marks edits.
      const bool dialog = way == Way::OpenButton && a.opens;
      EXPECT_EQ(files.ownerTitles(), dialog ? std::vector<std::string>{"Cap \u2014 game.sav"} : std::vector<std::string>{});
      EXPECT_EQ(w->fieldText(1), a.opens ? u"1" : u"99");
      EXPECT_EQ(test::readFile(save)[0], a.inFile);
      EXPECT_EQ(qt::widget(*w)->windowTitle().endsWith(" *"), !a.opens);
      EXPECT_EQ(hand.unexpected(), 0);
      EXPECT_EQ(files.unexpected(), 0);
    }
  }
}

// A file that cannot be opened is told in a box of the window's own that
// names it and says why, whichever way it came. The file open before stays
// with its edit; a given file is refused before any question about it.
TEST_F(EditsAndKeysTest, AFileThatCannotBeOpenedIsToldEachWay) {
  enum class Way { OpenButton, Drop, Given };
  const auto pipe = dir / "pipe.sav";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const auto folder = dir / "folder";
  std::filesystem::create_directory(folder);
  const struct {
    Way way;
    std::filesystem::path file;
    const char* reason;
  } cases[] = {
      {Way::OpenButton, pipe, "This is not a regular file"},
      {Way::Drop, pipe, "This is not a regular file"},
      {Way::Drop, dir / "missing.sav", "No file of this name exists."},
      {Way::Given, folder, "This is a folder, not a save file."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "way " << static_cast<int>(c.way) << ", " << c.file);
    auto w = startWithFile();
    // OPEN with an edit would ask about it before the dialog.
    if (c.way != Way::OpenButton) type(*w, 1, "99");
    MessageBoxHand hand({QMessageBox::Ok});
    test::FileDialogHand files({QString::fromStdString(c.file.string())});
    switch (c.way) {
      case Way::OpenButton: QTest::mouseClick(qt::widget(*w->button(1)), Qt::LeftButton); break;
      case Way::Drop: drop(*w, c.file, QPoint(5, 5)); break;
      case Way::Given: EXPECT_EQ(w->openGiven(test::nativeOf(c.file)), GivenFileOutcome::Refused); break;
    }
    ASSERT_TRUE(test::eventually([&] { return hand.seen() == 1; }));
    const QString text = hand.texts()[0];
    EXPECT_TRUE(text.startsWith(QString::fromStdString(c.file.string()) + "\n\n")) << text.toStdString();
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
    EXPECT_EQ(w->actions().saveFilePath(), test::nativeOf(save));
    EXPECT_EQ(w->fieldText(1), c.way == Way::OpenButton ? u"11" : u"99");
    EXPECT_EQ(qt::widget(*w)->windowTitle().endsWith(" *"), c.way != Way::OpenButton);
    EXPECT_EQ(files.seen(), c.way == Way::OpenButton ? 1 : 0);
    EXPECT_EQ(hand.unexpected(), 0);
  }
}

TEST_F(EditsAndKeysTest, EscapeClosesAnOpenDropDownAndNothingElse) {
  auto w = startWithFile();
  type(*w, 1, "99");
  MessageBoxHand hand;
  qt::widget(*w->selector())->setFocus(Qt::TabFocusReason);
  // F4 opens the drop-down, which then receives the keys as the active popup.
  QTest::keyClick(qt::widget(*w->selector()), Qt::Key_F4);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_TRUE(popup);
  // Moves the highlight to another record first, so that Escape has a choice to throw away; the
  // index must still be 0 afterwards.
  QTest::keyClick(popup, Qt::Key_Down);
  QTest::keyClick(popup, Qt::Key_Escape);
  EXPECT_FALSE(QApplication::activePopupWidget());
  EXPECT_EQ(w->selector()->currentIndex(), 0);
  // With no drop-down open, Escape on the selector or in a field must neither close the window nor
  // undo the edit.
  QTest::keyClick(qt::widget(*w->selector()), Qt::Key_Escape);
  QTest::keyClick(qt::widget(*w->field(1)), Qt::Key_Escape);
  // Gives a close or a question queued by those keys time to happen before the checks.
  QTest::qWait(50);
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(w->fieldText(1), u"99");
  EXPECT_EQ(hand.seen(), 0);
}

}  // namespace
}  // namespace savepane
