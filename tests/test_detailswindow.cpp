// SPDX-License-Identifier: GPL-3.0-or-later
// The details window, driven through the real main window by object names:
// the three ways to open it, how it follows the computations, and "&Kopiér".

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "core/controls.h"
#include "effect/effect.h"
#include "effect/text.h"
#include "forms/Design.h"
#include "forms/Udetaljer.h"
#include "forms/Umain.h"
#include "tests/support/message_boxes.h"
#include "tests/support/window_test.h"
#include "tests/support/windows.h"

namespace {

using testsupport::BoxAnswerer;

// The output fields' designer names, from the table of controls.
std::vector<std::string> OutputNames() {
  std::vector<std::string> names;
  for (const core::Edit edit : core::kOutputs) names.emplace_back(core::Name(edit));
  return names;
}

}  // namespace

class TestDetailsWindow : public testsupport::WindowTest {
  Q_OBJECT

 public:
  TestDetailsWindow() : WindowTest(std::nullopt, true) {}

 private slots:
  void outputsSayHowToOpen();
  void ctrlDOpens();
  void contextMenuEntryOpens_data();
  void contextMenuEntryOpens();
  void doubleClickOpens_data();
  void doubleClickOpens();
  void placedBesideTheMainWindowOnTheScreen();
  void besideWithin_data();
  void besideWithin();

  void nothingBeforeAComputation();
  void followsANewComputation();
  void nothingAfterAFailedComputation();
  void nothingAfterClearing();
  void gaussSaysSigmaIsEstimated();
  void sizesNotGiven();
  void kopierUsesTheDanishComma();
  void reportLinesAndNewColumns_data();
  void reportLinesAndNewColumns();
  void noReportLineWithoutSizes();
  void everyEntryHasItsLabel();

 private:
  template <class T = QWidget>
  T* Get(const char* name) const {
    return testsupport::Child<T>(window_, name);
  }
  template <class T = QLabel>
  T* Detail(const char* name) const {
    T* widget = window_->Detaljer()->findChild<T*>(QString::fromLatin1(name));
    if (!widget) qFatal("no detail %s", name);
    return widget;
  }
  QString Shown(const char* name) const { return Detail(name)->text(); }
  bool NothingYet() const;
  void Click(const char* name);
  void Type(const QStringList& inputs);
  void OpenWithCtrlD();
  void OneGroup(const char* n);
};

bool TestDetailsWindow::NothingYet() const {
  return !Detail("NothingLabel")->isHidden() && Detail<QWidget>("FiguresPanel")->isHidden() &&
         !Detail<QPushButton>("KopierButton")->isEnabled();
}

void TestDetailsWindow::Click(const char* name) {
  auto* button = Get<QAbstractButton>(name);
  const QPoint at = qobject_cast<QPushButton*>(button)
                        ? button->rect().center()
                        : QPoint(std::min(8, button->width() / 2), button->height() / 2);
  QTest::mouseClick(button, Qt::LeftButton, {}, at);
}

void TestDetailsWindow::Type(const QStringList& inputs) {
  for (const QString& input : inputs) {
    const qsizetype at = input.indexOf(QLatin1Char('='));
    Get<QLineEdit>(qPrintable(input.left(at)))->setText(input.mid(at + 1));
  }
}

