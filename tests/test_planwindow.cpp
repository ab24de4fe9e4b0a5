// SPDX-License-Identifier: GPL-3.0-or-later
// The planning window, driven through the real main window by object names:
// how it opens and what it starts from, the three answers as the user types,
// the pictures, and their export and copy.

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QtTest>

#include "forms/SvgPicture.h"
#include "forms/Udetaljer.h"
#include "forms/Umain.h"
#include "forms/Uplanlaeg.h"
#include "platform/exceptions.h"
#include "tests/support/full_disk.h"
#include "tests/support/window_test.h"
#include "tests/support/windows.h"

class TestPlanWindow : public testsupport::WindowTest {
  Q_OBJECT

 public:
  TestPlanWindow() : WindowTest(QLocale(QLocale::Danish), true) {}

 private slots:
  void keyOpensWithTheDefaults();
  void keyIsNoPlatformsStandardKey();
  void startsFromTheLastComputation();
  void detailsButtonOpens();
  void answersFollowTyping();
  void designShowsItsFields();
  void wrongInputIsNamed();
  void picturesHaveTheirAxisTitles();
  void exportsWriteFilesThatOpen();
  void copyPutsImageAndSvg();
  void darkPaletteDrawsDark();
  void noEffectOffersTheSensitivityCurve();
  void detailsShowTheOverlap();

 private:
  template <class T = QWidget>
  T* Get(const char* name) const {
    return testsupport::Child<T>(window_, name);
  }
  template <class T = QLabel>
  T* Plan(const char* name) const {
    return testsupport::Child<T>(window_->Planlaeg(), name);
  }
  QString Shown(const char* name) const { return Plan(name)->text(); }
  void OpenWithKey();
  void TypeInto(const char* name, const QString& text);
  void ComputeWorkedExample();
};

