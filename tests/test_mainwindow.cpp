// SPDX-License-Identifier: GPL-3.0-or-later
// The main window and the program's way in and out, driven through the real
// widgets by their object names.

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>

#include "app/Application.h"
#include "core/controls.h"
#include "core/resultlog.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/Uabout.h"
#include "forms/Uforklar.h"
#include "forms/Umain.h"
#include "forms/Uresultat.h"
#include "forms/WidgetView.h"
#include "platform/exceptions.h"
#include "platform/report.h"
#include "tests/support/designed_form.h"
#include "tests/support/message_boxes.h"
#include "tests/support/replay_main.h"
#include "tests/support/windows.h"

namespace {

// Expected caption of both same-size check boxes, CheckBox1 on the first tab and CheckBox2 on the
// t-value tab. The two rows of captions_data share it, so they cannot drift apart.
constexpr char kSameSize[] = "Samme antal i de to grupper";

// Formats every field of a CalcRecord into one line, so a single QCOMPARE can tell whether two
// records agree and prints all fields when they don't. clearingKeepsTheRecord compares these
// strings before and after each action.
QString Describe(const core::CalcRecord& r) {
  // Each chained arg call fills the lowest-numbered placeholder still left. %10, %11 and %12 are
  // therefore filled only after %1 to %9, in the order of the calls below.
  return QStringLiteral(
             "Nr=%1 nA=%2 nB=%3 df=%4 mA=%5 mB=%6 sdA=%7 sdB=%8 sd=%9 Cd=%10 signif=%11 mode=%12")
      .arg(r.Nr)
      .arg(r.nA)
      .arg(r.nB)
      .arg(r.df)
      .arg(r.mA)
      .arg(r.mB)
      .arg(r.sdA)
      .arg(r.sdB)
      .arg(r.sd)
      .arg(r.Cd)
      .arg(r.signif)
      .arg(r.DispersionMode);
}

using testsupport::BoxAnswerer;
using testsupport::BoxSeen;

// Picks the text a user sees, by widget kind: a label's text, any button's text (push, check or
// radio) with its '&' kept, or a group box's title. Any other widget gives an empty string.
// captionsFitTheirControls takes an empty string as nothing to fit.
QString Caption(const QWidget* w) {
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  if (auto* button = qobject_cast<const QAbstractButton*>(w)) return button->text();
  if (auto* box = qobject_cast<const QGroupBox*>(w)) return box->title();
  return QString();
}

// How a control may differ from its design where captions need more room
// than the Windows fonts took.
enum class Room { Exact, Grown, GaveToLabel };

}  // namespace

// Lets QTest::addColumn<Room> and QFETCH carry the enum in data rows. The macro has to stand at
// global scope, which is why it comes after the anonymous namespace is closed.
Q_DECLARE_METATYPE(Room)

class TestMainWindow : public testsupport::MainWindowTest {
  Q_OBJECT

 private slots:
  // QtTest runs each private slot as a test function, in the order declared. A slot named X_data
  // fills rows that X then runs once per row, reading them with QFETCH.
  void startState();
  void captions_data();
  void captions();
  void designedPlaces_data();
  void designedPlaces();
  void fonts_data();
  void fonts();
  void captionsFitTheirControls();
  void windowShownBeforeItIsPreparedPreparesItself();
  void tabOrder();

  // These two check that the form's rules reach the real widgets. The full rules are held to the
  // model by the replay tests at the end.
  void panelFollowsTheLastChangedBox();
  void clearingKeepsTheRecord();

  void computation_data();
  void computation();
  void errorBox_data();
  void errorBox();
  void altKeysWorkTheButtons();
  void gemLogsAndShowsTheResults();
  void gemAfterAFailedComputation_data();
  void gemAfterAFailedComputation();
  void focusGoesToTheFieldOfTheError_data();
  void focusGoesToTheFieldOfTheError();
  void gemLeavesTheSignificanceOfAssumedSizesBlank_data();
  void gemLeavesTheSignificanceOfAssumedSizesBlank();

  // From here the tests cover what lies around the main window: the report hook, the error
  // display, the About window, the ways of closing, and where windows are placed on the screen.
  void reportHookBoxes();
  void unknownExceptionShowsAnEmptyBox();
  void aboutWindow();
  void centredOver_data();
  void centredOver();
  void closeGoesThroughTheAboutWindow_data();
  void closeGoesThroughTheAboutWindow();
  void closeAsksAboutAnUnsavedLog_data();
  void closeAsksAboutAnUnsavedLog();
  void longPastedTextReachesTheConversion();
  void computingEndsTheUndoHistory();
  void windowsStayOnTheScreen_data();
  void windowsStayOnTheScreen();

  // Both replay tests read the same trace, MainReplay(17, 200), that test_mainform checks for
  // being repeatable.
  void replayFollowsTheFormModel();
  void replayCatchesABrokenAdapter();

 private:
  // Looks a field up by the core's own name for the control, so the outputs and inputs are
  // addressed through the same enum the form model uses. The name is copied into a temporary
  // std::string so that a NUL-terminated name reaches Get; the temporary lives until the end of
  // the statement.
  QLineEdit* Field(core::Edit edit) const {
    return Get<QLineEdit>(std::string(core::Name(edit)).c_str());
  }
  // Uses isHidden, not isVisible. isHidden reads the widget's own hidden flag, so a control on the
  // tab page not shown still counts as shown unless the form hid it. That lets
  // panelFollowsTheLastChangedBox check Edit7 from either tab.
  bool Shown(const char* name) const { return !Get(name)->isHidden(); }
  void Click(const char* name);
  void SwitchTab(int index);
  void Do(const QString& action);
  void MarkOutputs();
  QStringList Outputs() const;
  void Type(const QStringList& inputs);
};