// With the focus in an input field, as after typing.
void TestDetailsWindow::OpenWithCtrlD() {
  auto* edit = Get<QLineEdit>("Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window_->Detaljer());
  QVERIFY(QTest::qWaitForWindowExposed(window_->Detaljer()));
}

// Mean 1, sd 2 and n observations in one group, with the sizes entered.
void TestDetailsWindow::OneGroup(const char* n) {
  Click("CheckBox1");
  Click("RadioGroup2Item1");
  Type({"Edit1=1", "Edit3=2", QStringLiteral("Edit5=%1").arg(QLatin1String(n))});
}

void TestDetailsWindow::outputsSayHowToOpen() {
  for (const std::string& name : OutputNames()) {
    QVERIFY2(Get(name.c_str())->toolTip().contains(QStringLiteral("Detaljer")), name.c_str());
    QVERIFY2(Get(name.c_str())->toolTip().contains(QStringLiteral("Dobbeltklik")), name.c_str());
  }
}

void TestDetailsWindow::ctrlDOpens() {
  QVERIFY(!window_->Detaljer());
  OpenWithCtrlD();
  TDetaljer* details = window_->Detaljer();
  QVERIFY(details->isVisible());
  QCOMPARE(details->objectName(), QStringLiteral("Detaljer"));
  QCOMPARE(details->windowTitle(), QStringLiteral("Detaljer"));
  // The key left the field's text alone.
  QCOMPARE(Get<QLineEdit>("Edit1")->text(), QString());
}

void TestDetailsWindow::contextMenuEntryOpens_data() {
  QTest::addColumn<QString>("output");
  for (const std::string& name : OutputNames()) {
    QTest::newRow(name.c_str()) << QString::fromStdString(name);
  }
}

// "Detaljer…" comes first, above the field's own entries.
void TestDetailsWindow::contextMenuEntryOpens() {
  QFETCH(QString, output);
  Click("CheckBox1");  // every output field shown
  auto* edit = Get<QLineEdit>(qPrintable(output));
  QVERIFY(edit->isVisible());

  QStringList entries;
  QTimer::singleShot(50, [&entries] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu) return;
    for (const QAction* action : menu->actions()) entries << action->text();
    menu->actions().first()->trigger();
    menu->close();
  });
  const QPoint at = edit->rect().center();
  QContextMenuEvent event(QContextMenuEvent::Mouse, at, edit->mapToGlobal(at));
  QApplication::sendEvent(edit, &event);

  QVERIFY(entries.size() > 3);
  QCOMPARE(entries.first(), QStringLiteral("Detaljer…"));
  QVERIFY(entries.at(1).isEmpty());  // the separator
  QVERIFY(window_->Detaljer());
  QVERIFY(window_->Detaljer()->isVisible());
}

void TestDetailsWindow::doubleClickOpens_data() { contextMenuEntryOpens_data(); }

void TestDetailsWindow::doubleClickOpens() {
  QFETCH(QString, output);
  Click("CheckBox1");
  auto* edit = Get<QLineEdit>(qPrintable(output));
  QTest::mouseDClick(edit, Qt::LeftButton);
  QVERIFY(window_->Detaljer());
  QVERIFY(window_->Detaljer()->isVisible());
}

void TestDetailsWindow::placedBesideTheMainWindowOnTheScreen() {
  OpenWithCtrlD();
  const QRect area = window_->screen()->availableGeometry();
  const QRect details = window_->Detaljer()->frameGeometry();
  QVERIFY2(area.contains(details), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(details.x())
                                                  .arg(details.y())
                                                  .arg(details.width())
                                                  .arg(details.height())));
}

void TestDetailsWindow::besideWithin_data() {
  QTest::addColumn<QRect>("anchor");
  QTest::addColumn<QSize>("size");
  QTest::addColumn<QPoint>("expected");
  const QSize size(300, 200);
  QTest::newRow("room on the right") << QRect(100, 50, 400, 300) << size << QPoint(500, 50);
  QTest::newRow("room on the left only") << QRect(600, 50, 400, 300) << size << QPoint(300, 50);
  QTest::newRow("no room either side: kept on the screen")
      << QRect(100, 50, 1000, 300) << size << QPoint(900, 50);
  QTest::newRow("low on the screen: moved up")
      << QRect(100, 700, 400, 300) << size << QPoint(500, 568);
  QTest::newRow("above the screen: moved down")
      << QRect(100, -40, 400, 300) << size << QPoint(500, 0);
}

void TestDetailsWindow::besideWithin() {
  QFETCH(QRect, anchor);
  QFETCH(QSize, size);
  QFETCH(QPoint, expected);
  QCOMPARE(forms::BesideWithin(anchor, size, QRect(0, 0, 1200, 768)), expected);
}

void TestDetailsWindow::nothingBeforeAComputation() {
  OpenWithCtrlD();
  QVERIFY(NothingYet());
  QVERIFY(Detail("NothingLabel")->text().contains(QStringLiteral("intet at vise")));
}