// In the main window, as the user comes back to it.
void TestPlanWindow::OpenWithKey() {
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  auto* edit = Get<QLineEdit>("Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
  QVERIFY(window_->Planlaeg());
  QVERIFY(QTest::qWaitForWindowExposed(window_->Planlaeg()));
}

// As the user types: select all, then the keys.
void TestPlanWindow::TypeInto(const char* name, const QString& text) {
  auto* edit = Plan<QLineEdit>(name);
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// Means 10.5 and 8.25, sd 2 and 2, 20 and 20: d 1.125.
void TestPlanWindow::ComputeWorkedExample() {
  auto* same = Get<QAbstractButton>("CheckBox1");
  if (same->isChecked()) same->click();
  const char* const inputs[][2] = {{"Edit1", "10,5"}, {"Edit2", "8,25"}, {"Edit3", "2"},
                                   {"Edit4", "2"},    {"Edit5", "20"},   {"Edit6", "20"}};
  for (const auto& input : inputs) Get<QLineEdit>(input[0])->setText(QString::fromUtf8(input[1]));
  Get<QAbstractButton>("Button3")->click();
  QCOMPARE(Get<QLineEdit>("Edit8")->text().trimmed(), QStringLiteral("1.125"));
}

void TestPlanWindow::keyOpensWithTheDefaults() {
  OpenWithKey();
  TPlanlaeg* plan = window_->Planlaeg();
  QCOMPARE(plan->objectName(), QStringLiteral("Planlaeg"));
  QCOMPARE(plan->windowTitle(), QStringLiteral("Planlægning"));
  QCOMPARE(Plan<QComboBox>("DesignCombo")->currentText(), QStringLiteral("To uafhængige grupper"));
  QCOMPARE(Plan<QLineEdit>("AlphaEdit")->text(), QStringLiteral("0,05"));
  QCOMPARE(Plan<QLineEdit>("PowerEdit")->text(), QStringLiteral("0,80"));
  QCOMPARE(Plan<QLineEdit>("RatioEdit")->text(), QStringLiteral("1"));
  QCOMPARE(Plan<QComboBox>("TailsCombo")->currentText(), QStringLiteral("Tosidet"));
  QCOMPARE(Plan<QLineEdit>("DEdit")->text(), QString());
  QCOMPARE(Shown("APrioriNote"), QStringLiteral("Angiv d."));
  // The keys are named where the user looks for them.
  QVERIFY(Get<QLineEdit>("Edit8")->toolTip().contains(QStringLiteral("Ctrl+Shift+P")));
  QVERIFY(Get<QLineEdit>("Edit8")->toolTip().contains(QStringLiteral("Ctrl+Shift+M")));

  // Ctrl+Shift+M asks for the meta-analysis window (app::Windows shows it).
  int metaShown = 0;
  window_->SetMetaAction([&metaShown] { ++metaShown; });
  window_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(window_));
  QTest::keyClick(Get<QLineEdit>("Edit1"), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(metaShown, 1);
}

// Ctrl+Shift+P and Ctrl+Shift+M are none of the keys Qt gives a standard
// meaning on this platform.
void TestPlanWindow::keyIsNoPlatformsStandardKey() {
  for (const QKeySequence& key : {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)}) {
    for (int standard = QKeySequence::UnknownKey + 1; standard <= QKeySequence::Cancel;
         ++standard) {
      const auto bindings =
          QKeySequence::keyBindings(static_cast<QKeySequence::StandardKey>(standard));
      QVERIFY2(!bindings.contains(key), qPrintable(key.toString() + QString::number(standard)));
    }
  }
}

void TestPlanWindow::startsFromTheLastComputation() {
  ComputeWorkedExample();
  OpenWithKey();
  QCOMPARE(Plan<QLineEdit>("DEdit")->text(), QStringLiteral("1,125"));
  QCOMPARE(Plan<QLineEdit>("NAEdit")->text(), QStringLiteral("20"));
  QCOMPARE(Plan<QLineEdit>("NBEdit")->text(), QStringLiteral("20"));
  // R pwr: pwr.t2n.test(20, 20, d = 1.125)$power = 0.9340.
  QCOMPARE(Shown("ValuePower"), QStringLiteral("0,9340"));

  // What the user types stays while the computation is the same ...
  TypeInto("DEdit", QStringLiteral("0,5"));
  window_->Planlaeg()->hide();
  OpenWithKey();
  QCOMPARE(Plan<QLineEdit>("DEdit")->text(), QStringLiteral("0,5"));
  // ... and a new computation starts it again.
  Get<QLineEdit>("Edit1")->setText(QStringLiteral("11,5"));
  Get<QAbstractButton>("Button3")->click();
  OpenWithKey();
  QCOMPARE(Plan<QLineEdit>("DEdit")->text(), QStringLiteral("1,625"));
}

void TestPlanWindow::detailsButtonOpens() {
  ComputeWorkedExample();
  auto* edit = Get<QLineEdit>("Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window_->Detaljer());
  auto* button = testsupport::Child<QPushButton>(window_->Detaljer(), "PlanlaegButton");
  QCOMPARE(button->text(), QStringLiteral("&Planlæg…"));
  QTest::mouseClick(button, Qt::LeftButton);
  QVERIFY(window_->Planlaeg());
  QVERIFY(QTest::qWaitForWindowExposed(window_->Planlaeg()));
  QCOMPARE(Plan<QLineEdit>("DEdit")->text(), QStringLiteral("1,125"));
}

// The figures of R's pwr (see test_plan.cpp), in the Danish separator.
void TestPlanWindow::answersFollowTyping() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("64"));
  QCOMPARE(Shown("ValueNB"), QStringLiteral("64"));
  QCOMPARE(Shown("ValueTotal"), QStringLiteral("128"));
  QCOMPARE(Shown("ValuePowerReached"), QStringLiteral("0,8015"));
  QCOMPARE(Shown("ValueDMin"), QStringLiteral("–"));
  QVERIFY(!Plan("SensitivityNote")->isHidden());

  TypeInto("NAEdit", QStringLiteral("20"));
  TypeInto("NBEdit", QStringLiteral("20"));
  QCOMPARE(Shown("ValueDMin"), QStringLiteral("0,9091"));
  QVERIFY(Plan("SensitivityNote")->isHidden());
  QCOMPARE(Shown("ValuePower"), QStringLiteral("0,3379"));

  TypeInto("AlphaEdit", QStringLiteral("0,01"));
  Plan<QComboBox>("TailsCombo")->setCurrentIndex(1);
  QCOMPARE(Shown("ValuePower"), QStringLiteral("0,2115"));

  TypeInto("AlphaEdit", QStringLiteral("0,05"));
  Plan<QComboBox>("TailsCombo")->setCurrentIndex(0);
  TypeInto("RatioEdit", QStringLiteral("2"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("48"));
  QCOMPARE(Shown("ValueNB"), QStringLiteral("96"));

  TypeInto("DEdit", QStringLiteral("0,01"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("117734"));
  TypeInto("RatioEdit", QStringLiteral("1"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("156979"));
}

void TestPlanWindow::designShowsItsFields() {
  OpenWithKey();
  auto* design = Plan<QComboBox>("DesignCombo");
  QVERIFY(!Plan<QLineEdit>("NBEdit")->isHidden());
  QVERIFY(!Plan<QLineEdit>("RatioEdit")->isHidden());
  QVERIFY(Plan<QLineEdit>("REdit")->isHidden());

  design->setCurrentIndex(3);  // paired, d and r
  QVERIFY(Plan<QLineEdit>("NBEdit")->isHidden());
  QVERIFY(Plan<QLineEdit>("RatioEdit")->isHidden());
  QVERIFY(!Plan<QLineEdit>("REdit")->isHidden());
  QCOMPARE(Plan<QLineEdit>("REdit")->text(), QStringLiteral("0,5"));
  TypeInto("DEdit", QStringLiteral("0,5"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("34"));
  TypeInto("REdit", QStringLiteral("0,7"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("21"));

  design->setCurrentIndex(2);  // paired, d_z
  QVERIFY(Plan<QLineEdit>("REdit")->isHidden());
  QCOMPARE(Shown("DLabel"), QStringLiteral("&Effektstørrelse d_z"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("34"));
}

void TestPlanWindow::wrongInputIsNamed() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  QVERIFY(Plan("ProblemsLabel")->isHidden());
  TypeInto("AlphaEdit", QStringLiteral("0,6"));
  QVERIFY(!Plan("ProblemsLabel")->isHidden());
  QCOMPARE(Shown("ProblemsLabel"), QStringLiteral("α: skal ligge over 0 og højst 0,5"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("–"));
  QVERIFY(!Plan<QPushButton>("SavePngButton")->isEnabled());
  TypeInto("AlphaEdit", QStringLiteral("0,05"));
  TypeInto("NAEdit", QStringLiteral("1"));
  QCOMPARE(Shown("ProblemsLabel"),
           QStringLiteral("Antal i gruppe A: '1' er ikke et helt tal fra 2 til 2147483647"));
  QCOMPARE(Shown("ValueNA"), QStringLiteral("64"));
}

void TestPlanWindow::picturesHaveTheirAxisTitles() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  TypeInto("NAEdit", QStringLiteral("20"));
  auto* power = Plan<forms::SvgPicture>("PowerCurvePicture");
  QVERIFY(power->HasPicture());
  QVERIFY(power->Svg().contains(">Samlet antal observationer</text>"));
  QVERIFY(power->Svg().contains(">Styrke</text>"));
  QVERIFY(power->Svg().contains(">0,2</text>"));
  QVERIFY(power->accessibleDescription().contains(QStringLiteral("128 i alt (64 + 64)")));
  QVERIFY(QSvgRenderer(power->Svg()).isValid());

  Plan<QTabWidget>("PictureTabs")->setCurrentIndex(1);
  auto* sensitivity = Plan<forms::SvgPicture>("SensitivityPicture");
  QCOMPARE(window_->Planlaeg()->ShownPicture(), sensitivity);
  QVERIFY(sensitivity->Svg().contains(">Effektstørrelse d</text>"));
  QVERIFY(sensitivity->accessibleDescription().contains(QStringLiteral("d = 0,9091")));
  // Drawn on screen: not all one colour.
  const QImage shown = sensitivity->grab().toImage();
  QVERIFY(shown.pixelColor(shown.width() / 2, shown.height() / 2) != shown.pixelColor(2, 2) ||
          shown.pixelColor(shown.width() / 3, shown.height() / 3) != shown.pixelColor(2, 2));

  // No sizes: no sensitivity curve, and a word why.
  TypeInto("NAEdit", QString());
  QVERIFY(!sensitivity->HasPicture());
  QVERIFY(!Plan<QPushButton>("CopyPictureButton")->isEnabled());
}

void TestPlanWindow::exportsWriteFilesThatOpen() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  QTemporaryDir dir;
  QVERIFY(dir.isValid());
  const QString png = dir.filePath(QStringLiteral("styrke.png"));
  const QString svg = dir.filePath(QStringLiteral("styrke.svg"));
  window_->Planlaeg()->SavePicture(png, true);
  window_->Planlaeg()->SavePicture(svg, false);
  const QImage image(png);
  QVERIFY(!image.isNull());
  QCOMPARE(image.size(), QSize(1280, 800));
  QSvgRenderer renderer(svg);
  QVERIFY(renderer.isValid());
  QCOMPARE(renderer.viewBox(), QRect(0, 0, 640, 400));

  bool raised = false;
  try {
    window_->Planlaeg()->SavePicture(dir.filePath(QStringLiteral("no/such/dir.png")), true);
  } catch (const rtl::EFCreateError& error) {
    raised = QString::fromUtf8(error.what()).contains(QStringLiteral("no/such/dir.png"));
  }
  QVERIFY(raised);

  // A full disk: an error naming the file, and the earlier file whole.
  testsupport::FullDisk disk;
  if (!disk.SkipReason().empty()) QSKIP(disk.SkipReason().c_str());
  for (const char* name : {"styrke.png", "styrke.svg"}) {
    QVERIFY(testsupport::FullDisk::Put(disk.File(name), "tidligere"));
  }
  QVERIFY(disk.Fill());
  for (const char* name : {"styrke.png", "styrke.svg"}) {
    const QString file = QString::fromStdString(disk.File(name));
    QString message;
    try {
      window_->Planlaeg()->SavePicture(file, file.endsWith(QLatin1String(".png")));
    } catch (const rtl::Exception& error) {
      message = QString::fromStdString(error.Message());
    }
    QCOMPARE(message, "Kan ikke skrive filen " + file + ": disken er fuld");
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("tidligere"));
  }
}

void TestPlanWindow::copyPutsImageAndSvg() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(Plan<QPushButton>("CopyPictureButton"), Qt::LeftButton);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QVERIFY(data);
  QVERIFY(data->hasImage());
  QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains(">Samlet antal observationer<"));
}

void TestPlanWindow::darkPaletteDrawsDark() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  auto* power = Plan<forms::SvgPicture>("PowerCurvePicture");
  QVERIFY(power->Svg().contains(QByteArray("fill=\"") + plot::LightPalette().background.c_str()));
  QPalette dark = window_->Planlaeg()->palette();
  dark.setColor(QPalette::Window, QColor(30, 30, 30));
  dark.setColor(QPalette::WindowText, Qt::white);
  window_->Planlaeg()->setPalette(dark);
  QVERIFY(power->Svg().contains(QByteArray("fill=\"") + plot::DarkPalette().background.c_str()));
  // Saved and copied for a paper: white, unless the user chose the screen's
  // colours.
  const QByteArray light = QByteArray("fill=\"") + plot::LightPalette().background.c_str();
  QVERIFY(power->SavedSvg().contains(light));
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(Plan<QPushButton>("CopyPictureButton"), Qt::LeftButton);
  QVERIFY(QGuiApplication::clipboard()
              ->mimeData()
              ->data(QStringLiteral("image/svg+xml"))
              .contains(light));
  forms::SvgPicture::SetSavesInScreenColours(true);
  const QByteArray screen = power->SavedSvg();
  forms::SvgPicture::SetSavesInScreenColours(false);
  QVERIFY(screen.contains(QByteArray("fill=\"") + plot::DarkPalette().background.c_str()));
}