// Clicks with a real mouse press and release, so the widget emits its own clicked or toggled
// signals as it would for a user. A push button is hit at its centre. Any other button is hit 8
// pixels in, or at half its width if narrower: a 100-pixel check box is hit at x 8, a 10-pixel one
// at x 5.
void TestMainWindow::Click(const char* name) {
  auto* button = Get<QAbstractButton>(name);
  // Check boxes and radio buttons react on their indicator, at the left
  // (also when the caption is empty).
  const QPoint at = qobject_cast<QPushButton*>(button)
                        ? button->rect().center()
                        : QPoint(std::min(8, button->width() / 2), button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

// Clicks the centre of the tab's rectangle in the bar, so the page change goes through the bar's
// own mouse handling rather than setCurrentIndex.
void TestMainWindow::SwitchTab(int index) {
  QTabBar* bar = Get<QTabWidget>("PageControl1")->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

// The user's choices by name, as the tables below list them.
void TestMainWindow::Do(const QString& action) {
  // RadioGroupNItemK names the K-th radio button of group N, counted from 0, so "1 gruppe" selects
  // item 1 of RadioGroup2. "kind" is Button1, which steps the dispersion kind on by one.
  if (action == QLatin1String("1 gruppe")) {
    Click("RadioGroup2Item1");
  } else if (action == QLatin1String("2 grupper")) {
    Click("RadioGroup2Item0");
  } else if (action == QLatin1String("t: 1 gruppe")) {
    Click("RadioGroup3Item1");
  } else if (action == QLatin1String("t: 2 grupper")) {
    Click("RadioGroup3Item0");
  } else if (action == QLatin1String("box")) {
    Click("CheckBox1");
  } else if (action == QLatin1String("t: box")) {
    Click("CheckBox2");
  } else if (action == QLatin1String("Gauss")) {
    Click("RadioGroup1Item1");
  } else if (action == QLatin1String("kind")) {
    Click("Button1");
  } else if (action == QLatin1String("tab t")) {
    SwitchTab(1);
  } else if (action == QLatin1String("tab basis")) {
    SwitchTab(0);
  } else {
    // qFatal aborts the whole run rather than failing one test, so a misspelt action in a table
    // row cannot pass unnoticed.
    qFatal("unknown action %s", qPrintable(action));
  }
}

// Puts "x" into every output. A later comparison can then tell an output the action emptied ("")
// from one it left alone ("x").
void TestMainWindow::MarkOutputs() {
  for (const core::Edit edit : core::kOutputs) Field(edit)->setText(QStringLiteral("x"));
}

// Returns the outputs in kOutputs order. Callers compare the result with five-element lists built
// in the same order.
QStringList TestMainWindow::Outputs() const {
  QStringList texts;
  for (const core::Edit edit : core::kOutputs) texts << Field(edit)->text();
  return texts;
}

// Fills fields from "EditN=text" entries.
void TestMainWindow::Type(const QStringList& inputs) {
  for (const QString& input : inputs) {
    // Only the first '=' splits an entry. Everything after it, blanks included, becomes the
    // field's text: "Edit1=     2.500" gives Edit1 the text "     2.500".
    const qsizetype at = input.indexOf(QLatin1Char('='));
    // setText emits textChanged but not textEdited. The fields get their text without keystrokes
    // and without touching the undo history of typed edits.
    Get<QLineEdit>(qPrintable(input.left(at)))->setText(input.mid(at + 1));
  }
}

// The core's own lines for a "&Gem" of the record.
QStringList LoggedLines(const core::CalcRecord& record) {
  // Builds the lines the core itself would append for this record. Callers build them before
  // pressing "&Gem", because the press raises the record's Nr, as clearingKeepsTheRecord shows
  // going from 1 to 2.
  QStringList lines;
  for (const std::string& line : core::LinesToAppend(record)) {
    lines << QString::fromStdString(line);
  }
  return lines;
}

// The lines that the log has gained since it held `before`.
QStringList LinesSince(const QString& before) {
  // Takes the log text past its old length and splits it on CRLF, dropping empty pieces; the
  // one-blank line " " is not empty, so it survives. Example: before "A\r\n", now "A\r\nB\r\n
  // C\r\n" gives ["B", " C"]. This holds only if the log grew at its end, which
  // clearingKeepsTheRecord checks with startsWith.
  return Resultat->LogText().mid(before.size()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

void TestMainWindow::startState() {
  // The object name and the title are both checked, since tests elsewhere find the window by name
  // and the user sees the title.
  QCOMPARE(window_->objectName(), QStringLiteral("Vimra"));
  QCOMPARE(window_->windowTitle(), QStringLiteral("Vimra"));
  auto* pages = Get<QTabWidget>("PageControl1");
  QCOMPARE(pages->currentWidget(), Get("TabSheet1"));
  QCOMPARE(pages->tabText(0), QStringLiteral("Basis data"));
  QCOMPARE(pages->tabText(1), QStringLiteral("t-value"));
  QVERIFY(Get<QRadioButton>("RadioGroup2Item0")->isChecked());
  QVERIFY(Get<QRadioButton>("RadioGroup3Item0")->isChecked());
  QVERIFY(Get<QRadioButton>("RadioGroup1Item0")->isChecked());
  QVERIFY(Get<QCheckBox>("CheckBox1")->isChecked());
  QVERIFY(Get<QCheckBox>("CheckBox2")->isChecked());
  QVERIFY(Get("Edit4")->isEnabled());
  // Number 1 is what the first "&Gem" logs, and dispersion mode 0 is the standard deviation that
  // Button1's cycle starts from.
  QCOMPARE(window_->Record().Nr, 1);
  QCOMPARE(window_->Record().DispersionMode, 0);
  // The core's table of controls names widgets of the kind it declares.
  const auto exists = [this]<class Widget>(const Widget*, std::string_view name) {
    const QString objectName =
        QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    return window_->findChild<Widget*>(objectName) != nullptr;
  };
  // Each of the core's tables of line edits, check boxes and radio groups is checked against the
  // widget class its adapter must find.
  for (const core::Edit c : core::kAllEdits) {
    QVERIFY2(exists(static_cast<QLineEdit*>(nullptr), core::Name(c)), core::Name(c).data());
  }
  for (const core::CheckBox c : core::kAllCheckBoxes) {
    QVERIFY2(exists(static_cast<QCheckBox*>(nullptr), core::Name(c)), core::Name(c).data());
  }
  for (const core::RadioGroup c : core::kAllRadioGroups) {
    QVERIFY2(exists(static_cast<QGroupBox*>(nullptr), core::Name(c)), core::Name(c).data());
  }

  // The controls hidden at start, matching test_mainform's StartsAsDesignedAndSaysSo: sizes,
  // principle, power and significance, and the t tab's sizes.
  for (const char* name : {"Label6", "Edit5", "Edit6", "RadioGroup1", "Label13", "Edit13", "Edit14",
                           "Label9", "Edit9", "Label15", "Edit15"}) {
    QVERIFY2(!Shown(name), name);
  }
  // The controls shown at start. With Shown reading isHidden, controls on the t-value tab count
  // too, although that page is not on screen.
  for (const char* name : {"RadioGroup2", "Label1",  "Label2",  "Label3",  "Label4", "Edit1",
                           "Edit2",       "Button1", "Edit3",   "Edit4",   "Label5", "CheckBox1",
                           "RadioGroup3", "Label11", "Edit11",  "Label12", "Edit12", "Label14",
                           "CheckBox2",   "Label7",  "Edit7",   "Label8",  "Edit8",  "Label10",
                           "Edit10",      "Button2", "Button3", "Button4", "Button5"}) {
    QVERIFY2(Shown(name), name);
  }
  // Covers inputs and outputs alike: no line edit starts with text.
  for (QLineEdit* edit : window_->findChildren<QLineEdit*>()) {
    QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
  }

  // A fixed dialog frame: no resizing, no minimise or maximise box.
  QCOMPARE(window_->minimumSize(), window_->maximumSize());
  // With the equal minimum and maximum size checked just above, these flags make a fixed dialog
  // frame that only the close box and the system menu can end.
  const Qt::WindowFlags flags = window_->windowFlags();
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(flags.testFlag(Qt::WindowSystemMenuHint));
}

// Names are plain ASCII and read as Latin-1. Captions are read as UTF-8 because some hold Danish
// letters, as in "t-værdi".
void TestMainWindow::captions_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  const auto row = [](const char* name, const char* caption) {
    QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(caption);
  };
  row("RadioGroup2", "Antal grupper");
  row("RadioGroup2Item0", "2 grupper");
  row("RadioGroup2Item1", "1 gruppe");
  // Captions are compared exactly, trailing blanks included, as in "Gruppe " and "Antal
  // observationer ".
  row("Label1", "Gruppe ");
  row("Label2", "A");
  row("Label3", "B");
  row("Label4", "Gennemsnit");
  row("Button1", "St.afvigelse  sd");
  row("Label5", "Undlad powerberegning");
  row("CheckBox1", kSameSize);
  row("Label6", "Antal observationer");
  row("RadioGroup1", "Beregningsprincip");
  row("RadioGroup1Item0", "Student (estimeret sigma)");
  row("RadioGroup1Item1", "Gauss (\"kendt\" sigma)");
  row("RadioGroup3", "Antal grupper");
  row("RadioGroup3Item0", "2 grupper");
  row("RadioGroup3Item1", "1 gruppe");
  row("Label11", "t-værdi");
  row("Label12", "antal frihedsgrader");
  row("Label14", "Undlad powerberegning");
  row("CheckBox2", kSameSize);
  row("Label13", "Antal observationer ");
  row("Label9", "Power ved 2-sidet test og alfa=0.05");
  row("Label15", "Signif.2");
  row("Label7", "Pooled sd");
  row("Label8", "Cohen's d");
  row("Label10", "Effect-size r");
  // The '&' marks the Alt shortcut letter. QAbstractButton::text returns it, so these rows keep
  // it; altKeysWorkTheButtons presses the marked letters.
  row("Button2", "&Forklar");
  row("Button3", "&Beregn");
  row("Button4", "&Gem");
  row("Button5", "&Afslut");
}

void TestMainWindow::captions() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QCOMPARE(Caption(Get(qPrintable(name))), caption);
}

// Each row gives a control's rectangle in design units and how far it may differ from it. Room
// defaults to Exact.
void TestMainWindow::designedPlaces_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("design");
  QTest::addColumn<Room>("room");
  const auto row = [](const char* name, int x, int y, int w, int h, Room room = Room::Exact) {
    QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h) << room;
  };
  row("PageControl1", 0, 0, 623, 360);
  row("Panel1", 0, 360, 623, 165);
  // The radio groups may grow because their titles and items need more room than the design gave
  // them.
  row("RadioGroup2", 176, 0, 289, 49, Room::Grown);
  row("Edit1", 177, 78, 100, 28);
  row("Edit2", 356, 80, 109, 28);
  row("Button1", 20, 118, 141, 31);
  row("Edit3", 177, 118, 100, 28);
  row("Edit4", 354, 119, 110, 28);
  row("Edit5", 177, 199, 100, 28);
  row("Edit6", 359, 202, 110, 28);
  row("RadioGroup1", 37, 238, 507, 50, Room::Grown);
  row("RadioGroup3", 224, 0, 217, 45, Room::Grown);
  row("Edit11", 217, 61, 119, 28);
  row("Edit12", 217, 105, 119, 28);
  row("Edit13", 225, 201, 99, 28);
  row("Edit14", 354, 202, 120, 28);
  // Edit9 keeps its right edge but may start further right, giving width to the label at its left.
  row("Edit9", 271, 27, 149, 28, Room::GaveToLabel);
  row("Edit15", 504, 24, 105, 28);
  row("Edit7", 107, 75, 78, 28);
  row("Edit8", 281, 80, 89, 28);
  row("Edit10", 481, 79, 100, 28);
  row("Button2", 30, 122, 92, 31);
  row("Button3", 166, 122, 92, 31);
  row("Button4", 306, 123, 93, 31);
  row("Button5", 458, 123, 92, 31);
}

// The designed places and sizes, scaled to the screen.
void TestMainWindow::designedPlaces() {
  QFETCH(QString, name);
  QFETCH(QRect, design);
  QFETCH(Room, room);
  // geometry() is relative to the parent, as the design's coordinates are.
  const QRect place = Get(qPrintable(name))->geometry();
  // Each coordinate and length goes through forms::Scaled on its own, so the expected rectangle
  // may be a pixel off the scaled edges, which the comparisons below allow.
  const QRect expected(forms::Scaled(design.x(), window_), forms::Scaled(design.y(), window_),
                       forms::Scaled(design.width(), window_),
                       forms::Scaled(design.height(), window_));
  // Scaled edge by edge, so a pixel of rounding either way.
  const auto near = [](int actual, int wanted) { return std::abs(actual - wanted) <= 1; };
  // Lets a size grow without limit but shrink by at most one pixel of rounding.
  const auto atLeast = [](int actual, int wanted) { return actual >= wanted - 1; };
  bool ok = false;
  switch (room) {
    case Room::Exact:
      // Exact: position and size each within one pixel.
      ok = near(place.x(), expected.x()) && near(place.y(), expected.y()) &&
           near(place.width(), expected.width()) && near(place.height(), expected.height());
      break;
    case Room::Grown:
      // Grown: the position stays, while the width and height may be larger than designed.
      ok = near(place.x(), expected.x()) && near(place.y(), expected.y()) &&
           atLeast(place.width(), expected.width()) && atLeast(place.height(), expected.height());
      break;
    case Room::GaveToLabel:
      // GaveToLabel: top, height and right edge stay, but the left edge may move right down to
      // three quarters of the width. With a designed width of 149 at scale 1, 149 * 3 / 4 is 111
      // in integer division, so 111 pixels pass.
      ok = atLeast(place.x(), expected.x()) && near(place.right(), expected.right()) &&
           near(place.y(), expected.y()) && near(place.height(), expected.height()) &&
           place.width() >= expected.width() * 3 / 4;
      break;
  }
  QVERIFY2(ok, qPrintable(QStringLiteral("at %1,%2 %3x%4, designed %5,%6 %7x%8")
                              .arg(place.x())
                              .arg(place.y())
                              .arg(place.width())
                              .arg(place.height())
                              .arg(expected.x())
                              .arg(expected.y())
                              .arg(expected.width())
                              .arg(expected.height())));
  // Checked in every row: 623 is the width of both the page control and the panel, and 525 is 360
  // + 165, their heights stacked.
  QCOMPARE(window_->size(), QSize(forms::Scaled(623, window_), forms::Scaled(525, window_)));
}

// Each row gives the negated font height. fonts turns it into points with 72 / 120: -14 gives 8.4,
// -17 gives 10.2 and -13 gives 7.8.
void TestMainWindow::fonts_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("fontHeight");
  QTest::newRow("window") << QStringLiteral("Vimra") << -14;
  QTest::newRow("page control") << QStringLiteral("PageControl1") << -17;
  QTest::newRow("tab sheet control") << QStringLiteral("Edit11") << -17;
  QTest::newRow("column heading") << QStringLiteral("Label2") << -13;
  QTest::newRow("panel") << QStringLiteral("Panel1") << -14;
  QTest::newRow("panel control") << QStringLiteral("Button3") << -17;
}

