// SPDX-License-Identifier: GPL-3.0-or-later
// The routes a keyboard or screen-reader user takes through the windows, and
// how the windows present themselves to the desktop and to accessibility
// tools.

#include <QAccessible>
#include <QCheckBox>
#include <QGuiApplication>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

#include "app/Application.h"
#include "app/Desktop.h"
#include "forms/Uabout.h"
#include "forms/Uforklar.h"
#include "forms/Umain.h"
#include "forms/Uresultat.h"
#include "tests/support/windows.h"

class TestKeyboard : public testsupport::MainWindowTest {
  Q_OBJECT

 private slots:
  void altSCyclesTheDispersionKind();
  void altSOnlyWhereTheButtonStands();
  void button1KeepsItsDesign();
  void enterInAnInputComputes_data();
  void enterInAnInputComputes();
  void enterOrSpacePressesTheFocusedButton_data();
  void enterOrSpacePressesTheFocusedButton();
  void escapeClosesTheExplanationWindow();
  void windowsReportTheirRole();
  void panelHasAName();
  void everyWindowShowsTheProgramIcon();

 private:
  QString AccessibleName(const char* name) const {
    return QAccessible::queryAccessibleInterface(Get(name))->text(QAccessible::Name);
  }
};

// Alt+S is sent to the window while Edit1 has focus, so the shortcut has to work from anywhere in
// the window and must not move focus. The accessible names of Edit3 and Edit4 are checked first,
// to pin down the starting kind.
void TestKeyboard::altSCyclesTheDispersionKind() {
  Get("Edit1")->setFocus();
  QCOMPARE(AccessibleName("Edit3"), QStringLiteral("Standardafvigelse gruppe A"));
  QCOMPARE(AccessibleName("Edit4"), QStringLiteral("Standardafvigelse gruppe B"));
  struct Step {
    const char* caption;
    const char* kind;
  };
  // The table starts from the standard deviation state, so the first three presses give variance,
  // standard error and standard deviation, and the fourth proves the cycle wraps back to variance.
  // Captions are compared with their exact spacing.
  const Step steps[] = {{"Varians     v", "Varians"},
                        {"St.error   se", "Standard error"},
                        {"St.afvigelse sd", "Standardafvigelse"},
                        {"Varians     v", "Varians"}};
  for (const Step& step : steps) {
    QTest::keyClick(window_, Qt::Key_S, Qt::AltModifier);
    // QTRY_COMPARE polls, because the caption may change only after the event loop has handled the
    // press.
    QTRY_COMPARE(Get<QPushButton>("Button1")->text(), QString::fromLatin1(step.caption));
    QCOMPARE(AccessibleName("Edit3"), QString::fromLatin1(step.kind) + QStringLiteral(" gruppe A"));
    QCOMPARE(AccessibleName("Edit4"), QString::fromLatin1(step.kind) + QStringLiteral(" gruppe B"));
  }
  // The step into standard errors unchecked the same-size box, as a click
  // does; the typing goes on where it was.
  QVERIFY(!Get<QCheckBox>("CheckBox1")->isChecked());
  // With the last caption reading Varians, the record's DispersionMode is expected to be 1.
  QCOMPARE(window_->Record().DispersionMode, 1);
  QCOMPARE(QApplication::focusWidget(), Get("Edit1"));
}

void TestKeyboard::altSOnlyWhereTheButtonStands() {
  // Tab 1 does not hold Button1, so here Alt+S must leave both the mode and the caption as they
  // were.
  Get<QTabWidget>("PageControl1")->setCurrentIndex(1);
  Get("Edit11")->setFocus();
  QTest::keyClick(window_, Qt::Key_S, Qt::AltModifier);
  QTest::qWait(300);  // longer than the button's press
  QCOMPARE(window_->Record().DispersionMode, 0);
  // The caption has two spaces before sd, unlike the three-space entry in the cycle table above,
  // so this shows that no press took effect.
  QCOMPARE(Get<QPushButton>("Button1")->text(), QStringLiteral("St.afvigelse  sd"));
  // Another window's Alt+S is none of the main window's business.
  Forklar->show();
  Activate(Forklar);
  // The key goes to Forklar itself, not the main window, so any reaction would have to come from a
  // shortcut that reaches across windows.
  QTest::keyClick(Forklar, Qt::Key_S, Qt::AltModifier);
  QTest::qWait(300);
  QCOMPARE(window_->Record().DispersionMode, 0);
}