// Without d the power curve's tab says why and leads to the sensitivity
// curve.
void TestPlanWindow::noEffectOffersTheSensitivityCurve() {
  OpenWithKey();
  TypeInto("DEdit", QString());
  TypeInto("NAEdit", QStringLiteral("20"));
  auto* power = Plan<forms::SvgPicture>("PowerCurvePicture");
  QVERIFY(!power->HasPicture());
  QVERIFY(power->Description().startsWith(QStringLiteral("Angiv d for at se styrkekurven.")));
  auto* offer = Plan<QPushButton>("ShowSensitivityButton");
  QVERIFY(offer->isVisibleTo(window_->Planlaeg()));
  QTest::mouseClick(offer, Qt::LeftButton);
  QCOMPARE(Plan<QTabWidget>("PictureTabs")->currentIndex(), 1);
  QVERIFY(Plan<forms::SvgPicture>("SensitivityPicture")->HasPicture());
  TypeInto("DEdit", QStringLiteral("0,5"));
  QVERIFY(!offer->isVisibleTo(window_->Planlaeg()));
  QVERIFY(power->HasPicture());
}

// The details window's overlap of the two groups at the observed d (1.125);
// R: pnorm(1.125), 2 * pnorm(-1.125 / 2), pnorm(1.125 / sqrt(2)).
void TestPlanWindow::detailsShowTheOverlap() {
  ComputeWorkedExample();
  auto* edit = Get<QLineEdit>("Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(window_->Detaljer());
  auto* picture = testsupport::Child<forms::SvgPicture>(window_->Detaljer(), "OverlapPicture");
  QVERIFY(picture->HasPicture());
  QVERIFY(picture->Svg().contains(">Overlap ved d = 1,12</text>"));
  QVERIFY(picture->Svg().contains(">Gruppe A</text>"));
  QVERIFY(QSvgRenderer(picture->Svg()).isValid());
  const QString words = testsupport::Child<QLabel>(window_->Detaljer(), "OverlapText")->text();
  QVERIFY2(words.contains(QStringLiteral("Cohens U3: 87,0 %")), qPrintable(words));
  QVERIFY(words.contains(QStringLiteral("57,4 % af deres areal")));
  QVERIFY(words.contains(QStringLiteral("gruppe B: 78,7 %")));
  QVERIFY(picture->accessibleDescription().contains(QStringLiteral("87,0 %")));

  // Drawn for its place, its text at its size at 100 %; saved and copied at
  // the saved size, on white.
  // (A smaller place is refused: the picture keeps its smallest size.)
  picture->resize(360, 250);
  picture->grab();
  QCOMPARE(picture->size(), QSize(360, 280));
  QVERIFY(picture->Svg().contains("viewBox=\"0 0 360 280\""));
  const QRegularExpression size(QStringLiteral("font-size=\"([0-9.]+)\""));
  for (const auto& match : size.globalMatch(QString::fromUtf8(picture->Svg()))) {
    QVERIFY(match.captured(1).toDouble() >= plot::kSmallestText);
  }
  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(testsupport::Child<QPushButton>(window_->Detaljer(), "OverlapCopyButton"),
                    Qt::LeftButton);
  const QByteArray copied =
      QGuiApplication::clipboard()->mimeData()->data(QStringLiteral("image/svg+xml"));
  QVERIFY(copied.contains("viewBox=\"0 0 640 400\""));
  QVERIFY(copied.contains(QByteArray("fill=\"") + plot::LightPalette().background.c_str()));
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("overlap.png"));
  picture->SavePng(png);
  QCOMPARE(QImage(png).size(), QSize(1280, 800));
}

QTEST_MAIN(TestPlanWindow)
#include "test_planwindow.moc"
