// SPDX-License-Identifier: GPL-3.0-or-later
// The planning window, driven through the real main window by object names:
// how it opens and what it starts from, that it follows its form model
// (core::PlanForm, whose rules test_planform holds) action by action, the
// pictures as Qt draws them, and their export and copy.

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>
#include <string_view>

#include "core/detailsform.h"
#include "effect/effect.h"
#include "forms/SvgPicture.h"
#include "forms/Udetaljer.h"
#include "forms/Umain.h"
#include "forms/Uplanlaeg.h"
#include "forms/WidgetView.h"
#include "platform/exceptions.h"
#include "tests/support/full_disk.h"
#include "tests/support/replay_plan.h"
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
  void replayFollowsTheFormModel();
  void replayCatchesABrokenAdapter_data();
  void replayCatchesABrokenAdapter();
  void picturesAreDrawnForTheirPlace();
  void exportsWriteFilesThatOpen();
  void copyPutsImageAndSvg();
  void darkPaletteDrawsDark();
  void theOfferShowsTheSensitivityTab();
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
  QString ReplayDifference(TPlanlaeg* plan);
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

  // A new computation starts it again (PlanForm keeps what the user typed
  // for the same one).
  TypeInto("DEdit", QStringLiteral("0,5"));
  window_->Planlaeg()->hide();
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

namespace {

// A control's designed state, from the window's form: what the view shows
// where the form model has not set a property.
QMap<QString, QJsonObject> DesignedFromForm() {
  QFile file(QStringLiteral(VIMRA_FORMS "/Uplanlaeg.ui"));
  if (!file.open(QIODevice::ReadOnly)) qFatal("no forms/Uplanlaeg.ui");
  QMap<QString, QJsonObject> designed;
  QXmlStreamReader xml(&file);
  QStringList names;  // the widgets open at this point
  QString property;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
      names << xml.attributes().value(QLatin1String("name")).toString();
      const auto kind = xml.attributes().value(QLatin1String("class"));
      // The controls; the window, its pages and its boxes only hold them.
      if (kind == QLatin1String("QWidget") || kind == QLatin1String("QGroupBox")) continue;
      QJsonObject& state = designed[names.last()];
      state = {{"visible", true}, {"enabled", true}, {"accessibleName", QString()}};
      if (kind == QLatin1String("QLabel") || kind == QLatin1String("QPushButton")) {
        state["caption"] = QString();
      } else if (kind == QLatin1String("QLineEdit")) {
        state["text"] = QString();
      }
    } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
      names.removeLast();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
      property = xml.attributes().value(QLatin1String("name")).toString();
    } else if (xml.isStartElement() && designed.contains(names.value(names.size() - 1)) &&
               !property.isEmpty()) {
      QJsonObject& state = designed[names.last()];
      const QString value = xml.readElementText();
      if (property == QLatin1String("text")) {
        state[state.contains("text") ? "text" : "caption"] = value;
      } else if (property == QLatin1String("accessibleName")) {
        state["accessibleName"] = value;
      } else if (property == QLatin1String("visible") || property == QLatin1String("enabled")) {
        state[property] = value == QLatin1String("true");
      }
      property.clear();
    }
  }
  return designed;
}

// A control's state as the replay names it. A label's caption is its text.
QJsonObject Seen(const QWidget* w) {
  QJsonObject state{{"visible", !w->isHidden()}, {"enabled", w->isEnabled()}};
  if (auto* picture = qobject_cast<const forms::SvgPicture*>(w)) {
    QJsonObject shown{{"title", picture->accessibleName()}, {"drawn", picture->HasPicture()}};
    if (!picture->HasPicture()) shown["description"] = picture->Description();
    state["picture"] = shown;
    return state;
  }
  state["accessibleName"] = w->accessibleName();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) state["text"] = edit->text();
  if (auto* label = qobject_cast<const QLabel*>(w)) state["caption"] = label->text();
  if (auto* button = qobject_cast<const QPushButton*>(w)) state["caption"] = button->text();
  if (auto* list = qobject_cast<const QComboBox*>(w)) {
    QJsonArray items;
    for (int i = 0; i < list->count(); ++i) items.append(list->itemText(i));
    state["items"] = items;
    state["current"] = list->currentIndex();
  }
  if (auto* tabs = qobject_cast<const QTabWidget*>(w)) state["current"] = tabs->currentIndex();
  return state;
}

}  // namespace