void TestMainWindow::fonts() {
  QFETCH(QString, name);
  QFETCH(int, fontHeight);
  // The window is not a child of itself, so the row naming it takes window_ directly instead of a
  // lookup by name.
  const QWidget* widget = name == QLatin1String("Vimra") ? window_ : Get(qPrintable(name));
  QCOMPARE(widget->font().family(), QStringLiteral("MS Sans Serif"));
  // QCOMPARE on doubles compares fuzzily, so 14 * 72 / 120 matches a point size of 8.4 despite
  // binary rounding.
  QCOMPARE(widget->font().pointSizeF(), -fontHeight * 72.0 / 120.0);
  QVERIFY(!widget->font().bold());
  // The designed font is found through its metric twin.
  QCOMPARE(QFontInfo(widget->font()).family(), QStringLiteral("Liberation Sans"));
}

// No caption is cut off, whatever the choices show.
void TestMainWindow::captionsFitTheirControls() {
  // Runs three checks over one window tree: that each caption fits its control, that no control
  // runs off its parent, and that no two sibling controls overlap. It is called once per set of
  // choices, because which controls show changes what must fit.
  const auto check = [](QWidget* top) {
    for (QWidget* w : top->findChildren<QWidget*>()) {
      // Only shown controls with a caption are measured. Controls placed by their parent are left
      // out of both the size and the overlap checks.
      if (!w->isVisible() || Caption(w).isEmpty()) continue;
      const QString name = w->objectName();
      if (forms::PlacedByItsParent(w)) continue;
      const QFontMetrics metrics(w->font());
      // For labels, check boxes and radio buttons the size hint is the room the caption needs.
      int needed = w->sizeHint().width();
      if (qobject_cast<QPushButton*>(w)) {
        // A push button's size hint has a minimum width; its text needs less.
        needed = metrics.horizontalAdvance(QString(Caption(w)).remove(QLatin1Char('&'))) + 8;
      } else if (qobject_cast<QGroupBox*>(w)) {
        // A group box's hint comes from its contents, so the title is measured directly, with two
        // average character widths of room.
        needed = metrics.horizontalAdvance(Caption(w)) + 2 * metrics.averageCharWidth();
      }
      QVERIFY2(
          needed <= w->width(),
          qPrintable(QStringLiteral("%1 needs %2, has %3").arg(name).arg(needed).arg(w->width())));
      // A group box's minimum size hint leaves out the extra height its size hint may ask for.
      const int neededHeight =
          qobject_cast<QGroupBox*>(w) ? w->minimumSizeHint().height() : w->sizeHint().height();
      QVERIFY2(neededHeight <= w->height(), qPrintable(name));
      // Nothing runs off its parent.
      const QWidget* parent = w->parentWidget();
      // Both rectangles are in the parent's coordinates, so this checks that the control lies
      // wholly inside its parent.
      QVERIFY2(parent->rect().contains(w->geometry()), qPrintable(name));
    }
    // No control lies over another.
    for (QWidget* parent : top->findChildren<QWidget*>()) {
      // Children of a widget with a layout are placed by that layout, so only hand-placed children
      // are checked against each other.
      if (!parent->isVisible() || parent->layout()) continue;
      QList<QWidget*> controls;
      for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && !forms::PlacedByItsParent(w)) controls << w;
      }
      // Every pair is compared once; geometries that merely touch at an edge do not intersect.
      for (qsizetype i = 0; i < controls.size(); ++i) {
        for (qsizetype j = i + 1; j < controls.size(); ++j) {
          QVERIFY2(!controls[i]->geometry().intersects(controls[j]->geometry()),
                   qPrintable(controls[i]->objectName() + QStringLiteral(" and ") +
                              controls[j]->objectName()));
        }
      }
    }
  };
  check(window_);             // sizes hidden
  Do(QStringLiteral("box"));  // sizes, principle, power and significance shown
  // Lets the hide and show from the click take effect before the controls are measured again.
  QCoreApplication::processEvents();
  check(window_);
  Do(QStringLiteral("tab t"));
  Do(QStringLiteral("t: box"));
  QCoreApplication::processEvents();
  check(window_);
  // The About window's labels are checked as well: each fits its text and lies inside the window.
  for (auto* label : About->findChildren<QLabel*>()) {
    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    QVERIFY2(About->rect().contains(label->geometry()), qPrintable(label->objectName()));
  }
}

// The program prepares its hidden windows once its event loop is idle; one
// shown before that prepares itself first.
void TestMainWindow::windowShownBeforeItIsPreparedPreparesItself() {
  // A TAbout of its own, made here and shown at once, before the program has had an idle moment to
  // prepare it.
  TAbout about;
  about.show();
  // Waits until the window is on screen, so the label sizes read below are the ones it shows.
  QVERIFY(QTest::qWaitForWindowExposed(&about));
  for (auto* label : about.findChildren<QLabel*>()) {
    QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
  }
}

void TestMainWindow::tabOrder() {
  // Key clicks reach only the focus widget of the active window, so the window is made active
  // first.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  QTabBar* tabs = Get<QTabWidget>("PageControl1")->tabBar();
  // Starts the walk from the tab bar, where the Tab key's cycle begins and, as the last expected
  // name shows, also ends.
  tabs->setFocus(Qt::TabFocusReason);
  QCOMPARE(QApplication::focusWidget(), tabs);
  QStringList visited;
  // Fourteen presses visit the thirteen controls and return to the tab bar, which proves the chain
  // closes.
  for (int i = 0; i < 14; ++i) {
    // Each press goes to whatever has focus now, as the user's next Tab key would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  // Button1, the labels and hidden controls are skipped; a radio group is
  // entered at its selected item.
  const QStringList expected = {
      QStringLiteral("Edit1"),   QStringLiteral("Edit2"),     QStringLiteral("Edit3"),
      QStringLiteral("Edit4"),   QStringLiteral("CheckBox1"), QStringLiteral("RadioGroup2Item0"),
      QStringLiteral("Button2"), QStringLiteral("Button3"),   QStringLiteral("Button4"),
      QStringLiteral("Button5"), QStringLiteral("Edit7"),     QStringLiteral("Edit8"),
      QStringLiteral("Edit10"),  tabs->objectName()};
  QCOMPARE(visited, expected);
}

// The adapter's smoke test: the form's rules reach the real widgets (the
// rules are core::MainForm's, tested in test_mainform; the replay below holds
// the window to them step by step). Power and significance lie below both
// tabs and follow whichever box changed last; the pooled sd follows the tab.
void TestMainWindow::panelFollowsTheLastChangedBox() {
  Do(QStringLiteral("box"));
  Do(QStringLiteral("tab t"));
  QVERIFY(Get<QCheckBox>("CheckBox2")->isChecked());
  QVERIFY(Shown("Edit9"));
  QVERIFY(Shown("Edit15"));
  QVERIFY(!Shown("Edit7"));
  QVERIFY(!Shown("Label7"));
  // Two toggles leave CheckBox2 checked as before, yet make it the box changed last. Its state now
  // rules the panel, so power and significance go hidden.
  Do(QStringLiteral("t: box"));
  Do(QStringLiteral("t: box"));
  QVERIFY(!Shown("Edit9"));
  QVERIFY(!Shown("Label15"));
  Do(QStringLiteral("tab basis"));
  QVERIFY(!Shown("Edit9"));
  QVERIFY(Shown("Edit7"));
  QVERIFY(Shown("Label7"));
}

// Emptying the outputs leaves the record, so "&Gem" still logs the result.
void TestMainWindow::clearingKeepsTheRecord() {
  // The C locale makes the point in "10.5" and "8.25" the decimal separator. errorBox shows a
  // point being refused under the Danish locale.
  QLocale::setDefault(QLocale::c());
  Get<QLineEdit>("Edit1")->setText(QStringLiteral("10.5"));
  Get<QLineEdit>("Edit2")->setText(QStringLiteral("8.25"));
  Get<QLineEdit>("Edit3")->setText(QStringLiteral("2"));
  Get<QLineEdit>("Edit4")->setText(QStringLiteral("2"));
  Click("Button3");
  // d is the difference of the means over the pooled sd: (10.5 - 8.25) / 2 = 1.125, right-aligned
  // in ten characters.
  QCOMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("     1.125"));
  // The record as computed, kept to compare after each action below.
  const QString computed = Describe(window_->Record());
  // Every one of these actions empties the outputs, as test_mainform's WhatEmptiesTheOutputs
  // shows. The record must still read the same after each.
  for (const char* action : {"tab t", "tab basis", "box", "1 gruppe", "2 grupper", "box"}) {
    Do(QString::fromLatin1(action));
    QCOMPARE(Describe(window_->Record()), computed);
  }
  // Built before the press, since "&Gem" raises the record's Nr.
  const QStringList expected = LoggedLines(window_->Record());
  const QString before = Resultat->LogText();
  Click("Button4");
  // Checks the log only grew at its end, which LinesSince depends on.
  QVERIFY(Resultat->LogText().startsWith(before));
  QCOMPARE(LinesSince(before), expected);
  // The logged line holds the d computed before all the emptying.
  QVERIFY(expected.last().contains(QStringLiteral("1.125")));
}