void TestDetailsWindow::followsANewComputation() {
  OpenWithCtrlD();
  OneGroup("10");
  Click("Button3");
  QVERIFY(!NothingYet());
  QCOMPARE(Shown("ValueD"), QStringLiteral("0.500"));
  QCOMPARE(Shown("ValueG"), QStringLiteral("0.457"));
  QCOMPARE(Shown("ValueIntervalD"), QStringLiteral("-0.172 til 1.148"));
  QCOMPARE(Shown("ValueIntervalG"), QStringLiteral("-0.157 til 1.049"));
  QCOMPARE(Shown("ValueSe"), QStringLiteral("0.3354"));
  QCOMPARE(Shown("ValuePowerExact"), QStringLiteral("0.29318"));
  QCOMPARE(Shown("ValuePowerProgram"), QStringLiteral("0.25852"));
  QCOMPARE(Shown("ValueSize080"), QStringLiteral("34"));
  QCOMPARE(Shown("ValueSize090"), QStringLiteral("44"));
  QCOMPARE(Shown("ValueSize095"), QStringLiteral("54"));
  QCOMPARE(Shown("CaptionSize080"), QStringLiteral("Antal for styrke 0.80"));
  QVERIFY(Detail("GaussNote")->isHidden());
  QVERIFY(Detail("SizeNote")->isHidden());

  // A new computation while it is open: twice the observations.
  Type({"Edit5=20"});
  Click("Button3");
  QCOMPARE(Shown("ValueD"), QStringLiteral("0.500"));
  QCOMPARE(Shown("ValueSe"), QStringLiteral("0.2372"));
  QCOMPARE(Shown("ValueG"), QStringLiteral("0.480"));

  // A t value of two groups with its degrees of freedom; one with d = 0.
  Get<QTabWidget>("PageControl1")->setCurrentIndex(1);
  Type({"Edit11=0", "Edit12=38"});
  Click("Button3");
  QCOMPARE(Shown("ValueD"), QStringLiteral("0.000"));
  QCOMPARE(Shown("CaptionSize080"), QStringLiteral("Antal pr. gruppe for styrke 0.80"));
  QCOMPARE(Shown("ValueSize080"), QString::fromUtf8(effect::kUnavailableText));
  QVERIFY(!Detail("SizeNote")->isHidden());
  QCOMPARE(Shown("SizeNote"), QString::fromUtf8(effect::kNoEffectNote));
}

void TestDetailsWindow::nothingAfterAFailedComputation() {
  OneGroup("10");
  Click("Button3");
  OpenWithCtrlD();
  QVERIFY(!NothingYet());
  QCOMPARE(Shown("ValueD"), QStringLiteral("0.500"));

  Type({"Edit3=abc"});
  {
    BoxAnswerer answerer;
    Click("Button3");
    QCOMPARE(answerer.Seen().text, QStringLiteral("'abc' is not a valid floating point value."));
  }
  QVERIFY(NothingYet());

  Type({"Edit3=4"});
  Click("Button3");
  QCOMPARE(Shown("ValueD"), QStringLiteral("0.250"));
}

void TestDetailsWindow::nothingAfterClearing() {
  OneGroup("10");
  Click("Button3");
  OpenWithCtrlD();
  QVERIFY(!NothingYet());
  Click("RadioGroup2Item0");  // two groups: the inputs change, the outputs are emptied
  QVERIFY(NothingYet());
  // Opening again does not bring the cleared figures back.
  window_->Detaljer()->hide();
  OpenWithCtrlD();
  QVERIFY(NothingYet());
}

