// SPDX-License-Identifier: GPL-3.0-or-later
// The details window, driven through the real main window by object names:
// the ways to open it and where it goes, that it follows the computations
// while open, one check that its adapter applies the form model's calls
// under the user's separator, and the replay of the form model
// (tests/support/replay_details.h), whose rules tests/test_detailsform.cpp
// tests once.

#include <QAbstractButton>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtTest>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Application.h"
#include "core/controls.h"
#include "effect/effect.h"
#include "effect/text.h"
#include "forms/Design.h"
#include "forms/SvgPicture.h"
#include "forms/Udetaljer.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/WidgetView.h"
#include "tests/support/message_boxes.h"
#include "tests/support/replay_details.h"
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

class TestDetailsWindow : public testsupport::MainWindowTest {
  Q_OBJECT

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

  void nothingAfterClearing();
  void adapterAppliesTheFormInTheUsersSeparator();
  void everyEntryHasItsLabel();
  void replayFollowsTheFormModel();
  void replayCatchesABrokenAdapter_data();
  void replayCatchesABrokenAdapter();

 private:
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
  void SetUp(const QJsonObject& action);
  QString ReplayDifference(TDetaljer* details);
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

// The adapter applies the form's calls under the user's separator: every
// number the window shows has the comma (the APA line keeps its point, as
// APA writes it), and "&Kopiér" puts the form's text on the clipboard.
// d = 1.125 with 20 + 20: the interval of d 0.449537 to 1.787728, exact power
// 0.934009 (mpmath 1.3, see tests/test_effect.cpp).
void TestDetailsWindow::adapterAppliesTheFormInTheUsersSeparator() {
  QLocale::setDefault(QLocale(QLocale::Danish));
  Click("CheckBox1");
  Type({"Edit1=11,125", "Edit2=10", "Edit3=1", "Edit4=1", "Edit5=20", "Edit6=20"});
  Click("Button3");
  OpenWithCtrlD();
  QCOMPARE(Shown("ValueD"), QStringLiteral("1,125"));
  QCOMPARE(Shown("ValueIntervalD"), QStringLiteral("0,450 til 1,788"));
  const QRegularExpression point(QStringLiteral("\\d\\.\\d"));
  for (const QLabel* label : window_->Detaljer()->findChildren<QLabel*>()) {
    if (label->objectName() == QStringLiteral("ReportApa")) continue;
    QVERIFY2(!point.match(label->text()).hasMatch(),
             qPrintable(label->objectName() + ": " + label->text()));
  }
  QVERIFY(Shown("OverlapText").contains(QLatin1Char(',')));
  QVERIFY(Detail<forms::SvgPicture>("OverlapPicture")->HasPicture());

  QGuiApplication::clipboard()->clear();
  QTest::mouseClick(Detail<QPushButton>("KopierButton"), Qt::LeftButton);
  const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
  QCOMPARE(lines.size(), 3);
  QVERIFY(lines[0].startsWith(QStringLiteral("d\tg\td_nedre\td_øvre\t")));
  const QStringList cells = lines[1].split(QLatin1Char('\t'));
  QCOMPARE(cells[0], QStringLiteral("1,125"));
  QVERIFY2(cells[2].startsWith(QStringLiteral("0,449536")), qPrintable(cells[2]));
  QVERIFY2(cells[7].startsWith(QStringLiteral("0,934009")), qPrintable(cells[7]));
  // Beside the text, the same as an HTML table, for a word processor: the
  // header row and the value row.
  const QString html = QGuiApplication::clipboard()->mimeData()->html();
  QCOMPARE(html.count(QStringLiteral("<tr>")), 2);
  QVERIFY(html.contains(QStringLiteral(">d</th>")));
  QVERIFY(html.contains(QStringLiteral(">1,125</td>")));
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

namespace {

// A control as the form designed it: the properties forms/Udetaljer.ui
// gives it, each as the replay names it (unset ones as a widget has them).
struct Designed {
  QString kind;  // the widget's class
  QJsonObject state;
};

QMap<QString, Designed> DesignedControls() {
  QFile file(QStringLiteral(VIMRA_DETAILS_UI));
  if (!file.open(QIODevice::ReadOnly)) qFatal("cannot read %s", VIMRA_DETAILS_UI);
  QMap<QString, Designed> controls;
  QXmlStreamReader xml(&file);
  QStringList elements;  // the open elements
  QStringList widgets;   // the open widgets' names
  QString property;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement()) {
      const QString element = xml.name().toString();
      const QString parent = elements.isEmpty() ? QString() : elements.last();
      elements << element;
      if (element == QLatin1String("widget")) {
        const QString name = xml.attributes().value(QLatin1String("name")).toString();
        const QString kind = xml.attributes().value(QLatin1String("class")).toString();
        widgets << name;
        if (widgets.size() == 1) continue;  // the window itself
        QJsonObject state{
            {"visible", true}, {"enabled", true}, {"toolTip", ""}, {"accessibleName", ""}};
        if (kind == QLatin1String("QLabel") || kind == QLatin1String("QPushButton") ||
            kind == QLatin1String("QRadioButton") || kind == QLatin1String("QGroupBox")) {
          state["caption"] = "";
        }
        if (kind == QLatin1String("QRadioButton")) state["checked"] = false;
        if (kind == QLatin1String("QLineEdit")) state["text"] = "";
        controls[name] = {kind, state};
      } else if (element == QLatin1String("property") && parent == QLatin1String("widget")) {
        property = xml.attributes().value(QLatin1String("name")).toString();
      } else if ((element == QLatin1String("string") || element == QLatin1String("bool")) &&
                 !property.isEmpty() && controls.contains(widgets.last())) {
        const QString text = xml.readElementText();
        elements.removeLast();
        QJsonObject& state = controls[widgets.last()].state;
        const bool edit = controls[widgets.last()].kind == QLatin1String("QLineEdit");
        const QString key =
            (property == QLatin1String("text") && !edit) || property == QLatin1String("title")
                ? QStringLiteral("caption")
                : property;
        if (state.contains(key)) {
          state[key] = element == QLatin1String("bool") ? QJsonValue(text == QLatin1String("true"))
                                                        : QJsonValue(text);
        }
      }
    } else if (xml.isEndElement()) {
      if (elements.last() == QLatin1String("widget")) widgets.removeLast();
      if (elements.last() == QLatin1String("property")) property.clear();
      elements.removeLast();
    }
  }
  if (xml.hasError()) qFatal("%s: %s", VIMRA_DETAILS_UI, qPrintable(xml.errorString()));
  return controls;
}

// A control's state as the designed state names it.
QJsonObject ActualState(const QWidget* w, const QJsonObject& designed) {
  QJsonObject state{{"visible", !w->isHidden()},
                    {"enabled", w->isEnabled()},
                    {"toolTip", w->toolTip()},
                    {"accessibleName", w->accessibleName()}};
  if (designed.contains(QLatin1String("caption"))) {
    if (auto* label = qobject_cast<const QLabel*>(w)) state["caption"] = label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(w)) state["caption"] = button->text();
    if (auto* box = qobject_cast<const QGroupBox*>(w)) state["caption"] = box->title();
  }
  if (auto* button = qobject_cast<const QRadioButton*>(w)) state["checked"] = button->isChecked();
  if (auto* edit = qobject_cast<const QLineEdit*>(w)) state["text"] = edit->text();
  if (auto* picture = qobject_cast<const forms::SvgPicture*>(w)) {
    // A picture's words are its tooltip too.
    state.remove(QStringLiteral("toolTip"));
    state["picture"] = picture->toolTip() == picture->Description()
                           ? picture->Description()
                           : QStringLiteral("(its tooltip is not its words)");
  }
  return state;
}

}  // namespace