void TestMainWindow::computation_data() {
  QTest::addColumn<bool>("comma");
  QTest::addColumn<QStringList>("actions");
  // Outputs not listed are not checked.
  QTest::addColumn<QStringList>("inputs");    // "EditN=text"
  QTest::addColumn<QStringList>("expected");  // "EditN=text"
  const auto row = [](const char* name, bool comma, QStringList actions, QStringList inputs,
                      QStringList expected) {
    QTest::newRow(name) << comma << actions << inputs << expected;
  };
  // d = (10 - 8) / 2 = 1.000. Edit9, the power, stays empty while the same-size box is checked.
  row("equal sizes, comma", true, {}, {"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2"},
      {"Edit7=     2.000", "Edit8=     1.000", "Edit10= 0.44721", "Edit15=0.42265", "Edit9="});
  row("decimals, comma", true, {}, {"Edit1=10,5", "Edit2=8,25", "Edit3=2", "Edit4=2"},
      {"Edit7=     2.000", "Edit8=     1.125", "Edit10= 0.49026"});
  row("decimals, point", false, {}, {"Edit1=10.5", "Edit2=8.25", "Edit3=2", "Edit4=2"},
      {"Edit7=     2.000", "Edit8=     1.125", "Edit10= 0.49026"});
  // Leading blanks are accepted: 2.5 - 0.5 = 2 over a pooled sd of 2 gives 1.000.
  row("blanks around the number", false, {},
      {"Edit1=     2.500", "Edit2=0.5", "Edit3=2", "Edit4=2"}, {"Edit8=     1.000"});
  row("sizes, Student", true, {"box"},
      {"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2", "Edit5=20", "Edit6=20"},
      {"Edit10= 0.45644", "Edit15=0.00307", "Edit9=0.86885"});
  // Pooled sd √((9·2² + 14·3²) / 23) = √(162 / 23) = 2.654, so d = 2 / 2.654 = 0.754. With known
  // sigmas, z = 2 / √(4/10 + 9/15) = 2, whose two-sided significance is 0.04550.
  row("sizes, Gauss", true, {"box", "Gauss"},
      {"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=3", "Edit5=10", "Edit6=15"},
      {"Edit7=     2.654", "Edit8=     0.754", "Edit10= 0.35260", "Edit15=0.04550"});
  // Two clicks of "kind" select standard errors. An se of 0,5 with 16 observations is an sd of 0.5
  // · √16 = 2, so the pooled sd is 2.000 and d is 1.000.
  row("standard errors", true, {"kind", "kind"},
      {"Edit1=10", "Edit2=8", "Edit3=0,5", "Edit4=0,5", "Edit5=16", "Edit6=16"},
      {"Edit7=     2.000", "Edit8=     1.000", "Edit15=0.00826", "Edit9=0.78106"});
  // 2,5 · √(1/16 + 1/16) = 0.884, as if 30 degrees of freedom came from two groups of 16.
  // Effect-size r is 2.5 / √(2.5² + 30) = 0.41523.
  row("t value, comma", true, {"tab t"}, {"Edit11=2,5", "Edit12=30"},
      {"Edit8=     0.884", "Edit10= 0.41523", "Edit9=0.67483", "Edit15=0.01812"});
  // With sizes 10 and 22, d = 2.5 · √(1/10 + 1/22) = 0.953. Here too the degrees of freedom are 10
  // + 22 - 2 = 30, so r stays 0.41523.
  row("t value with sizes, point", false, {"tab t", "t: box"},
      {"Edit11=2.5", "Edit13=10", "Edit14=22"}, {"Edit8=     0.953", "Edit10= 0.41523"});
}

void TestMainWindow::computation() {
  QFETCH(bool, comma);
  QFETCH(QStringList, actions);
  QFETCH(QStringList, inputs);
  QFETCH(QStringList, expected);
  // Danish uses a decimal comma and the C locale a point, so a row's inputs parse only under its
  // own locale.
  QLocale::setDefault(comma ? QLocale(QLocale::Danish, QLocale::Denmark) : QLocale::c());
  for (const QString& action : actions) Do(action);
  Type(inputs);
  // Any message box shown while the answerer exists is caught. A computation that should succeed
  // fails with the box's text.
  BoxAnswerer answerer;
  Click("Button3");
  QVERIFY2(!answerer.Seen().shown, qPrintable(answerer.Seen().text));
  for (const QString& output : expected) {
    // Same "EditN=text" split as Type: only the first '=' separates.
    const qsizetype at = output.indexOf(QLatin1Char('='));
    QCOMPARE(Get<QLineEdit>(qPrintable(output.left(at)))->text(), output.mid(at + 1));
  }
}

void TestMainWindow::errorBox_data() {
  QTest::addColumn<bool>("comma");
  QTest::addColumn<QStringList>("actions");
  QTest::addColumn<QString>("field");
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("message");
  QTest::newRow("point under a comma") << true << QStringList() << "Edit1"
                                       << "2.5"
                                       << "'2.5' is not a valid floating point value.";
  QTest::newRow("comma under a point") << false << QStringList() << "Edit1"
                                       << "2,5"
                                       << "'2,5' is not a valid floating point value.";
  // An empty field is refused like any other text, quoted as ''.
  QTest::newRow("empty mean") << true << QStringList() << "Edit1"
                              << ""
                              << "'' is not a valid floating point value.";
  QTest::newRow("size not a whole number") << true << QStringList{"box"} << "Edit5"
                                           << "abc"
                                           << "'abc' is not a valid integer value.";
  // The box's text is plain, so markup typed in a field is shown as typed, not rendered.
  QTest::newRow("markup is shown as typed") << false << QStringList() << "Edit3"
                                            << "<b>2</b>"
                                            << "'<b>2</b>' is not a valid floating point value.";
  QTest::newRow("t value") << false << QStringList{"tab t"} << "Edit11"
                           << "t"
                           << "'t' is not a valid floating point value.";
  // The NUL is inside the field's text and reaches the conversion. The expected message shows it
  // as a mark instead of stopping there.
  QTest::newRow("a NUL is shown as a mark")
      << false << QStringList() << "Edit1" << QStringLiteral("1") + QChar(0) + QStringLiteral("2")
      << QStringLiteral("'1\u24002' is not a valid floating point value.");
}

void TestMainWindow::errorBox() {
  QFETCH(bool, comma);
  QFETCH(QStringList, actions);
  QFETCH(QString, field);
  QFETCH(QString, text);
  QFETCH(QString, message);
  QLocale::setDefault(comma ? QLocale(QLocale::Danish, QLocale::Denmark) : QLocale::c());
  for (const QString& action : actions) Do(action);
  // Every input, including those hidden now, gets a valid "1". The row's field is then the only
  // bad one, so the box's text names it.
  for (const core::Edit edit : core::kAllEdits) {
    if (std::ranges::find(core::kOutputs, edit) == core::kOutputs.end()) {
      Field(edit)->setText(QStringLiteral("1"));
    }
  }
  // Set after the loop, overriding its "1".
  Get<QLineEdit>(qPrintable(field))->setText(text);
  // With every output marked "x", the comparison after the box proves the failure emptied each of
  // them.
  MarkOutputs();
  {
    // The braces end this answerer before the next one starts, so the recovery's check sees only
    // its own boxes.
    BoxAnswerer answerer;
    Click("Button3");
    const BoxSeen& seen = answerer.Seen();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Vimra2"));
    QCOMPARE(seen.text, message);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.format, Qt::PlainText);
  }
  // Nothing was written, nothing of the earlier outputs is left, and the
  // program goes on.
  QCOMPARE(Outputs(), QStringList(5, QString()));
  QVERIFY(window_->isVisible());
  // A valid text and another press must compute again without a box: the failed one left nothing
  // that blocks the program.
  Get<QLineEdit>(qPrintable(field))->setText(QStringLiteral("2"));
  BoxAnswerer none;
  Click("Button3");
  QVERIFY2(!none.Seen().shown, qPrintable(none.Seen().text));
  // The mark is gone because a result was written, not because of the earlier emptying alone.
  QVERIFY(Get<QLineEdit>("Edit8")->text() != QLatin1String("x"));
}

void TestMainWindow::altKeysWorkTheButtons() {
  // The point inputs below need the C locale, as in clearingKeepsTheRecord.
  QLocale::setDefault(QLocale::c());
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  Get<QLineEdit>("Edit1")->setText(QStringLiteral("10"));
  Get<QLineEdit>("Edit2")->setText(QStringLiteral("8"));
  Get<QLineEdit>("Edit3")->setText(QStringLiteral("2"));
  Get<QLineEdit>("Edit4")->setText(QStringLiteral("2"));
  // Focus sits in a field, so the shortcut must work while the user is typing.
  Get("Edit1")->setFocus();
  // A shortcut presses the button for a moment, as a click would.
  QTest::keyClick(window_, Qt::Key_B, Qt::AltModifier);
  // QTRY_COMPARE keeps the event loop running until the delayed click lands, up to its default
  // timeout.
  QTRY_COMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("     1.000"));

  QTest::keyClick(window_, Qt::Key_F, Qt::AltModifier);
  QTRY_VERIFY(Forklar->isVisible());
  // The explanation window took activation, so the main window gets it back before the next
  // shortcut.
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  QTest::keyClick(window_, Qt::Key_G, Qt::AltModifier);
  QTRY_VERIFY(Resultat->isVisible());
  // One "&Gem" by shortcut raised the number from 1 to 2.
  QCOMPARE(window_->Record().Nr, 2);
}