void TestKeyboard::button1KeepsItsDesign() {
  auto* button1 = Get<QPushButton>("Button1");
  QCOMPARE(button1->text(), QStringLiteral("St.afvigelse  sd"));
  // Button1 is left out of the Tab chain, so keyboard users reach it only through Alt+S, and its
  // tooltip must say so.
  QVERIFY(!(button1->focusPolicy() & Qt::TabFocus));
  QVERIFY2(button1->toolTip().contains(QStringLiteral("Alt+S")), qPrintable(button1->toolTip()));
  // Screen readers tell the tooltip as the button's description.
  QCOMPARE(QAccessible::queryAccessibleInterface(button1)->text(QAccessible::Description),
           button1->toolTip());
}

// Each row gives a tab, name and text pairs to fill in, and the field where Enter is pressed. Rows
// on the same tab share inputs, so Enter is tried in both the first and last field.
void TestKeyboard::enterInAnInputComputes_data() {
  QTest::addColumn<int>("tab");
  QTest::addColumn<QStringList>("inputs");  // name, text, name, text, ...
  QTest::addColumn<QString>("enterIn");
  const QStringList twoGroups = {"Edit1", "10", "Edit2", "8", "Edit3", "2", "Edit4", "2"};
  QTest::newRow("mean of group A") << 0 << twoGroups << "Edit1";
  QTest::newRow("dispersion of group B") << 0 << twoGroups << "Edit4";
  QTest::newRow("t value") << 1 << QStringList{"Edit11", "2.5", "Edit12", "30"} << "Edit11";
  QTest::newRow("degrees of freedom")
      << 1 << QStringList{"Edit11", "2.5", "Edit12", "30"} << "Edit12";
}

void TestKeyboard::enterInAnInputComputes() {
  QFETCH(int, tab);
  QFETCH(QStringList, inputs);
  QFETCH(QString, enterIn);
  Get<QTabWidget>("PageControl1")->setCurrentIndex(tab);
  // The i + 1 bound skips a trailing name that has no text, so an odd-length list cannot read past
  // the end.
  for (qsizetype i = 0; i + 1 < inputs.size(); i += 2) {
    Get<QLineEdit>(qPrintable(inputs[i]))->setText(inputs[i + 1]);
  }
  // What "&Beregn" shows for these inputs.
  Get<QPushButton>("Button3")->click();
  const QString d = Get<QLineEdit>("Edit8")->text();
  QVERIFY(!d.isEmpty());
  Get<QLineEdit>("Edit8")->clear();

  auto* edit = Get<QLineEdit>(qPrintable(enterIn));
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_Return);
  QTRY_COMPARE(Get<QLineEdit>("Edit8")->text(), d);
  // On tab 0 the means 10 and 8 differ by 2 and both dispersions are 2. The expected text is
  // 1.000, padded to ten characters.
  if (tab == 0) QCOMPARE(d, QStringLiteral("     1.000"));
  QCOMPARE(QApplication::focusWidget(), edit);
}

void TestKeyboard::enterOrSpacePressesTheFocusedButton_data() {
  // The key is stored as an int and cast back to Qt::Key where it is sent.
  QTest::addColumn<int>("key");
  QTest::newRow("Return") << int(Qt::Key_Return);
  QTest::newRow("Enter") << int(Qt::Key_Enter);
  QTest::newRow("Space") << int(Qt::Key_Space);
}

void TestKeyboard::enterOrSpacePressesTheFocusedButton() {
  QFETCH(int, key);
  auto* forklar = Get<QPushButton>("Button2");
  // Focus is given with TabFocusReason, as if the user had tabbed to the button, before the key
  // press.
  forklar->setFocus(Qt::TabFocusReason);
  QTest::keyClick(forklar, Qt::Key(key));
  QTRY_VERIFY(Forklar->isVisible());

  // Forklar became visible and may hold activation, so the main window is activated again before
  // the typing and the second press.
  Activate(window_);
  Get<QLineEdit>("Edit1")->setText(QStringLiteral("10"));
  Get<QLineEdit>("Edit2")->setText(QStringLiteral("8"));
  Get<QLineEdit>("Edit3")->setText(QStringLiteral("2"));
  Get<QLineEdit>("Edit4")->setText(QStringLiteral("2"));
  auto* beregn = Get<QPushButton>("Button3");
  beregn->setFocus(Qt::TabFocusReason);
  QTest::keyClick(beregn, Qt::Key(key));
  QTRY_COMPARE(Get<QLineEdit>("Edit8")->text(), QStringLiteral("     1.000"));
}