void TestDetailsWindow::gaussSaysSigmaIsEstimated() {
  Click("CheckBox1");
  Type({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=3", "Edit5=10", "Edit6=15"});
  Click("RadioGroup1Item1");
  Click("Button3");
  OpenWithCtrlD();
  QVERIFY(!Detail("GaussNote")->isHidden());
  QVERIFY(Detail("GaussNote")->text().contains(QStringLiteral("sigma er estimeret")));
  Click("RadioGroup1Item0");
  Click("Button3");
  QVERIFY(Detail("GaussNote")->isHidden());
}

// With "Samme antal i de to grupper" the sizes were never given.
void TestDetailsWindow::sizesNotGiven() {
  Type({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2"});
  Click("Button3");
  OpenWithCtrlD();
  const QString needs = QString::fromUtf8(effect::kNeedsSizesText);
  QCOMPARE(Shown("ValueD"), QStringLiteral("1.000"));
  for (const char* name : {"ValueG", "ValueIntervalD", "ValueIntervalG", "ValueSe",
                           "ValuePowerExact", "ValuePowerProgram"}) {
    QCOMPARE(Shown(name), needs);
  }
  QCOMPARE(Shown("ValueSize080"), QStringLiteral("17"));
}

void TestDetailsWindow::kopierUsesTheDanishComma() {
  QLocale::setDefault(QLocale(QLocale::Danish));
  Click("CheckBox1");
  Type({"Edit1=11,125", "Edit2=10", "Edit3=1", "Edit4=1", "Edit5=20", "Edit6=20"});
  Click("Button3");
  OpenWithCtrlD();
  QCOMPARE(Shown("ValueD"), QStringLiteral("1,125"));
  QCOMPARE(Shown("ValueIntervalD"), QStringLiteral("0,450 til 1,788"));
  QCOMPARE(Shown("CaptionSize080"), QStringLiteral("Antal pr. gruppe for styrke 0,80"));
  // Every number the window shows has the comma: the figures, intervals,
  // powers, captions, notes, the Danish report line and the overlap in words
  // (the APA line keeps its point, as APA writes it).
  const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
  for (const QLabel* label : window_->Detaljer()->findChildren<QLabel*>()) {
    if (label->objectName() == QStringLiteral("ReportApa")) continue;
    QVERIFY2(!point.match(label->text()).hasMatch(),
             qPrintable(label->objectName() + ": " + label->text()));
  }
  QVERIFY(Shown("OverlapText").contains(QLatin1Char(',')));

  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(Detail<QPushButton>("KopierButton"), Qt::LeftButton);
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 3);
  QCOMPARE(lines[0], QStringLiteral("d\tg\td_nedre\td_øvre\tg_nedre\tg_øvre\tse_d\tpower_eksakt\t"
                                    "power_program\tn_080\tn_090\tn_095\tt\tdf\tn_A\tn_B\tse_g\t"
                                    "var_g"));
  const QStringList cells = lines[1].split(QLatin1Char('\t'));
  QCOMPARE(cells.size(), 18);
  QCOMPARE(cells[0], QStringLiteral("1,125"));
  QVERIFY2(cells[2].startsWith(QStringLiteral("0,449536")), qPrintable(cells[2]));
  QVERIFY2(cells[7].startsWith(QStringLiteral("0,934009")), qPrintable(cells[7]));
  QCOMPARE(cells.mid(9, 3), QStringList({"14", "18", "22"}));
  QVERIFY(!lines[1].contains(QLatin1Char('.')));
  QCOMPARE(lines[2], QString());
}

void TestDetailsWindow::reportLinesAndNewColumns_data() {
  QTest::addColumn<bool>("comma");
  QTest::addColumn<QString>("t");
  QTest::addColumn<QString>("danish");
  QTest::addColumn<QString>("danishG");
  QTest::addColumn<QStringList>("newCells");
  // t(38) = 2.41 from 20 and 20 (R 4.2, see tests/test_effect.cpp): d 0.7621,
  // interval 0.1146 to 1.4003, g 0.74695 from 0.11228 to 1.37249,
  // p 0.0209009, se_g 0.3270690984, var_g 0.1069741951 (metafor 3.8's vi).
  QTest::newRow("comma") << true << "2,41"
                         << "t(38) = 2,41; p = 0,021; d = 0,76; 95 %-KI [0,11; 1,40]"
                         << "t(38) = 2,41; p = 0,021; g = 0,75; 95 %-KI [0,11; 1,37]"
                         << QStringList({"2,41", "38", "20", "20", "0,327069", "0,106974"});
  QTest::newRow("point") << false << "2.41"
                         << "t(38) = 2.41, p = 0.021, d = 0.76, 95 %-KI [0.11, 1.40]"
                         << "t(38) = 2.41, p = 0.021, g = 0.75, 95 %-KI [0.11, 1.37]"
                         << QStringList({"2.41", "38", "20", "20", "0.327069", "0.106974"});
}

// The example on the t-value tab: the report lines with their copy
// buttons, d or g as chosen, the new clipboard columns and the value line.
void TestDetailsWindow::reportLinesAndNewColumns() {
  QFETCH(bool, comma);
  QFETCH(QString, t);
  QFETCH(QString, danish);
  QFETCH(QString, danishG);
  QFETCH(QStringList, newCells);
  QLocale::setDefault(comma ? QLocale(QLocale::Danish) : QLocale::c());
  Get<QTabWidget>("PageControl1")->setCurrentIndex(1);
  Click("CheckBox2");
  Type({"Edit11=" + t, "Edit13=20", "Edit14=20"});
  Click("Button3");
  OpenWithCtrlD();
  const QString apa = QStringLiteral("t(38) = 2.41, p = .021, d = 0.76, 95% CI [0.11, 1.40]");
  QCOMPARE(Shown("ReportDanish"), danish);
  QCOMPARE(Shown("ReportApa"), apa);
  QVERIFY(Detail("NoReportNote")->isHidden());
  QCOMPARE(window_->Detaljer()->ReportedEffect(), effect::Reported::D);
  QCOMPARE(Shown("ValueMagnitude"), QStringLiteral("mellem"));
  QVERIFY(Detail("ValueMagnitude")->toolTip().contains(QStringLiteral("Cohen, 1988")));
  QVERIFY(Detail("ValueMagnitude")->toolTip().contains(QStringLiteral("Fagets egne standarder")));
  QVERIFY(!Detail("PostHocNote")->isHidden());
  QVERIFY(Detail("PostHocNote")->text().contains(QStringLiteral("post hoc")));
  QVERIFY(Detail("CaptionPowerExact")->text().contains(QStringLiteral("til rapporten")));
  QVERIFY(Detail("CaptionPowerProgram")->text().contains(QStringLiteral("tilnærmelse")));

  QClipboard* clipboard = QGuiApplication::clipboard();
  QTest::mouseClick(Detail<QPushButton>("KopierDanskButton"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), danish);
  QTest::mouseClick(Detail<QPushButton>("KopierApaButton"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), apa);

  QTest::mouseClick(Detail<QPushButton>("KopierButton"), Qt::LeftButton);
  const QStringList lines = clipboard->text().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 3);
  const QStringList header = lines[0].split(QLatin1Char('\t'));
  const QStringList cells = lines[1].split(QLatin1Char('\t'));
  QCOMPARE(header.mid(12), QStringList({"t", "df", "n_A", "n_B", "se_g", "var_g"}));
  QCOMPARE(cells.size(), header.size());
  for (qsizetype i = 0; i < newCells.size(); ++i) {
    QVERIFY2(cells[12 + i].startsWith(newCells[i]),
             qPrintable(header[12 + i] + " " + cells[12 + i]));
  }
  // Every cell under the user's separator.
  QVERIFY(!lines[1].contains(comma ? QLatin1Char('.') : QLatin1Char(',')));

  // The value line alone, to paste under a header already pasted.
  QTest::mouseClick(Detail<QPushButton>("KopierVaerdierButton"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), lines[1] + QLatin1Char('\n'));

  // g instead of d: the lines follow at once, and the choice lasts through a
  // new computation and the window's closing.
  QTest::mouseClick(Detail<QRadioButton>("ChoiceG"), Qt::LeftButton);
  QCOMPARE(window_->Detaljer()->ReportedEffect(), effect::Reported::G);
  QCOMPARE(Shown("ReportDanish"), danishG);
  window_->Detaljer()->hide();
  Click("Button3");
  OpenWithCtrlD();
  QCOMPARE(Shown("ReportDanish"), danishG);
  QTest::mouseClick(Detail<QPushButton>("KopierDanskButton"), Qt::LeftButton);
  QCOMPARE(clipboard->text(), danishG);
}

// Without sizes there is no report line, and the window says why; the
// copy buttons of the lines are then off.
void TestDetailsWindow::noReportLineWithoutSizes() {
  Type({"Edit1=10", "Edit2=8", "Edit3=2", "Edit4=2"});
  Click("Button3");
  OpenWithCtrlD();
  QVERIFY(Detail<QWidget>("ReportPanel")->isHidden());
  QVERIFY(!Detail("NoReportNote")->isHidden());
  QCOMPARE(Shown("NoReportNote"), QString::fromUtf8(effect::kNoReportWithoutSizes));
  QVERIFY(!Detail<QPushButton>("KopierDanskButton")->isEnabled());
  QVERIFY(Detail<QPushButton>("KopierVaerdierButton")->isEnabled());
  // Nothing computed: neither lines nor reason.
  Click("RadioGroup2Item1");
  QVERIFY(NothingYet());
  QVERIFY(Detail("NoReportNote")->isHidden());
  QVERIFY(!Detail<QPushButton>("KopierVaerdierButton")->isEnabled());
}

// Every shown entry of the details' table has its label on the form.
void TestDetailsWindow::everyEntryHasItsLabel() {
  OpenWithCtrlD();
  for (const effect::DetailEntry& entry :
       effect::DetailEntries(effect::Compute(effect::TwoGroups(0.5, 10, 10)), '.')) {
    if (entry.object.empty()) continue;
    const QString name = QString::fromUtf8(entry.object.data(), entry.object.size());
    QVERIFY2(window_->Detaljer()->findChild<QLabel*>(name), qPrintable(name));
  }
}

int main(int argc, char** argv) {
  app::Application app(argc, argv);
  forms::InstallFontSubstitutes();
  TestDetailsWindow test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_detailswindow.moc"