void TestMainWindow::gemLogsAndShowsTheResults() {
  const QString header = QString::fromLatin1(core::kResultHeader);
  // Measured from the log's present text, so whatever it already holds does not matter.
  const QString before = Resultat->LogText();
  // Before any computation: the header, the one-blank line and the zero line.
  Click("Button4");
  QVERIFY(Resultat->isVisible());
  QCOMPARE(window_->Record().Nr, 2);
  const QString first = Resultat->LogText().mid(before.size());
  const QString zeroLine = QString::fromStdString(core::ResultLine(core::CalcRecord{}));
  // The header, the one-blank line and the line of an empty record appear together, in that order.
  QVERIFY2(first.contains(header + QStringLiteral("\r\n \r\n") + zeroLine), qPrintable(first));
  // Later presses add one line each, numbered on, without a new header; the
  // results window comes back if it was closed.
  Resultat->hide();
  // Pressed while the results window is hidden, so the press must show it again.
  Click("Button4");
  QVERIFY(Resultat->isVisible());
  // The text past the first press's lines is the second press's alone.
  const QString second = Resultat->LogText().mid(before.size() + first.size());
  // Number 2 at width three, then the first value of an empty record.
  QVERIFY2(second.contains(QStringLiteral("  2   0.000")), qPrintable(second));
  QVERIFY(!second.contains(header));
  QCOMPARE(window_->Record().Nr, 3);

  // A second press of "&Forklar" leaves the explanation shown, rather than hiding it again.
  Click("Button2");
  QVERIFY(Forklar->isVisible());
  Click("Button2");
  QVERIFY(Forklar->isVisible());
}

void TestMainWindow::gemAfterAFailedComputation_data() {
  QTest::addColumn<bool>("comma");
  QTest::addColumn<QString>("sd");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QStringList>("outputs");  // after the failure
  const auto row = [](const char* name, bool comma, const char* sd, const char* message,
                      QStringList outputs) {
    QTest::newRow(name) << comma << QString::fromLatin1(sd) << QString::fromUtf8(message)
                        << outputs;
  };
  // The pooled sd is written before d divides by it; it belongs to the inputs.
  row("division by zero, point", false, "0", "Floating point division by zero.",
      {"     0.000", "", "", "", ""});
  // The conversion fails before anything is written, so all five outputs are empty.
  row("point under a comma", true, "2.5", "'2.5' is not a valid floating point value.",
      QStringList(5, QString()));
  // A negative sd is refused with the program's own message, and again nothing is written.
  row("refusal, comma", true, "-2", "Spredningen kan ikke være negativ.",
      QStringList(5, QString()));
}

// After a failed computation the window shows nothing of the result before,
// and "&Gem" logs nothing until a computation succeeds again.
void TestMainWindow::gemAfterAFailedComputation() {
  QFETCH(bool, comma);
  QFETCH(QString, sd);
  QFETCH(QString, message);
  QFETCH(QStringList, outputs);
  QLocale::setDefault(comma ? QLocale(QLocale::Danish, QLocale::Denmark) : QLocale::c());
  // The sizes are shown, then one group is selected, which sets group B's mean and dispersion to
  // "0" as the model test shows.
  Do("box");
  Do("1 gruppe");
  Type({"Edit1=1", "Edit3=2", "Edit5=10"});
  Click("Button3");
  // The pooled sd of one group is its own sd, 2, so d = 1 / 2 = 0.500.
  QCOMPARE(Outputs(), QStringList({"     2.000", "     0.500", "0.25852", " 0.46625", "0.14830"}));
  // This logs the first line under number 2. The results window is hidden after it, so that the
  // check further down can show a refused "&Gem" does not reopen it.
  Click("Button4");
  Resultat->hide();

  Get<QLineEdit>("Edit3")->setText(sd);
  {
    BoxAnswerer answerer;
    Click("Button3");
    QCOMPARE(answerer.Seen().text, message);
  }
  // The row's outputs: the division by zero kept the pooled sd it wrote before dividing, and the
  // others wrote nothing.
  QCOMPARE(Outputs(), outputs);

  const QString before = Resultat->LogText();
  {
    BoxAnswerer answerer;
    Click("Button4");
    const BoxSeen& seen = answerer.Seen();
    QVERIFY(seen.shown);
    QCOMPARE(seen.title, QStringLiteral("Vimra2"));
    QCOMPARE(seen.text, QString::fromUtf8(core::kNothingToSave));
    QCOMPARE(seen.icon, QMessageBox::Warning);
  }
  QCOMPARE(Resultat->LogText(), before);
  QVERIFY(!Resultat->isVisible());
  // A refused "&Gem" uses up no number.
  QCOMPARE(window_->Record().Nr, 2);

  // The next computation that succeeds is logged again.
  Get<QLineEdit>("Edit3")->setText(QStringLiteral("2"));
  BoxAnswerer none;
  Click("Button3");
  // Built before the press, which raises Nr.
  const QStringList logged = LoggedLines(window_->Record());
  Click("Button4");
  QVERIFY2(!none.Seen().shown, qPrintable(none.Seen().text));
  QCOMPARE(LinesSince(before), logged);
  // The earlier refusal spent no number, so this line is logged as number 2.
  QVERIFY(logged.first().startsWith(QStringLiteral("  2 ")));
}