// The same user actions on the real window and on the form model with a
// view that only remembers: after each, every control of the form is as the
// model's view holds it, or as the form designs it where the model has not
// set it. Replayed on the main window's own planning window, or on `plan`
// started as the main window starts its own. The first difference, or an
// empty string.
QString TestPlanWindow::ReplayDifference(TPlanlaeg* plan) {
  if (plan) {
    plan->StartFrom(window_->Details(),
                    core::PlanningEffect(window_->Details(), effect::Reported::D));
    plan->show();
  } else {
    OpenWithKey();
    if (QTest::currentTestFailed()) return QStringLiteral("not opened");
    plan = window_->Planlaeg();
  }
  const QJsonArray steps =
      QJsonDocument::fromJson(QByteArray::fromStdString(testsupport::PlanReplayJson(29, 150)))
          .array();
  if (steps.size() < 150) return QStringLiteral("a short trace");
  const QMap<QString, QJsonObject> designed = DesignedFromForm();
  if (!designed.contains(QStringLiteral("ShowSensitivityButton"))) {
    return QStringLiteral("the designed controls lack ShowSensitivityButton");
  }
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const QJsonObject step = steps[i].toObject();
    const QJsonObject action = step["action"].toObject();
    const QString kind = action["kind"].toString();
    const QByteArray control = action["control"].toString().toUtf8();
    const int value = action["value"].toInt();
    const QString where = QStringLiteral("step %1: %2 %3 %4 '%5'")
                              .arg(i)
                              .arg(kind, QString::fromUtf8(control))
                              .arg(value)
                              .arg(action["text"].toString());
    if (kind == QLatin1String("type")) {
      testsupport::Child<QLineEdit>(plan, control.constData())->setText(action["text"].toString());
    } else if (kind == QLatin1String("select")) {
      testsupport::Child<QComboBox>(plan, control.constData())->setCurrentIndex(value);
    } else if (kind == QLatin1String("tab")) {
      testsupport::Child<QTabWidget>(plan, control.constData())->setCurrentIndex(value);
    } else {
      testsupport::Child<QPushButton>(plan, control.constData())->click();
    }
    const QJsonObject controls = step["controls"].toObject();
    for (auto it = designed.cbegin(); it != designed.cend(); ++it) {
      const QWidget* widget = testsupport::Child<QWidget>(plan, qPrintable(it.key()));
      const QJsonObject seen = Seen(widget);
      QJsonObject told = controls[it.key()].toObject();
      // What the form sets as a label's text is its caption on the desktop.
      if (told.contains("text") && qobject_cast<const QLabel*>(widget)) {
        told["caption"] = told.value("text");
      }
      for (auto property = seen.begin(); property != seen.end(); ++property) {
        const QString key = property.key();
        const QJsonValue expected = told.contains(key) ? told[key] : it.value().value(key);
        if (expected.isUndefined()) continue;  // set by Qt, as a picture's title
        if (property.value() != expected) {
          return where + QStringLiteral(": ") + it.key() + QLatin1Char('.') + key +
                 QStringLiteral(" is ") +
                 QString::fromUtf8(QJsonDocument(QJsonObject{{key, property.value()}}).toJson());
        }
      }
    }
  }
  return {};
}