// The main window set up as a compute action of the replay says.
void TestDetailsWindow::SetUp(const QJsonObject& action) {
  Get<QTabWidget>("PageControl1")->setCurrentIndex(action["tab"].toInt());
  const QJsonObject items = action["items"].toObject();
  for (auto item = items.begin(); item != items.end(); ++item) {
    auto* button = Get<QAbstractButton>(
        qPrintable(item.key() + QStringLiteral("Item") + QString::number(item.value().toInt())));
    if (!button->isChecked()) button->click();
  }
  const QJsonObject checked = action["checked"].toObject();
  for (auto box = checked.begin(); box != checked.end(); ++box) {
    auto* button = Get<QAbstractButton>(qPrintable(box.key()));
    if (button->isChecked() != box.value().toBool()) button->click();
  }
  const QJsonObject texts = action["texts"].toObject();
  for (auto text = texts.begin(); text != texts.end(); ++text) {
    Get<QLineEdit>(qPrintable(text.key()))->setText(text.value().toString());
  }
}

// The same user actions on the real window and on the form model with a
// view that only remembers: after each, every control of the form is as the
// model's view holds it, or as forms/Udetaljer.ui designed it where the model
// has not touched it; every box, copy and added study too. Replayed on the
// main window's own details window, or on `details` fed from the main window
// as the main window feeds its own. The first difference, or an empty string.
QString TestDetailsWindow::ReplayDifference(TDetaljer* details) {
  const QJsonArray steps =
      QJsonDocument::fromJson(QByteArray::fromStdString(testsupport::DetailsReplayJson(
                                  17, 150, core::DetailsForm::Overlap::Drawn)))
          .array();
  if (steps.size() < 150) return QStringLiteral("a short trace");
  const QMap<QString, Designed> designed = DesignedControls();
  if (!designed.contains(QStringLiteral("OverlapPicture")) ||
      !designed.contains(QStringLiteral("ValueD"))) {
    return QStringLiteral("the designed controls lack the picture or the figures");
  }
  const auto window = [&] { return details ? details : window_->Detaljer(); };
  QClipboard* clipboard = QGuiApplication::clipboard();
  for (qsizetype i = 0; i < steps.size(); ++i) {
    const QJsonObject step = steps[i].toObject();
    const QJsonObject action = step["action"].toObject();
    const QString kind = action["kind"].toString();
    const QString control = action["control"].toString();
    const QString where = QStringLiteral("step %1: %2 %3").arg(i).arg(kind, control);
    clipboard->clear();
    const std::size_t studies = Metaanalyse->Table().size();
    BoxAnswerer answerer;
    if (kind == QLatin1String("open")) {
      if (details) {
        details->ShowFigures(window_->Details());
        details->show();
      } else {
        OpenWithCtrlD();
        if (QTest::currentTestFailed()) return where + QStringLiteral(": not opened");
      }
    } else if (kind == QLatin1String("compute")) {
      SetUp(action);
      Click("Button3");
      if (details && details->isVisible()) details->ShowFigures(window_->Details());
    } else if (kind == QLatin1String("type")) {
      testsupport::Child<QLineEdit>(window(), qPrintable(control))
          ->setText(action["text"].toString());
    } else {
      testsupport::Child<QAbstractButton>(window(), qPrintable(control))->click();
    }
    if (kind != QLatin1String("compute")) {  // the main window's own boxes are not the form's
      QStringList boxes, expected;
      for (const testsupport::BoxSeen& box : answerer.All()) boxes << box.title + ": " + box.text;
      for (const QJsonValue& box : step["messages"].toArray()) {
        expected << box["caption"].toString() + ": " + box["text"].toString();
      }
      if (boxes != expected) return where + ": " + boxes.join('|');
    }
    if (clipboard->text() != step["copied"].toString()) return where + QStringLiteral(": copied");
    const bool added = !step["added"].isNull();
    if (Metaanalyse->Table().size() != studies + (added ? 1 : 0) ||
        (added && QString::fromStdString(Metaanalyse->Table().studies().back().label) !=
                      step["added"].toString())) {
      return where + QStringLiteral(": added");
    }
    const QJsonObject told = step["controls"].toObject();
    for (auto it = designed.cbegin(); it != designed.cend(); ++it) {
      const QJsonObject expected = told[it.key()].toObject();
      const QJsonObject actual =
          ActualState(testsupport::Child<QWidget>(window(), qPrintable(it.key())), it->state);
      for (auto property = actual.begin(); property != actual.end(); ++property) {
        const QJsonValue want = expected.contains(property.key()) ? expected[property.key()]
                                                                  : it->state.value(property.key());
        if (want.isUndefined()) continue;  // a picture the form has not drawn yet
        if (property.value() != want) {
          return where + ": " + it.key() + '.' + property.key() + " is " +
                 property.value().toVariant().toString();
        }
      }
    }
  }
  return {};
}