void TestMainWindow::focusGoesToTheFieldOfTheError_data() {
  QTest::addColumn<QStringList>("actions");
  QTest::addColumn<QStringList>("inputs");
  QTest::addColumn<QString>("message");
  QTest::addColumn<QString>("field");  // empty: the focus stays on "&Beregn"
  QTest::newRow("empty mean of group A")
      << QStringList() << QStringList({"Edit2=8", "Edit3=2", "Edit4=2"})
      << "'' is not a valid floating point value."
      << "Edit1";
  QTest::newRow("dispersion of group B")
      << QStringList() << QStringList({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=to"})
      << "'to' is not a valid floating point value."
      << "Edit4";
  QTest::newRow("size of group A")
      << QStringList({"box"})
      << QStringList({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2", "Edit5=ti", "Edit6=10"})
      << "'ti' is not a valid integer value."
      << "Edit5";
  QTest::newRow("t value") << QStringList({"tab t"}) << QStringList({"Edit11=t", "Edit12=30"})
                           << "'t' is not a valid floating point value."
                           << "Edit11";
  // The refusal names its field. The error box adds the full stop to the core's text.
  QTest::newRow("degrees of freedom refused")
      << QStringList({"tab t"}) << QStringList({"Edit11=2", "Edit12=0"})
      << QString::fromUtf8(core::kTooFewDegreesOfFreedom) + "."
      << "Edit12";
  // An overflow comes from the computation, not from any one field's text, so no field is focused.
  QTest::newRow("overflow: no one field")
      << QStringList({"tab t"}) << QStringList({"Edit11=1e200", "Edit12=30"})
      << "Floating point overflow."
      << "";
}

// After the error box, the focus is in the field whose text caused it, with
// that text selected, so the user can type the correction at once.
void TestMainWindow::focusGoesToTheFieldOfTheError() {
  QFETCH(QStringList, actions);
  QFETCH(QStringList, inputs);
  QFETCH(QString, message);
  QFETCH(QString, field);
  QLocale::setDefault(QLocale::c());
  for (const QString& action : actions) Do(action);
  Type(inputs);
  // Focus starts on "&Beregn", so the row without a field can check that it stays there.
  auto* compute = Get<QPushButton>("Button3");
  compute->setFocus();
  {
    BoxAnswerer answerer;
    Click("Button3");
    QCOMPARE(answerer.Seen().text, message);
  }
  if (field.isEmpty()) {
    QCOMPARE(window_->focusWidget(), compute);
    return;
  }
  auto* edit = Get<QLineEdit>(qPrintable(field));
  QCOMPARE(window_->focusWidget(), edit);
  // The field's whole text is selected, so typing replaces it.
  QCOMPARE(edit->selectedText(), edit->text());
}

void TestMainWindow::gemLeavesTheSignificanceOfAssumedSizesBlank_data() {
  QTest::addColumn<bool>("comma");
  QTest::addColumn<QString>("t");
  QTest::newRow("point") << false << "2.5";
  QTest::newRow("comma") << true << "2,5";
}

// With the sizes not entered, the significance rests on sizes 2 and 2 and is
// left out of the line; one from a t value and its degrees of freedom is kept,
// beside that computation's own d and no value of the first tab's.
void TestMainWindow::gemLeavesTheSignificanceOfAssumedSizesBlank() {
  QFETCH(bool, comma);
  QFETCH(QString, t);
  QLocale::setDefault(comma ? QLocale(QLocale::Danish, QLocale::Denmark) : QLocale::c());
  const QString before = Resultat->LogText();
  Type({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2"});
  Click("Button3");
  // The sizes were not entered, so the record marks them as assumed.
  QVERIFY(window_->Record().SizesAssumed);
  // The expected lines are built from each record before its own "&Gem", which would raise Nr.
  QStringList logged = LoggedLines(window_->Record());
  Click("Button4");
  Do("tab t");
  Type({"Edit11=" + t, "Edit12=30"});
  Click("Button3");
  QVERIFY(!window_->Record().SizesAssumed);
  logged += LoggedLines(window_->Record());
  Click("Button4");
  QCOMPARE(LinesSince(before), logged);
  QCOMPARE(logged.size(), 4);
}

void TestMainWindow::reportHookBoxes() {
  // Routes the program's reports to message boxes. The hook is removed again at the end so later
  // tests do not raise boxes.
  app::InstallReportHook();
  {
    BoxAnswerer answerer;
    rtl::Report(rtl::ReportKind::MathError, "sqrt: DOMAIN error");
    QVERIFY(answerer.Seen().shown);
    QCOMPARE(answerer.Seen().title, QStringLiteral("Vimra2"));
    QCOMPARE(answerer.Seen().text, QStringLiteral("sqrt: DOMAIN error"));
    QCOMPARE(answerer.Seen().icon, QMessageBox::Critical);
  }
  {
    // The box only; ending the process is the caller's part.
    BoxAnswerer answerer;
    rtl::Report(rtl::ReportKind::Fatal, "ERF: x too large");
    QVERIFY(answerer.Seen().shown);
    // A fatal report's box has its own title, not the program's "Vimra2".
    QCOMPARE(answerer.Seen().title, QStringLiteral("Error"));
    QCOMPARE(answerer.Seen().text, QStringLiteral("ERF: x too large"));
  }
  rtl::SetReportHook(nullptr);
}

// An exception that is no std::exception, from a handler or from an event,
// still reaches the error display, with nothing to say.
void TestMainWindow::unknownExceptionShowsAnEmptyBox() {
  {
    BoxAnswerer answerer;
    // An int is thrown, which is no std::exception, yet the guard must still show its box, with
    // empty text.
    forms::Guarded([] { throw 42; });
    QVERIFY(answerer.Seen().shown);
    QCOMPARE(answerer.Seen().text, QString());
    QCOMPARE(answerer.Seen().title, QStringLiteral("Vimra2"));
  }
  {
    // A throwing event handler. The exception is raised during event delivery, outside any Guarded
    // call in this test.
    struct Throwing : QObject {
      bool event(QEvent* e) override {
        if (e->type() == QEvent::User) throw rtl::Exception("Fra en hændelse");
        return QObject::event(e);
      }
    } target;
    BoxAnswerer answerer;
    // Posted, not sent, so it is delivered only once QTRY_VERIFY spins the event loop.
    QCoreApplication::postEvent(&target, new QEvent(QEvent::User));
    QTRY_VERIFY(answerer.Seen().shown);
    // The display adds the full stop, as ErrorBoxText does.
    QCOMPARE(answerer.Seen().text, QString::fromUtf8("Fra en hændelse."));
  }
}

void TestMainWindow::aboutWindow() {
  QCOMPARE(About->objectName(), QStringLiteral("About"));
  QCOMPARE(About->windowTitle(), QStringLiteral("About"));
  QVERIFY(About->isHidden());
  const Qt::WindowFlags flags = About->windowFlags();
  // The About window offers no close box and no system menu; as the closing tests show, its timer
  // ends it.
  QVERIFY(!flags.testFlag(Qt::WindowCloseButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowSystemMenuHint));
  QVERIFY(!flags.testFlag(Qt::WindowMinimizeButtonHint));
  QVERIFY(!flags.testFlag(Qt::WindowMaximizeButtonHint));
  // 171 × 65 design units, scaled as the main window's are.
  QCOMPARE(About->size(), QSize(forms::Scaled(171, About), forms::Scaled(65, About)));
  QCOMPARE(About->minimumSize(), About->maximumSize());

  auto* label1 = About->findChild<QLabel*>(QStringLiteral("Label1"));
  auto* label2 = About->findChild<QLabel*>(QStringLiteral("Label2"));
  QVERIFY(label1 && label2);
  QVERIFY(!label1->text().isEmpty());
  QVERIFY(!label2->text().isEmpty());
  QVERIFY(label1->font().bold());
  // 20 · 72 / 120 = 12 points for the bold first label, and 14 · 72 / 120 = 8.4 for the second.
  QCOMPARE(label1->font().pointSizeF(), 20 * 72.0 / 120.0);
  QCOMPARE(label2->font().pointSizeF(), 14 * 72.0 / 120.0);

  // Running since the window was made, ticking on every 3 s.
  auto* timer = About->findChild<QTimer*>(QStringLiteral("Timer1"));
  QVERIFY(timer);
  QVERIFY(timer->isActive());
  QVERIFY(!timer->isSingleShot());
  QCOMPARE(timer->interval(), 3000);
  // A precise timer keeps the 3 s ticks close to 3000 ms, which the closing tests time against.
  QCOMPARE(timer->timerType(), Qt::PreciseTimer);
}

void TestMainWindow::centredOver_data() {
  QTest::addColumn<QRect>("over");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("expected");
  // x = 100 + (500 - 200) / 2 = 250 and y = 200 + (400 - 100) / 2 = 350.
  QTest::newRow("centred") << QRect(100, 200, 500, 400) << QSize(200, 100) << QPoint(250, 350);
  // 10 + 301 / 2 = 160 and 20 + 301 / 2 = 170: each half drops its remainder.
  QTest::newRow("odd room, halves rounded down")
      << QRect(10, 20, 501, 401) << QSize(200, 100) << QPoint(160, 170);
  // -300 + 150 = -150 and -200 + 150 = -50 would leave the screen, so both become 0.
  QTest::newRow("off the top-left edge")
      << QRect(-300, -200, 500, 400) << QSize(200, 100) << QPoint(0, 0);
  // x -150 becomes 0, while y = 50 + 150 = 200 stays.
  QTest::newRow("off the left edge only")
      << QRect(-300, 50, 500, 400) << QSize(200, 100) << QPoint(0, 200);
  // 100 + (50 - 171) / 2 = 100 - 60 = 40 and 100 + (40 - 65) / 2 = 100 - 12 = 88: negative halves
  // round towards zero.
  QTest::newRow("larger than the main window, halves towards zero")
      << QRect(100, 100, 50, 40) << QSize(171, 65) << QPoint(40, 88);
}

void TestMainWindow::centredOver() {
  QFETCH(QRect, over);
  QFETCH(QSize, size);
  QFETCH(QPoint, expected);
  QCOMPARE(forms::CentredOver(over, size), expected);
}

void TestMainWindow::closeGoesThroughTheAboutWindow_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<int>("interval");
  // One row waits for the real 3 s; the others shorten the About window's
  // period, which is all the test waits for. The sanitizer build, which is
  // there for memory and undefined behaviour, leaves the real period to the
  // normal build (VIMRA_SHORT_TIMERS, set by tests/CMakeLists.txt).
  const bool realPeriod = qEnvironmentVariableIsEmpty("VIMRA_SHORT_TIMERS");
  // 3000 ms is the About window's own period, the one aboutWindow checks.
  QTest::newRow("Afslut") << "Afslut" << (realPeriod ? 3000 : 500);
  QTest::newRow("Alt+A") << "Alt+A" << 500;
  QTest::newRow("close of the window") << "close" << 500;
}

// The main window disappears, the About window stands centred over where it
// was until the timer's next tick, and the program ends with exit code 0 -
// also with the results (an empty log) and the explanation open.
void TestMainWindow::closeGoesThroughTheAboutWindow() {
  QFETCH(QString, how);
  QFETCH(int, interval);
  // "&Gem" opens the results and "&Forklar" the explanation, so the close is tried with both
  // windows open.
  Click("Button4");
  // An emptied log leaves nothing unsaved, so the close goes on without the question that
  // closeAsksAboutAnUnsavedLog tests.
  Resultat->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"))->clear();
  Click("Button2");
  QVERIFY(Resultat->isVisible() && Forklar->isVisible());
  // A known place, so the About window's expected position can be worked out.
  window_->move(120, 90);
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  // The frame as it was before closing; the About window is centred over this.
  const QRect last = window_->frameGeometry();
  // Title bar and borders, added to the About window's size because centring works on frames.
  const QSize decoration = last.size() - window_->size();

  bool aboutShown = false;
  bool mainHidden = false;
  bool escapeIgnored = false;
  QPoint aboutPlace;
  QElapsedTimer clock;
  // Close right as the About window's timer starts a period (as after a
  // tick), so the About window has the whole period to be seen before the
  // next tick ends it.
  auto* tick = About->findChild<QTimer*>(QStringLiteral("Timer1"));
  QVERIFY(tick);
  // Runs only once QApplication::exec below has started the event loop, which the close needs in
  // order to end with an exit code.
  QTimer::singleShot(0, window_, [&] {
    // Armed first: closing shows the About window in its own event loop.
    // 200 ms leave Alt+A's animated click its 100 ms.
    QTimer::singleShot(200, About, [&] {
      // Read 200 ms after the close: the About window shows and the main window is gone.
      aboutShown = About->isVisible();
      mainHidden = window_->isHidden();
      aboutPlace = About->frameGeometry().topLeft();
      // Escape must not close the About window early; only the timer's tick ends it.
      QTest::keyClick(About, Qt::Key_Escape);
      escapeIgnored = About->isVisible();
    });
    // Restarting the timer begins a full period now, the moment the close starts.
    tick->start(interval);
    clock.start();
    if (how == QLatin1String("Afslut")) {
      Click("Button5");
    } else if (how == QLatin1String("Alt+A")) {
      QTest::keyClick(window_, Qt::Key_A, Qt::AltModifier);
    } else {
      window_->close();
    }
  });
  // Returns once the About window's tick ends the program.
  const int exitCode = QApplication::exec();
  const qint64 elapsed = clock.elapsed();
  // Puts the real period back for the tests that follow.
  tick->start(3000);

  QCOMPARE(exitCode, 0);
  QVERIFY(aboutShown);
  QVERIFY(mainHidden);
  QVERIFY(escapeIgnored);
  // CentredOver takes frames on both sides, so the About window's frame size is its size plus the
  // main window's decoration.
  QCOMPARE(aboutPlace, forms::CentredOver(last, About->size() + decoration));
  // Ended by the next tick, not before it and not much after.
  QVERIFY2(elapsed >= interval - 200 && elapsed <= interval + 300,
           qPrintable(QString::number(elapsed)));
  QVERIFY(About->isHidden());
}

void TestMainWindow::closeAsksAboutAnUnsavedLog_data() {
  QTest::addColumn<QString>("log");     // "saved": the log as last saved
  QTest::addColumn<int>("answer");      // NoButton: no question expected
  QTest::addColumn<QString>("dialog");  // the name chosen, "" when cancelled
  QTest::addColumn<bool>("closes");
  QTest::addColumn<QByteArray>("file");  // the file afterwards
  const int save = QMessageBox::Save;
  // The question is answered with Save and the dialog gives log.txt. The log is written over the
  // earlier "gemt" and the program ends.
  QTest::newRow("save") << "ny linje" << save << "log.txt" << true << QByteArray("ny linje");
  // An empty name from the dialog counts as cancelled: nothing is written and the program stays.
  QTest::newRow("save, dialog cancelled") << "ny linje" << save << "" << false << QByteArray();
  // A folder that does not exist makes the save fail with a second box, and the program stays.
  QTest::newRow("save fails") << "ny linje" << save << "findes-ikke/log.txt" << false
                              << QByteArray();
  QTest::newRow("close without saving")
      << "ny linje" << int(QMessageBox::Discard) << "" << true << QByteArray();
  QTest::newRow("cancel") << "ny linje" << int(QMessageBox::Cancel) << "" << false << QByteArray();
  // The log equals what was last saved, so no question is asked and the close goes on.
  QTest::newRow("saved and unchanged")
      << "saved" << int(QMessageBox::NoButton) << "" << true << QByteArray("gemt");
  QTest::newRow("changed after the save")
      << "gemt, og mere" << save << "log.txt" << true << QByteArray("gemt, og mere");
  // An empty log has nothing to lose either, so there is no question.
  QTest::newRow("emptied by hand")
      << "" << int(QMessageBox::NoButton) << "" << true << QByteArray("gemt");
}

// The question before a close that would lose results, and the close that
// goes on after it as without one.
void TestMainWindow::closeAsksAboutAnUnsavedLog() {
  QFETCH(QString, log);
  QFETCH(int, answer);
  QFETCH(QString, dialog);
  QFETCH(bool, closes);
  QFETCH(QByteArray, file);
  QTemporaryDir dir;
  const QString saved = dir.filePath("log.txt");
  auto* view = Resultat->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
  // The "gemt" file saved first is the last-saved state that each row's log is measured against.
  view->setPlainText(QStringLiteral("gemt"));
  Resultat->SaveToFile(saved);
  if (log != QLatin1String("saved")) view->setPlainText(log);
  const QString logBefore = Resultat->LogText();
  QStringList offered;
  // Stands in for the save dialog. It records the name offered and answers with the row's path, or
  // with an empty string for a cancelled dialog.
  Resultat->SaveDialog1 = [&](QWidget*, const QString& name) {
    offered << name;
    return dialog.isEmpty() ? QString() : dir.filePath(dialog);
  };
  // The About window's timer, sped up for this test only.
  auto* tick = About->findChild<QTimer*>(QStringLiteral("Timer1"));
  // A 100 ms period makes a close that goes on end quickly.
  tick->start(100);

  bool aboutShown = false;
  // The About window shows only until the next tick, so it is polled every 10 ms to catch it.
  QTimer aboutWatch;
  aboutWatch.setInterval(10);
  QObject::connect(&aboutWatch, &QTimer::timeout, [&] {
    if (About->isVisible()) aboutShown = true;
  });
  aboutWatch.start();
  // The question gets the row's answer, a later error box OK.
  BoxAnswerer answerer({static_cast<QMessageBox::StandardButton>(answer), QMessageBox::Ok});
  const QList<BoxSeen>& boxes = answerer.All();
  int exitCode = -1;
  QTimer guard;  // a close that never ends must not hang the suite
  guard.setSingleShot(true);
  // Exit code 99 differs from the expected 0, so a hung close fails the test instead of passing
  // it.
  QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  if (closes) {
    guard.start(10000);
    // Clicked from inside exec's loop, which the close needs in order to end the program.
    QTimer::singleShot(0, window_, [this] { Click("Button5"); });
    exitCode = QApplication::exec();
  } else {
    // A close that stops at the question or at a failed save needs no event loop, so the click is
    // made directly.
    Click("Button5");
  }
  guard.stop();
  aboutWatch.stop();
  tick->start(3000);
  // Restores the real save dialog for later tests.
  Resultat->SaveDialog1 = forms::RunLogSaveDialog;

  if (answer == QMessageBox::NoButton) {
    QVERIFY(boxes.isEmpty());
  } else {
    QVERIFY(!boxes.isEmpty());
    QCOMPARE(boxes[0].title, QStringLiteral("Vimra2"));
    QCOMPARE(boxes[0].icon, QMessageBox::Question);
    QVERIFY2(boxes[0].text.contains(QStringLiteral("gemme")), qPrintable(boxes[0].text));
    QCOMPARE(boxes[0].buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
  }
  // A save that fails says why, and the program stays.
  QCOMPARE(boxes.size(),
           dialog.startsWith(QLatin1String("findes-ikke")) ? 2 : qMin(1, int(boxes.size())));
  if (boxes.size() == 2)
    QCOMPARE(boxes[1].text,
             "Kan ikke oprette filen " + dir.filePath(dialog) + ": mappen findes ikke.");
  QCOMPARE(offered.size(), answer == QMessageBox::Save ? 1 : 0);

  // exitCode keeps -1 when no event loop was run.
  QCOMPARE(exitCode, closes ? 0 : -1);
  QCOMPARE(aboutShown, closes);
  QCOMPARE(window_->isVisible(), !closes);
  QCOMPARE(Resultat->LogText(), logBefore);
  if (file.isNull()) {
    // A close that writes nothing leaves only the first save's file in the folder: no stray or
    // partial file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"log.txt"});
    // Four bytes, the length of "gemt".
    QCOMPARE(QFile(saved).size(), 4);  // still "gemt"
  } else {
    QFile written(saved);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), file);
  }
  // The log counts as unsaved exactly when the file was not rewritten with it.
  QCOMPARE(Resultat->HasUnsavedChanges(), file.isNull());
  // Empties the log so its text does not reach later tests.
  view->clear();
}

// Pasted text reaches the conversion whole, however long: a number followed
// by 40,000 blanks and a letter is no number.
// Typed edits are kept for undo only until the next computation, so that a
// long session does not grow without a bound; text, cursor and a leftward
// selection stay.
void TestMainWindow::computingEndsTheUndoHistory() {
  // The fields hold valid values, so the Return key below leads to a computation that succeeds.
  Type({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2", "Edit5=20", "Edit6=20"});
  QLineEdit* mean = Field(core::Control::Edit1);
  mean->setFocus();
  mean->end(false);
  // Typed at the end, so Edit1 reads "1015" and now has an undo history.
  QTest::keyClicks(mean, "15");
  // Cursor at position 4; selecting two characters backward leaves "15" selected, with the cursor
  // at 2.
  mean->setCursorPosition(4);
  mean->cursorBackward(true, 2);
  QVERIFY(mean->isUndoAvailable());
  // Return starts the computation: (1015 - 8) / 2 = 503.5, so d contains "503".
  QTest::keyClick(mean, Qt::Key_Return);
  QTRY_VERIFY(Field(core::Control::Edit8)->text().contains(QStringLiteral("503")));
  // The undo history is gone, while the text, the selection and the cursor checked below stay as
  // they were.
  QVERIFY(!mean->isUndoAvailable());
  QCOMPARE(mean->text(), QStringLiteral("1015"));
  QCOMPARE(mean->selectionStart(), 2);
  QCOMPARE(mean->selectedText(), QStringLiteral("15"));
  QCOMPARE(mean->cursorPosition(), 2);
}

void TestMainWindow::longPastedTextReachesTheConversion() {
  QLocale::setDefault(QLocale::c());
  // 40,002 characters, above QLineEdit's default maximum length of 32767, so the comparison below
  // also checks the field takes all of it.
  const QString pasted =
      QStringLiteral("7") + QString(40000, QLatin1Char(' ')) + QStringLiteral("x");
  auto* edit = Get<QLineEdit>("Edit1");
  QApplication::clipboard()->setText(pasted);
  edit->setFocus();
  // Selecting all first makes the paste replace the field's text, not add to it.
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(edit->text(), pasted);
  for (const char* name : {"Edit2", "Edit3", "Edit4"}) Get<QLineEdit>(name)->setText("1");
  BoxAnswerer answerer;
  Click("Button3");
  QVERIFY(answerer.Seen().shown);
  // The whole pasted text, blanks and letter included, is quoted in the message, so the conversion
  // saw all of it.
  QCOMPARE(answerer.Seen().text, "'" + pasted + "' is not a valid floating point value.");
}

void TestMainWindow::windowsStayOnTheScreen_data() {
  QTest::addColumn<QRect>("area");
  QTest::addColumn<QPoint>("wanted");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QPoint>("expected");
  // The main window of a 96-dpi screen with its title bar of 21 and borders.
  const QSize main(406 + 8, 380 + 21 + 4);
  // The frame fits inside the area, so the wanted place stays.
  QTest::newRow("fits where designed")
      << QRect(0, 0, 1600, 1000) << QPoint(874, 123) << main << QPoint(874, 123);
  // 640 - 414 = 226 and 480 - 405 = 75: the frame, borders and title bar included, is moved in to
  // touch the right and bottom edges.
  QTest::newRow("640 x 480: frame included, the bottom row stays")
      << QRect(0, 0, 640, 480) << QPoint(874, 123) << main << QPoint(640 - 414, 480 - 405);
  // The area starts at y 30, so a wanted y of 0 becomes 30.
  QTest::newRow("a panel at the top")
      << QRect(0, 30, 640, 450) << QPoint(0, 0) << main << QPoint(0, 30);
  // Too large either way, so the top left corner goes to the area's top left, leaving the title
  // bar reachable.
  QTest::newRow("larger than the screen: its top left corner shows")
      << QRect(0, 0, 300, 200) << QPoint(874, 123) << main << QPoint(0, 0);
  // The frame's right edge would be 2714, past 2400, so x = 2400 - 414 = 1986 and y = 600 - 405 =
  // 195, inside the second screen.
  QTest::newRow("second screen to the right")
      << QRect(1600, 0, 800, 600) << QPoint(2300, 500) << main << QPoint(2400 - 414, 600 - 405);
}

void TestMainWindow::windowsStayOnTheScreen() {
  QFETCH(QRect, area);
  QFETCH(QPoint, wanted);
  QFETCH(QSize, frame);
  QFETCH(QPoint, expected);
  QCOMPARE(forms::KeptWithin(area, wanted, frame), expected);
}

// Every control's state under the replay trace's keys (tests/support/replay.h).
QJsonObject ControlState(const QWidget* w) {
  // Every control reports these four keys, the ones the replay trace records for all kinds.
  QJsonObject state{{"visible", !w->isHidden()},
                    {"enabled", w->isEnabled()},
                    {"accessibleName", w->accessibleName()},
                    {"toolTip", w->toolTip()}};
  // Only line edits have text; labels, buttons and group boxes have a caption instead.
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
    state["text"] = edit->text();
  } else if (qobject_cast<const QLabel*>(w) || qobject_cast<const QAbstractButton*>(w) ||
             qobject_cast<const QGroupBox*>(w)) {
    state["caption"] = Caption(w);
  }
  if (auto* box = qobject_cast<const QCheckBox*>(w)) state["checked"] = box->isChecked();
  if (qobject_cast<const QGroupBox*>(w)) {
    // Only the group's own radio buttons count. current is the index of the checked one, or -1 if
    // none is checked.
    const auto items = w->findChildren<QRadioButton*>(Qt::FindDirectChildrenOnly);
    int current = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
      if (items[i]->isChecked()) current = static_cast<int>(i);
    }
    state["current"] = current;
  }
  return state;
}

// The main window's reference: the form model's replay, and its designed
// state from the .ui file, not from the window under test.
QJsonArray MainTrace() {
  // The same seed and length as test_mainform's check that the replay repeats, so this window is
  // compared with that very trace.
  return QJsonDocument::fromJson(
             QByteArray::fromStdString(testsupport::TraceJson(testsupport::MainReplay(17, 200))))
      .array();
}

// The first control property of the window that differs from the step
// (what the model said, else the design), or empty.
QString Difference(const QWidget* window, const QJsonObject& step,
                   const QMap<QString, QJsonObject>& designed) {
  const QJsonObject controls = step["controls"].toObject();
  for (auto it = controls.begin(); it != controls.end(); ++it) {
    // The window's actual state for each control the step lists.
    const QJsonObject actual = ControlState(testsupport::Child(window, qPrintable(it.key())));
    const QJsonObject told = it.value().toObject();
    // The designed state is the baseline; a value the model set in this step replaces it.
    QJsonObject expected = designed.value(it.key());
    // The outputs open the details on a double-click, a desktop's own way,
    // and their tooltip says so.
    if (std::ranges::any_of(core::kOutputs, [&it](core::Edit e) {
          // The control is one of the outputs, whose tooltip is left out of the comparison.
          return it.key() == QLatin1String(core::Name(e).data(), core::Name(e).size());
        })) {
      expected.remove(QStringLiteral("toolTip"));
    }
    // Only properties present in the design are compared, so a property missing from the .ui file
    // is never checked.
    for (auto property = expected.begin(); property != expected.end(); ++property) {
      const QJsonValue wanted = told.contains(property.key()) ? told[property.key()] : *property;
      // Returns at the first mismatch, naming control, property, actual value and wanted value.
      if (actual[property.key()] != wanted) {
        return it.key() + QLatin1Char('.') + property.key() + QStringLiteral(" is ") +
               actual[property.key()].toVariant().toString() + QStringLiteral(", not ") +
               wanted.toVariant().toString();
      }
    }
  }
  return {};
}

QString Where(qsizetype i, const QJsonObject& action) {
  // Names the step and its action, so a failure message shows where the window left the trace.
  return QStringLiteral("step %1: %2 %3 %4 '%5'")
      .arg(i)
      .arg(action["kind"].toString(), action["control"].toString())
      .arg(action["value"].toInt())
      .arg(action["text"].toString());
}

// The same user actions on the real window and on the form model with a
// view that only remembers: after each, every control's visibility, enabled
// state, caption, accessible name, tooltip, checked state, item and text is
// what the model's view holds, or as designed where the model has not
// touched it; every box and log line too.
void TestMainWindow::replayFollowsTheFormModel() {
  QLocale::setDefault(QLocale::c());
  const QJsonArray steps = MainTrace();
  // A shorter trace could miss rules; test_mainform checks the trace's length and mix of outcomes.
  QVERIFY(steps.size() >= 200);
  // The design read from the .ui file, not from the window, so the window cannot set its own
  // baseline.
  const QMap<QString, QJsonObject> designed =
      testsupport::DesignedForm(testsupport::FormFile("Umain.ui"));
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const QJsonObject step = steps[i].toObject();
    const QJsonObject action = step["action"].toObject();
    const QString kind = action["kind"].toString();
    const QString control = action["control"].toString();
    const int value = action["value"].toInt();
    const QString where = Where(i, action);
    // The log before the step, so only the step's own lines are compared.
    const QString logBefore = Resultat->LogText();
    // A fresh answerer for each step, so the boxes compared are this step's alone.
    BoxAnswerer answerer;
    if (kind == QLatin1String("type")) {
      Get<QLineEdit>(qPrintable(control))->setText(action["text"].toString());
    } else if (kind == QLatin1String("click") || kind == QLatin1String("toggle")) {
      // click() emits the button's signals and flips a check box, as a user's click would.
      Get<QAbstractButton>(qPrintable(control))->click();
    } else if (kind == QLatin1String("select")) {
      // A select names the group, and the item is found by adding "Item" and its index.
      Get<QAbstractButton>(qPrintable(control + QStringLiteral("Item") + QString::number(value)))
          ->click();
    } else {
      // Any other kind is a tab change, made on the page control.
      Get<QTabWidget>(qPrintable(control))->setCurrentIndex(value);
    }
    QStringList boxes, expectedBoxes;
    // Boxes are compared as "title: text" in the order they appeared.
    for (const BoxSeen& box : answerer.All()) boxes << box.title + QStringLiteral(": ") + box.text;
    for (const QJsonValue& message : step["messages"].toArray()) {
      expectedBoxes << message["caption"].toString() + QStringLiteral(": ") +
                           message["text"].toString();
    }
    QVERIFY2(boxes == expectedBoxes, qPrintable(where + QStringLiteral(": ") + boxes.join('|')));
    QStringList lines;
    for (const QJsonValue& line : step["log"].toArray()) lines << line.toString();
    QVERIFY2(LinesSince(logBefore) == lines, qPrintable(where));
    const QString difference = Difference(window_, step, designed);
    QVERIFY2(difference.isEmpty(), qPrintable(where + QStringLiteral(": ") + difference));
  }
}

// An adapter that drops one call: Edit9, the power, is never shown again.
class DroppingView final : public forms::WidgetView, public core::MainWindowLinks {
 public:
  using WidgetView::WidgetView;
  // Drops only Edit9's visibility calls; every other call reaches the real adapter.
  void SetVisible(std::string_view control, bool visible) override {
    if (control != "Edit9") WidgetView::SetVisible(control, visible);
  }
  // The log and the details are left out, since this pass compares only the controls' states.
  void AppendToLog(const std::vector<std::string>&) override {}
  void DetailsChanged() override {}
};

// The replay is no stronger than its comparison: a form model driving a
// faulty adapter over the same widgets, the window's own handlers silenced,
// must part from the trace.
void TestMainWindow::replayCatchesABrokenAdapter() {
  QLocale::setDefault(QLocale::c());
  const QMap<QString, QJsonObject> designed =
      testsupport::DesignedForm(testsupport::FormFile("Umain.ui"));
  // The clean adapter must follow the trace to its end, and the dropping one must part from it.
  for (const bool broken : {false, true}) {
    // A fresh window for each pass, so the broken pass starts from the design too.
    auto window = std::make_unique<TVimra>();
    std::unique_ptr<forms::WidgetView> view = broken ? std::make_unique<DroppingView>(*window)
                                                     : std::make_unique<forms::WidgetView>(*window);
    // Links that ignore the log and the details, which this comparison leaves out.
    struct : core::MainWindowLinks {
      void AppendToLog(const std::vector<std::string>&) override {}
      void DetailsChanged() override {}
    } links;
    // A radio group reports through its button group, which the window made.
    for (QButtonGroup* group : window->findChildren<QButtonGroup*>()) group->blockSignals(true);
    // This form drives the window through the chosen adapter, and the loop below feeds it the
    // trace's actions.
    core::MainForm form(*view, links);
    QString difference;
    const QJsonArray steps = MainTrace();
    // Stops at the first step that differs.
    for (qsizetype i = 0; i < steps.size() && difference.isEmpty(); ++i) {
      const QJsonObject step = steps[i].toObject();
      const QJsonObject action = step["action"].toObject();
      const QString kind = action["kind"].toString();
      const std::string control = action["control"].toString().toStdString();
      const int value = action["value"].toInt();
      auto* widget = testsupport::Child(window.get(), control.c_str());
      BoxAnswerer answerer;
      // The user's change to the widgets, unheard by the window's own form.
      const QSignalBlocker quiet(widget);
      if (kind == QLatin1String("type")) {
        // Only the widget changes here; no Handle call follows a typing step.
        static_cast<QLineEdit*>(widget)->setText(action["text"].toString());
      } else if (kind == QLatin1String("toggle")) {
        auto* box = static_cast<QCheckBox*>(widget);
        // The box is flipped by hand under the blocker, then the form is told its new state, 1 for
        // checked and 0 for unchecked.
        box->setChecked(!box->isChecked());
        form.Handle({*core::FindControl(control), box->isChecked() ? 1 : 0});
      } else if (kind == QLatin1String("select")) {
        testsupport::Child<QRadioButton>(window.get(),
                                         (control + "Item" + std::to_string(value)).c_str())
            ->setChecked(true);
        // The item is checked silently, then the form is told the group and the item's index.
        form.Handle({*core::FindControl(control), value});
      } else {
        if (kind == QLatin1String("tab")) static_cast<QTabWidget*>(widget)->setCurrentIndex(value);
        // Clicks and tab changes: only a tab change alters a widget here, and the form hears the
        // control and the value either way.
        form.Handle({*core::FindControl(control), value});
      }
      // Difference is empty while the window matches the step; when it is not, the step's place is
      // put in front.
      difference = Difference(window.get(), step, designed);
      if (!difference.isEmpty()) difference = Where(i, action) + QStringLiteral(": ") + difference;
    }
    QVERIFY2(difference.isEmpty() != broken, qPrintable(difference));
    // The broken pass must part from the trace at Edit9's visibility, the call it drops.
    if (broken)
      QVERIFY2(difference.contains(QStringLiteral("Edit9.visible")), qPrintable(difference));
  }
}

int main(int argc, char** argv) {
  // The program's application object is made before any widget, as widgets require.
  app::Application app(argc, argv);
  TestMainWindow test;
  // Runs the private slots of TestMainWindow, with QtTest reading its options from the command
  // line.
  return QTest::qExec(&test, argc, argv);
}

#include "test_mainwindow.moc"