void TestPlanWindow::replayFollowsTheFormModel() {
  const QString difference = ReplayDifference(nullptr);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

namespace {

// An adapter that drops one call: the offer of the sensitivity is never
// shown or hidden.
class DroppingView final : public forms::WidgetView {
 public:
  using WidgetView::WidgetView;
  void SetVisible(std::string_view control, bool visible) override {
    if (control != "ShowSensitivityButton") WidgetView::SetVisible(control, visible);
  }
};

}  // namespace

// The replay is no stronger than its comparison: a planning window whose
// adapter is faulty, and only that, must part from the trace, where the same
// window with the plain adapter follows it.
void TestPlanWindow::replayCatchesABrokenAdapter_data() {
  QTest::addColumn<bool>("broken");
  QTest::newRow("plain") << false;
  QTest::newRow("broken") << true;
}

void TestPlanWindow::replayCatchesABrokenAdapter() {
  QFETCH(const bool, broken);
  forms::ViewMaker maker;
  if (broken) maker = [](QWidget& w) { return std::make_unique<DroppingView>(w); };
  TPlanlaeg plan(nullptr, maker);
  const QString difference = ReplayDifference(&plan);
  QVERIFY2(difference.isEmpty() != broken, qPrintable(difference));
  if (broken) {
    QVERIFY2(difference.contains(QStringLiteral("ShowSensitivityButton.visible")),
             qPrintable(difference));
  }
}

// The pictures as Qt draws them: for their place, with their words for a
// screen reader; an empty one leaves nothing to save.
void TestPlanWindow::picturesAreDrawnForTheirPlace() {
  OpenWithKey();
  TypeInto("DEdit", QStringLiteral("0,5"));
  TypeInto("NAEdit", QStringLiteral("20"));
  auto* power = Plan<forms::SvgPicture>("PowerCurvePicture");
  QVERIFY(power->HasPicture());
  QVERIFY(power->Svg().contains(">Samlet antal observationer</text>"));
  QVERIFY(power->accessibleDescription().contains(QStringLiteral("128 i alt (64 + 64)")));
  QVERIFY(QSvgRenderer(power->Svg()).isValid());

  Plan<QTabWidget>("PictureTabs")->setCurrentIndex(1);
  auto* sensitivity = Plan<forms::SvgPicture>("SensitivityPicture");
  QCOMPARE(window_->Planlaeg()->ShownPicture(), sensitivity);
  // Drawn on screen: not all one colour.
  const QImage shown = sensitivity->grab().toImage();
  // Every pixel rather than two: where the thin curve and marks fall
  // follows the window's height.
  bool coloured = false;
  for (int y = 0; y < shown.height() && !coloured; ++y) {
    for (int x = 0; x < shown.width() && !coloured; ++x) {
      coloured = shown.pixelColor(x, y) != shown.pixelColor(2, 2);
    }
  }
  QVERIFY(coloured);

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
  forms::SvgPicture::SetResolutionAsker([](QWidget*, plot::Size) { return 300; });
  QVERIFY(window_->Planlaeg()->SavePicture(png));
  QVERIFY(window_->Planlaeg()->SavePicture(svg));
  const QImage image(png);
  QVERIFY(!image.isNull());
  // 640 × 400 units at 96 to the inch, at 300 dpi.
  QCOMPARE(image.size(), QSize(2000, 1250));
  QSvgRenderer renderer(svg);
  QVERIFY(renderer.isValid());
  QCOMPARE(renderer.viewBox(), QRect(0, 0, 640, 400));

  bool raised = false;
  try {
    window_->Planlaeg()->SavePicture(dir.filePath(QStringLiteral("no/such/dir.png")));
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
      window_->Planlaeg()->SavePicture(file);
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

// The offer of the sensitivity curve, a button of the power curve's tab,
// shows the other tab.
void TestPlanWindow::theOfferShowsTheSensitivityTab() {
  OpenWithKey();
  TypeInto("NAEdit", QStringLiteral("20"));
  auto* offer = Plan<QPushButton>("ShowSensitivityButton");
  QVERIFY(offer->isVisibleTo(window_->Planlaeg()));
  QTest::mouseClick(offer, Qt::LeftButton);
  QCOMPARE(Plan<QTabWidget>("PictureTabs")->currentIndex(), 1);
  QVERIFY(Plan<QPushButton>("CopyPictureButton")->isEnabled());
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
  QCOMPARE(QImage(png).size(), QSize(2000, 1250));
}

QTEST_MAIN(TestPlanWindow)
#include "test_planwindow.moc"
