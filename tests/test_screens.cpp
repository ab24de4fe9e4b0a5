// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows on a small screen: run once on a 1366 x 768 screen
// at 96 dpi and once on a 1024 x 768 screen at 120 dpi (the platform's
// screen from tests/screens/), frames included.

#include <QAbstractButton>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/Application.h"
#include "forms/Design.h"
#include "forms/Uabout.h"
#include "forms/Udetaljer.h"
#include "forms/Uforklar.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uplanlaeg.h"
#include "forms/Uresultat.h"
#include "meta/forest.h"
#include "tests/support/windows.h"

namespace {

QString Describe(const QRect& r) {
  return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

}  // namespace

class TestScreens : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void init();
  void cleanup();

  void theScreenIsTheOneConfigured();
  void everyWindowIsWhollyOnTheScreen();
  void explanationWindowFitsAndScrolls();
  void aboutWindowWhileTheProgramCloses();
  void windowsGoWhereTheyAreAskedToGo();
  void fittedWithin_data();
  void fittedWithin();

 private:
  QRect Area() const { return window_->screen()->availableGeometry(); }
  void ExpectOnScreen(QWidget* window);
  // Where PlaceBeside asks for a frame beside the main window; the frame
  // guessed before the window was first shown may be a few pixels off.
  void ExpectBeside(const QRect& frame);

  std::unique_ptr<testsupport::ProgramWindows> windows_;
  TVimra* window_ = nullptr;
};

void TestScreens::initTestCase() {
  forms::InstallFontSubstitutes();
  windows_ = std::make_unique<testsupport::ProgramWindows>();
}

void TestScreens::cleanupTestCase() { windows_.reset(); }

void TestScreens::init() {
  QVERIFY(windows_->OpenMainWindow());
  window_ = windows_->MainWindow();
}

void TestScreens::cleanup() {
  windows_->CloseMainWindow();
  window_ = nullptr;
}

void TestScreens::ExpectOnScreen(QWidget* window) {
  QVERIFY(QTest::qWaitForWindowExposed(window));
  const QRect frame = window->frameGeometry();
  QVERIFY2(frame.size() != window->size(), "the platform gives the window no frame");
  QVERIFY2(Area().contains(frame),
           qPrintable(window->objectName() + " at " + Describe(frame) + " on " + Describe(Area())));
}

void TestScreens::ExpectBeside(const QRect& frame) {
  const QPoint asked = forms::BesideWithin(window_->frameGeometry(), frame.size(), Area());
  QVERIFY2(frame.left() == asked.x() && std::abs(frame.top() - asked.y()) <= 4,
           qPrintable(Describe(frame) + " where " + Describe(QRect(asked, frame.size())) +
                      " was asked"));
}

// The test runs on the screen its CTest entry configures, not the default.
void TestScreens::theScreenIsTheOneConfigured() {
  const QSize size = window_->screen()->geometry().size();
  QVERIFY2(size == QSize(1366, 768) || size == QSize(1024, 768),
           qPrintable(Describe(window_->screen()->geometry())));
}