void TestKeyboard::escapeClosesTheExplanationWindow() {
  Get<QPushButton>("Button2")->click();
  QVERIFY(Forklar->isVisible());
  Activate(Forklar);
  // Focus is put inside the text widget, so Escape must close the window even when a text control
  // has focus.
  auto* text = Forklar->findChild<QWidget*>(QStringLiteral("RichEdit1"));
  QVERIFY(text);
  text->setFocus();
  QTest::keyClick(text, Qt::Key_Escape);
  QTRY_VERIFY(Forklar->isHidden());
  // Only hidden: the next "&Forklar" shows it again.
  Get<QPushButton>("Button2")->click();
  QVERIFY(Forklar->isVisible());
}

void TestKeyboard::windowsReportTheirRole() {
  // The main, explanation and result windows must report the Window role, while About reports
  // Dialog. About's expected name is simply its own title.
  const struct {
    QWidget* window;
    QAccessible::Role role;
    QString name;
  } windows[] = {{window_, QAccessible::Window, QStringLiteral("Vimra")},
                 {Forklar, QAccessible::Window, QStringLiteral("Forklaring om Cohen's d")},
                 {Resultat, QAccessible::Window, QStringLiteral("Resultat")},
                 {About, QAccessible::Dialog, About->windowTitle()}};
  for (const auto& w : windows) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w.window);
    QVERIFY(face);
    QCOMPARE(face->role(), w.role);
    QCOMPARE(face->text(QAccessible::Name), w.name);
  }
  // A window's controls are still found through it.
  QAccessibleInterface* main = QAccessible::queryAccessibleInterface(window_);
  // The main window's accessible tree must have exactly two direct children.
  QCOMPARE(main->childCount(), 2);
}

void TestKeyboard::panelHasAName() {
  QCOMPARE(AccessibleName("Panel1"), QStringLiteral("Resultater og knapper"));
}

void TestKeyboard::everyWindowShowsTheProgramIcon() {
  // The desktop file name must match app::kDesktopFileName, the name the desktop uses to pair
  // running windows with the installed entry.
  QCOMPARE(QGuiApplication::desktopFileName(), QString::fromLatin1(app::kDesktopFileName));
  const QIcon programIcon = app::ProgramIcon();
  const QList<QSize> sizes = programIcon.availableSizes();
  for (const int size : {16, 32, 48, 64, 128}) {
    QVERIFY2(sizes.contains(QSize(size, size)), qPrintable(QString::number(size)));
  }
  // Each size is its own installed image, the largest too, not a scaled one.
  for (const int size : {16, 48, 256}) {
    // Both images are converted to one format first, so a difference in pixel format alone cannot
    // fail the comparison.
    const QImage drawn = programIcon.pixmap(QSize(size, size)).toImage();
    const QImage installed(QStringLiteral(":/icons/%1x%1/dk.vimra.Vimra2.png").arg(size));
    QCOMPARE(drawn.convertToFormat(QImage::Format_ARGB32_Premultiplied),
             installed.convertToFormat(QImage::Format_ARGB32_Premultiplied));
  }
  // Comparing cache keys checks that each window's icon has the same cache key as the
  // application's window icon, not just that it looks alike.
  const qint64 icon = QApplication::windowIcon().cacheKey();
  for (QWidget* window : {static_cast<QWidget*>(window_), static_cast<QWidget*>(Forklar),
                          static_cast<QWidget*>(Resultat), static_cast<QWidget*>(About)}) {
    QVERIFY(!window->windowIcon().isNull());
    QCOMPARE(window->windowIcon().cacheKey(), icon);
  }
}

int main(int argc, char** argv) {
  // The application object is built before the test object, as Qt requires for widgets. It then
  // runs the slots through QTest::qExec.
  app::Application app(argc, argv);
  TestKeyboard test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_keyboard.moc"