void TestDetailsWindow::replayFollowsTheFormModel() {
  const QString difference = ReplayDifference(nullptr);
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

namespace {

// An adapter that drops one call: the line that there is nothing yet is
// never hidden.
class DroppingView final : public forms::WidgetView {
 public:
  using WidgetView::WidgetView;
  void SetVisible(std::string_view control, bool visible) override {
    if (control != "NothingLabel") WidgetView::SetVisible(control, visible);
  }
};

}  // namespace

// The replay is no stronger than its comparison: a details window whose
// adapter is faulty, and only that, must part from the trace, where the same
// window with the plain adapter follows it.
void TestDetailsWindow::replayCatchesABrokenAdapter_data() {
  QTest::addColumn<bool>("broken");
  QTest::newRow("plain") << false;
  QTest::newRow("broken") << true;
}

void TestDetailsWindow::replayCatchesABrokenAdapter() {
  QFETCH(const bool, broken);
  forms::ViewMaker maker;
  if (broken) maker = [](QWidget& w) { return std::make_unique<DroppingView>(w); };
  TDetaljer details(nullptr, maker);
  details.SetPlanAction([this] { window_->ShowPlanlaeg(); });
  const QString difference = ReplayDifference(&details);
  QVERIFY2(difference.isEmpty() != broken, qPrintable(difference));
  if (broken) {
    QVERIFY2(difference.contains(QStringLiteral("NothingLabel.visible")), qPrintable(difference));
  }
}

int main(int argc, char** argv) {
  app::Application app(argc, argv);
  forms::InstallFontSubstitutes();
  TestDetailsWindow test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_detailswindow.moc"