void TestScreens::everyWindowIsWhollyOnTheScreen() {
  ExpectOnScreen(window_);
  auto* edit = testsupport::Child<QLineEdit>(window_, "Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window_->Detaljer());
  ExpectOnScreen(window_->Detaljer());
  QTest::mouseClick(testsupport::Child<QPushButton>(window_, "Button4"), Qt::LeftButton);
  ExpectOnScreen(Resultat);
  QTest::mouseClick(testsupport::Child<QPushButton>(window_, "Button2"), Qt::LeftButton);
  ExpectOnScreen(Forklar);
}

// Where the window manager puts a window is where the program asks (the
// platform here takes the place Qt asks for), so the place is tested, not
// only the size: with the main window low on the screen, as in the trial
// where the details window ended at y = 143 and its buttons below the
// screen, each window opened from it lies wholly on the screen, beside the
// main window where there is room. The details window, with every figure and
// note of a computation from two groups, fits without being made smaller.
void TestScreens::windowsGoWhereTheyAreAskedToGo() {
  ExpectOnScreen(window_);
  window_->move(Area().left() + 20, Area().top() + 143);
  QTRY_COMPARE(window_->frameGeometry().top(), Area().top() + 143);
  auto* sameSize = testsupport::Child<QAbstractButton>(window_, "CheckBox1");
  QTest::mouseClick(sameSize, Qt::LeftButton, {}, QPoint(8, sameSize->height() / 2));
  for (const auto& [name, text] : {std::pair{"Edit1", "11"},
                                   {"Edit2", "10"},
                                   {"Edit3", "1"},
                                   {"Edit4", "1"},
                                   {"Edit5", "20"},
                                   {"Edit6", "20"}}) {
    testsupport::Child<QLineEdit>(window_, name)->setText(QString::fromUtf8(text));
  }
  QTest::mouseClick(testsupport::Child<QPushButton>(window_, "Button3"), Qt::LeftButton);
  auto* edit = testsupport::Child<QLineEdit>(window_, "Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  TDetaljer* details = window_->Detaljer();
  QVERIFY(details);
  ExpectOnScreen(details);
  const QRect frame = details->frameGeometry();
  ExpectBeside(frame);
  const int needed = details->hasHeightForWidth() ? details->heightForWidth(details->width())
                                                  : details->sizeHint().height();
  // Low enough to sit comfortably on a 768-pixel screen at 96 dpi, with room
  // to spare. At 120 dpi on 1024 pixels it is made narrower than designed and
  // its words wrap: there it may take the screen's height, and scroll.
  if (details->logicalDpiY() <= 96) {
    QVERIFY2(frame.height() <= Area().height() * 9 / 10,
             qPrintable("Detaljer " + Describe(frame) + " on " + Describe(Area())));
  }
  auto* add = testsupport::Child<QPushButton>(details, "FoejButton");
  auto* scroll = details->findChild<QScrollArea*>();
  QVERIFY(scroll);
  if (needed + frame.height() - details->height() <= Area().height()) {
    // Where it fits, it shows everything: not squeezed, nothing to scroll to.
    QVERIFY2(details->height() >= needed,
             qPrintable(
                 QStringLiteral("Detaljer %1 high, needs %2").arg(details->height()).arg(needed)));
    QVERIFY(details->rect().contains(add->mapTo(details, add->rect().bottomRight())));
  } else {
    // A screen too small for it (1024 pixels wide at 120 dpi, where it is
    // made narrower than designed and its words wrap): as large as fits, and
    // its buttons are reached by scrolling.
    QTRY_VERIFY(scroll->verticalScrollBar()->maximum() > 0);
    QVERIFY(
        scroll->widget()->rect().contains(add->mapTo(scroll->widget(), add->rect().bottomRight())));
  }
  // On a screen of half the height (this one at 200 %) it can be made as
  // low as fits, and its contents scroll, so its buttons stay reachable.
  const QSize shown = details->size();
  details->resize(shown.width(), Area().height() / 2);
  QTRY_COMPARE(details->height(), Area().height() / 2);
  auto* contents = details->findChild<QScrollArea*>();
  QVERIFY(contents);
  QTRY_VERIFY(contents->verticalScrollBar()->maximum() > 0);
  details->resize(shown);

  QTest::mouseClick(testsupport::Child<QPushButton>(details, "PlanlaegButton"), Qt::LeftButton);
  QVERIFY(window_->Planlaeg());
  ExpectOnScreen(window_->Planlaeg());
  const QRect plan = window_->Planlaeg()->frameGeometry();
  ExpectBeside(plan);

  QTest::mouseClick(add, Qt::LeftButton);
  QVERIFY(Metaanalyse);
  ExpectOnScreen(Metaanalyse);
  // The plot fills its area's width (never narrower than drawn), and its
  // area shows at least eight of its rows.
  auto* area = Metaanalyse->findChild<QScrollArea*>(QStringLiteral("PlotArea"));
  auto* plot = Metaanalyse->findChild<QWidget*>(QStringLiteral("Plot"));
  QVERIFY(area && plot);
  QTRY_COMPARE(plot->width(),
               std::max(static_cast<int>(meta::kForestWidth), area->viewport()->width()));
  const double row = meta::kForestRowHeight * plot->width() / meta::kForestWidth;
  QVERIFY2(
      area->viewport()->height() >= 8 * row,
      qPrintable(QStringLiteral("%1 px for rows of %2").arg(area->viewport()->height()).arg(row)));
  // Nothing unsaved is left for the close.
  Metaanalyse->FortrydButtonClick();
  QVERIFY(!Metaanalyse->Table().modified());
  Metaanalyse->hide();
  window_->Planlaeg()->hide();
  details->hide();
}

// The About window stands in for the main window while the program closes,
// centred over where it was.
void TestScreens::aboutWindowWhileTheProgramCloses() {
  ExpectOnScreen(window_);
  // Nothing unsaved, so that no question comes first.
  testsupport::Child<QPlainTextEdit>(Resultat, "RichEdit1")->clear();
  QRect frame;
  bool shown = false;
  QTimer::singleShot(200, About, [&] {
    shown = About->isVisible();
    frame = About->frameGeometry();
  });
  // A whole period of its timer from now, so that a tick cannot end it first.
  auto* tick = About->findChild<QTimer*>(QStringLiteral("Timer1"));
  QVERIFY(tick);
  tick->start(1000);
  window_->close();
  tick->start(3000);
  QVERIFY(shown);
  QVERIFY2(frame.size() != About->size(), "the platform gives the window no frame");
  QVERIFY2(Area().contains(frame),
           qPrintable("About at " + Describe(frame) + " on " + Describe(Area())));
}

// Designed with a client area of 783 x 756 at (309, 154): it moves up to
// stay on the screen, and left on the narrow one; where its frame is taller
// than the screen (a real title bar at 120 dpi), it gets the screen's height
// and its text scrolls.
void TestScreens::explanationWindowFitsAndScrolls() {
  QTest::mouseClick(testsupport::Child<QPushButton>(window_, "Button2"), Qt::LeftButton);
  ExpectOnScreen(Forklar);
  const QRect frame = Forklar->frameGeometry();
  const QSize decoration = frame.size() - Forklar->size();
  QVERIFY(frame.top() < 154);
  QCOMPARE(frame.height(),
           std::min(forms::Scaled(756, Forklar) + decoration.height(), Area().height()));
  QCOMPARE(frame.left(), std::min(309, Area().right() + 1 - frame.width()));
  auto* text = testsupport::Child<QPlainTextEdit>(Forklar, "RichEdit1");
  QVERIFY(text->verticalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);

  // Too tall for any screen: as tall as the area, and the text scrolls.
  const QSize designed = Forklar->size();
  Forklar->resize(designed.width(), 2000);
  forms::PlaceOnScreen(Forklar, QPoint(309, 154));
  QCOMPARE(Forklar->frameGeometry().height(), Area().height());
  QCOMPARE(Forklar->frameGeometry().top(), Area().top());
  QTest::qWait(50);  // the view lays its text out anew
  QVERIFY(text->verticalScrollBar()->maximum() > 0);
  Forklar->resize(designed);
}

void TestScreens::fittedWithin_data() {
  QTest::addColumn<QPoint>("wanted");
  QTest::addColumn<QSize>("frame");
  QTest::addColumn<QRect>("expected");
  const QRect area(0, 0, 1366, 728);  // a 1366 x 768 screen less a 40 px panel
  QTest::newRow("fits where designed")
      << QPoint(309, 100) << QSize(633, 600) << QRect(309, 100, 633, 600);
  QTest::newRow("runs off the bottom: moved up")
      << QPoint(309, 154) << QSize(637, 660) << QRect(309, 68, 637, 660);
  QTest::newRow("taller than the area: as tall as it")
      << QPoint(309, 154) << QSize(795, 819) << QRect(309, 0, 795, 728);
  QTest::newRow("wider and taller: the whole area") << QPoint(-20, 10) << QSize(1400, 900) << area;
}

void TestScreens::fittedWithin() {
  QFETCH(QPoint, wanted);
  QFETCH(QSize, frame);
  QFETCH(QRect, expected);
  QCOMPARE(forms::FittedWithin(QRect(0, 0, 1366, 728), wanted, frame), expected);
}

int main(int argc, char** argv) {
  app::Application app(argc, argv);
  TestScreens test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_screens.moc"
