// SPDX-License-Identifier: GPL-3.0-or-later
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QTranslator>
#include <QtTest>
#include <csignal>
#include <functional>
#include <string>

#include "app/Printing.h"
#include "core/logfile.h"
#include "core/mainform.h"
#include "core/resultlog.h"
#include "forms/Design.h"
#include "forms/Uforklar.h"
#include "forms/Uresultat.h"
#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "tests/support/full_disk.h"
#include "tests/support/message_boxes.h"
#include "tests/support/recorded_view.h"

namespace {

// Finds the log view by its object name "RichEdit1". Both TResultat and TForklar are looked up
// this way, so each window must hold a QPlainTextEdit child of that name; otherwise this returns
// null and the callers' QVERIFY(view) fails.
QPlainTextEdit* View(QWidget& window) {
  return window.findChild<QPlainTextEdit*>(QStringLiteral("RichEdit1"));
}

// Returns the whole file, or an empty array when it cannot be opened. A missing file therefore
// compares as empty bytes instead of stopping the helper.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

// QVERIFY and QCOMPARE return only from this helper when they fail. The failure is still recorded,
// but the calling test goes on past the call.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  QCOMPARE(file.write(bytes), bytes.size());
}

// "&Beregn" and "&Gem" of the main window's form model, on a view that only
// remembers: the model computes and numbers the lines, and hands them to
// this log window, as the program does.
class MainWindowLog final : public core::MainWindowLinks {
 public:
  // Only a reference to the log window is kept, so the window must outlive this object: every
  // AppendToLog writes into it.
  explicit MainWindowLog(TResultat& log) : log_(log) {}

  // The worked example's inputs, with the sizes (20 and 20) or the same-size
  // box checked, and the mean of group A and the dispersion of group B given.
  void Gem(bool sizesOmitted, const std::string& meanA = "10.5",
           const std::string& dispersionB = "2") {
    using namespace core::Control;
    // Fills the form's edits by name in the recorded view, which the form reads from. Edit1 gets
    // meanA, Edit4 gets dispersionB, and Edit5 and Edit6 get the two sizes of 20.
    for (const auto& [edit, text] :
         {std::pair{Edit1, meanA}, std::pair{Edit2, std::string("8.25")},
          std::pair{Edit3, std::string("2")}, std::pair{Edit4, dispersionB},
          std::pair{Edit5, std::string("20")}, std::pair{Edit6, std::string("20")}}) {
      // The text is written straight into the recorded view's entry, as if the user had typed it,
      // so the form sees it on its next click.
      view_[core::Name(edit)].text = text;
    }
    // Clicks the box only when its state differs from the one asked for, so repeated calls with
    // the same argument leave it as it is.
    if (form_.Checked(CheckBox1) != sizesOmitted) form_.CheckBoxClick(CheckBox1, sizesOmitted);
    form_.Button3Click();
    // A message recorded by the first click fails the test with that message's text, before the
    // second click can append anything.
    QVERIFY2(view_.messages.empty(), view_.messages.empty() ? "" : view_.messages[0].text.c_str());
    form_.Button4Click();
  }

  // Hands each line to the log window one AppendLine at a time, in order. It keeps a copy so a
  // test can count the lines of the last call and read the numbered line.
  void AppendToLog(const std::vector<std::string>& lines) override {
    for (const std::string& line : lines) log_.AppendLine(QString::fromStdString(line));
    appended = lines;
  }
  // Nothing to do here: the tests only look at the log.
  void DetailsChanged() override {}

  // Replaced on every call, never accumulated. After the first Gem on a fresh form it holds three
  // lines; after later ones it holds one.
  std::vector<std::string> appended;  // the lines of the last "&Gem"

 private:
  TResultat& log_;
  // Declared before form_ on purpose: members are built in declaration order, and form_ takes a
  // reference to view_ when it is constructed.
  testsupport::RecordedView view_;
  core::MainForm form_{view_, *this};
};

// Runs the action and answers the message boxes it shows, if any, with the
// button; returns the last box's text, or a null string when none came up.
QString AnswerBox(QMessageBox::StandardButton button, const std::function<void()>& action) {
  // The answerer is created before the action runs, so each box the action shows is answered with
  // the given button.
  testsupport::BoxAnswerer answerer({button});
  action();
  // No box came up, so a null string is returned; the callers use isNull to tell this apart from a
  // box with empty text.
  if (answerer.All().isEmpty()) return {};
  const testsupport::BoxSeen& last = answerer.All().last();
  // A box under any other title shows up in comparisons as text prefixed with "wrong caption: ".
  if (last.title != QLatin1String("Vimra2")) return "wrong caption: " + last.text;
  return last.text;
}

// Lists hidden entries too, so any file a save might leave beside its target shows up in the
// comparisons.
QStringList EntriesOf(const QString& dir) {
  return QDir(dir).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
}

// The message of the rtl exception that the handler throws, or a null string.
QString MessageOf(const std::function<void()>& handler) {
  // Only rtl::Exception is caught; any other exception leaves this helper and reaches the test
  // framework.
  try {
    handler();
  } catch (const rtl::Exception& error) {
    return QString::fromStdString(error.Message());
  }
  return {};
}

// Waits at most 60 seconds. A tool that fails to start, times out or exits non-zero yields a null
// string, which the callers' pattern checks then report.
QString RunTool(const QString& tool, const QStringList& arguments) {
  QProcess process;
  process.start(tool, arguments);
  // waitForFinished returns false as well when the process never started, so a missing tool lands
  // on the same null string.
  if (!process.waitForFinished(60000) || process.exitCode() != 0) return {};
  return QString::fromUtf8(process.readAllStandardOutput());
}

// Removes every whitespace character, so spacing, page layout and CRLF versus LF do not matter
// when the PDF's text is compared with the log.
QString WithoutWhitespace(QString text) {
  return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// The printable area in points of the printer's paper, to compare with what
// the PDF tools report.
QRectF PrintableAreaInPoints(const QPrinter& printer) {
  // paintRect is the page rectangle minus the layout's margins, given in points, the same unit
  // pdftotext uses for its word boxes.
  return printer.pageLayout().paintRect(QPageLayout::Point);
}

}  // namespace

// QTEST_MAIN runs each private slot as a test, in declaration order. Every test uses the one
// tempDir, so names such as log.txt and rapport.txt may already exist from an earlier test.
class TestResultWindow : public QObject {
  Q_OBJECT

 private slots:
  // Runs once before the first test. Printing and font substitutes are installed for all the
  // tests, and tempDir must be usable because many tests write into it.
  void initTestCase() {
    app::InstallPrinting();
    forms::InstallFontSubstitutes();
    QVERIFY(tempDir.isValid());
  }

  void resultWindowAsDesigned() {
    // Built without show(), so the first checks see the window as constructed.
    TResultat window;
    QCOMPARE(window.objectName(), QStringLiteral("Resultat"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Resultat"));
    QVERIFY(!window.isVisible());
    QPlainTextEdit* view = View(window);
    QVERIFY(view);
    QVERIFY(view->toPlainText().isEmpty());
    QVERIFY(!view->isReadOnly());
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::NoWrap);
    // The view fills the main window's central area, with no other widget between.
    QCOMPARE(window.centralWidget(), view);

    // At the designed size a whole result line is in sight, not clipped.
    window.show();
    // The log's font is set once the window is first shown (or given a line).
    QCOMPARE(view->font().pointSizeF(), 9.0);
    QVERIFY(QFontInfo(view->font()).fixedPitch());
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // 77 zeros stand for one result line; in a fixed-pitch font every character has the same
    // advance. The document margin is added once for each side.
    const qreal lineWidth = QFontMetricsF(view->font()).horizontalAdvance(QString(77, '0')) +
                            2 * view->document()->documentMargin();
    QVERIFY2(lineWidth <= view->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(lineWidth).arg(view->viewport()->width())));
  }

  void menuAsDesigned() {
    TResultat window;
    auto* menu = window.findChild<QMenu*>(QStringLiteral("Resultater1"));
    QVERIFY(menu);
    QCOMPARE(menu->title(), QStringLiteral("&Resultater"));
    QCOMPARE(window.menuBar()->objectName(), QStringLiteral("MainMenu1"));
    // The menu bar holds only the Resultater menu.
    QCOMPARE(window.menuBar()->actions().size(), 1);
    QCOMPARE(window.menuBar()->actions().first(), menu->menuAction());

    // Four actions in this order; the one named N1 is a separator with no text, and none of them
    // carries a shortcut.
    const QList<QAction*> items = menu->actions();
    const QStringList names = {"Gempfil1", "Udskriv1", "N1", "Luk1"};
    const QStringList texts = {"&Gem på fil", "&Udskriv", "", "&Luk"};
    QCOMPARE(items.size(), names.size());
    for (int i = 0; i < items.size(); ++i) {
      QCOMPARE(items[i]->objectName(), names[i]);
      QCOMPARE(items[i]->isSeparator(), names[i] == "N1");
      if (!items[i]->isSeparator()) QCOMPARE(items[i]->text(), texts[i]);
      QVERIFY(items[i]->shortcut().isEmpty());
    }
  }

  // before is set straight into the view, the lines are appended one by one, and expected is
  // LogText with each break written as CRLF. The rows show that a trailing break follows the
  // appended lines only when the log was empty or ended with a break.
  void appendStartsALineOfItsOwn_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty log") << "" << QStringList{"a", "b"} << "a\r\nb\r\n";
    QTest::newRow("ends with a break") << "x\n" << QStringList{"a"} << "x\r\na\r\n";
    // The text ends without a break, so a break goes in before "a", and "b" gets none after it.
    QTest::newRow("final break removed") << "x\ny" << QStringList{"a", "b"} << "x\r\ny\r\na\r\nb";
    // A last line of only a blank still counts as a line: it is kept and closed with a break
    // before "a".
    QTest::newRow("last line only a blank") << "x\n " << QStringList{"a"} << "x\r\n \r\na";
    // A soft line break (Shift+Enter) counts as a final break and is written as CRLF.
    QTest::newRow("ends with a soft break")
        << QStringLiteral("x") + QChar(QChar::LineSeparator) << QStringList{"a"} << "x\r\na\r\n";
    QTest::newRow("no-break space kept")
        << "" << QStringList{QStringLiteral("1\u00A02")} << QStringLiteral("1\u00A02\r\n");
  }

  void appendStartsALineOfItsOwn() {
    QFETCH(QString, before);
    QFETCH(QStringList, lines);
    QFETCH(QString, expected);
    TResultat window;
    View(window)->setPlainText(before);
    // Each line is appended separately, so the break rule is applied between the lines of one row
    // too.
    for (const QString& line : lines) window.AppendLine(line);
    QCOMPARE(window.LogText(), expected);
  }

  void headerOnceAndAppendAfterTheUsersEdits() {
    TResultat window;
    window.show();
    QPlainTextEdit* view = View(window);
    MainWindowLog main(window);

    main.Gem(false);
    const QString header = QString::fromLatin1(core::kResultHeader);
    QCOMPARE(main.appended.size(), 3u);  // the header and a blank line first
    const QString line1 = QString::fromStdString(main.appended[2]);
    QCOMPARE(window.LogText(), header + "\r\n \r\n" + line1 + "\r\n");

    // The user deletes the final line break with the keyboard.
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(window.LogText(), header + "\r\n \r\n" + line1);
    main.Gem(true);
    QCOMPARE(main.appended.size(), 1u);
    const QString line2 = QString::fromStdString(main.appended[0]);
    // Numbered 2 in a right-aligned field, so the numbering comes from the form, not from counting
    // the log's lines.
    QVERIFY(line2.startsWith(QStringLiteral("  2 ")));
    QCOMPARE(window.LogText(), header + "\r\n \r\n" + line1 + "\r\n" + line2);

    // The user empties the log: numbering goes on, no new header.
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A then Delete empties the view through the keyboard, as a user would.
    QTest::keyClick(view, Qt::Key_Delete);
    QVERIFY(view->toPlainText().isEmpty());
    main.Gem(true);
    QCOMPARE(main.appended.size(), 1u);
    // Numbering goes on at 3 and no header is added, because the empty log gets only the one
    // appended line.
    QVERIFY(main.appended[0].starts_with("  3 "));
    QCOMPARE(window.LogText(), QString::fromStdString(main.appended[0]) + "\r\n");
  }

  void savedFileHoldsTheViewTextInWindows1252() {
    TResultat window;
    MainWindowLog main(window);
    main.Gem(false);
    main.Gem(true);
    window.AppendLine(QStringLiteral("Bemærk: æøå ÆØÅ, 5 € og \u0133"));

    // offered records each name the dialog stub receives; answer is what the stub returns, and it
    // is changed between saves.
    QStringList offered;
    QString answer = tempDir.filePath("log");
    // Stands in for the save dialog: it receives the parent and the name offered, and returns the
    // path chosen. An empty return acts as a cancelled dialog.
    window.SaveDialog1 = [&](QWidget*, const QString& name) {
      offered << name;
      return answer;
    };
    // The last character is not in the code page: saved as "?" when the user
    // saves all the same.
    QVERIFY(!AnswerBox(QMessageBox::Save, [&] { window.Gempfil1Click(); }).isNull());
    const QByteArray expected =
        "  Nr    mA      mB      sdA      sdB    nA   nB      sd        Cd    signif.\r\n"
        " \r\n"
        // p of t = 1.125 * sqrt(10) at 38 degrees of freedom, two-sided:
        // 0.0010234 (mpmath, tests/data/log_line_values.py); none for the
        // sizes assumed.
        "  1  10.500   8.250    2.000    2.000   20   20     2.000     1.125   0.00102\r\n"
        "  2  10.500   8.250    2.000    2.000               2.000     1.125\r\n"
        "Bem\xE6rk: \xE6\xF8\xE5 \xC6\xD8\xC5, 5 \x80 og ?\r\n";
    // The file is log.txt because a name typed without an extension gets ".txt", and no file named
    // plain "log" is made.
    const QByteArray saved = ReadFile(tempDir.filePath("log.txt"));
    QCOMPARE(saved, expected);
    // The file does not start with a UTF-8 byte order mark.
    QVERIFY(!saved.startsWith("\xEF\xBB\xBF"));
    QVERIFY(!QFile::exists(tempDir.filePath("log")));

    // The next save offers the name confirmed last and replaces the file
    // with exactly the view's text, a shorter one included.
    View(window)->setPlainText(QStringLiteral("kort"));
    answer = tempDir.filePath("log.txt");
    window.Gempfil1Click();
    QCOMPARE(ReadFile(tempDir.filePath("log.txt")), QByteArray("kort"));

    // A cancelled dialog writes nothing.
    View(window)->setPlainText(QStringLiteral("ny tekst"));
    // An empty answer is taken as a cancelled dialog.
    answer.clear();
    window.Gempfil1Click();
    QCOMPARE(ReadFile(tempDir.filePath("log.txt")), QByteArray("kort"));
    // The first save offers an empty name. Both later saves offer the name confirmed last, with
    // its added extension, including the one that was cancelled.
    QCOMPARE(offered, (QStringList{"", tempDir.filePath("log.txt"), tempDir.filePath("log.txt")}));
  }

  void charactersTheFileCannotHoldAsk_data() {
    QTest::addColumn<QString>("log");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("named");
    QTest::addColumn<QByteArray>("saved");
    // Each of the three characters is outside the code page; the face needs a surrogate pair in
    // UTF-16.
    const QString lacking = QStringLiteral("\u0394=2 \U0001F600 \u4E2D\r\n");
    QTest::newRow("saved all the same")
        << lacking << int(QMessageBox::Save)
        << QStringList{"\u0394 (U+0394)", "\U0001F600 (U+1F600)", "\u4E2D (U+4E2D)"}
        << QByteArray("?=2 ? ?\r\n");
    // Cancel leaves the file written before the save, and the question is still checked to name
    // U+0394.
    QTest::newRow("cancelled: the earlier file stays")
        << lacking << int(QMessageBox::Cancel) << QStringList{"U+0394"}
        << QByteArray("tidligere\r\n");
    // Seven characters but only six different ones: the question names the first five in order,
    // naming the repeated alpha once, then adds "med flere". Every one of the seven still becomes
    // "?".
    QTest::newRow("the first five named, then told there are more")
        << QStringLiteral("\u03B1\u03B2\u03B1\u03B3\u03B4\u03B5\u03B6") << int(QMessageBox::Save)
        << QStringList{"(U+03B1), \u03B2 (U+03B2), \u03B3 (U+03B3), \u03B4 (U+03B4), \u03B5 "
                       "(U+03B5) med flere"}
        << QByteArray("???????");
    // A zero-width space has no glyph to show, so only its number follows ": ".
    QTest::newRow("an invisible one is named by its number")
        << QStringLiteral("a\u200Bb") << int(QMessageBox::Save) << QStringList{": (U+200B)."}
        << QByteArray("a?b");
    // Everything here, "?" and the no-break space included, is held by the code page, so no box
    // may come up (NoButton).
    QTest::newRow("the code page's own never ask")
        << QStringLiteral(
               "\u20AC \u00E6\u00F8\u00E5 \u00C6\u00D8\u00C5 \u00B5 \u201Cq\u201D ? "
               "\u00A0\r\n")
        << int(QMessageBox::NoButton) << QStringList{}
        << QByteArray("\x80 \xE6\xF8\xE5 \xC6\xD8\xC5 \xB5 \x93q\x94 ? \xA0\r\n");
  }

  void charactersTheFileCannotHoldAsk() {
    QFETCH(QString, log);
    QFETCH(int, answer);
    QFETCH(QStringList, named);
    QFETCH(QByteArray, saved);
    QTemporaryDir dir;
    const QString target = dir.filePath("log.txt");
    // An earlier file at the target lets the Cancel row show that the file is left untouched.
    WriteFile(target, "tidligere\r\n");
    TResultat window;
    View(window)->setPlainText(log);
    window.SaveDialog1 = [&](QWidget*, const QString&) { return target; };
    const auto button = static_cast<QMessageBox::StandardButton>(answer);
    const QString asked =
        AnswerBox(button == QMessageBox::NoButton ? QMessageBox::Ok : button,
                  [&] { QCOMPARE(MessageOf([&] { window.Gempfil1Click(); }), QString()); });
    QCOMPARE(asked.isNull(), button == QMessageBox::NoButton);
    for (const QString& part : named) QVERIFY2(asked.contains(part), qPrintable(asked));
    if (!asked.isNull()) {
      // Each question must name the code page and the "?" the characters will become.
      QVERIFY2(asked.contains("Windows-1252") && asked.contains("\"?\""), qPrintable(asked));
    }
    QCOMPARE(ReadFile(target), saved);
    // The log itself keeps every character.
    QCOMPARE(window.LogText(), log);
    // Only a cancelled save leaves the log counting as unsaved.
    QCOMPARE(window.HasUnsavedChanges(), button == QMessageBox::Cancel);
    // Only log.txt is left in the folder: the save leaves no other file beside it.
    QCOMPARE(EntriesOf(dir.path()), QStringList{"log.txt"});
  }

  // Saving writes the same bytes as converting the whole log text at once.
  void savedBytesAreTheLogText() {
    TResultat window;
    // Mixes a no-break space, an empty line, a trailing blank before a soft break, and two breaks
    // at the end.
    View(window)->setPlainText(QStringLiteral("a\u00A0b\n\nc ") + QChar(QChar::LineSeparator) +
                               QStringLiteral("d\u00E6\n\n"));
    const QString target = tempDir.filePath("bytes.txt");
    // SaveToFile is called directly, so no dialog and no question are involved.
    window.SaveToFile(target);
    QCOMPARE(ReadFile(target),
             QByteArray::fromStdString(text::Utf8ToWindows1252(window.LogText().toStdString())));
    // Both \n and the soft break become CRLF, the no-break space and the trailing blank are kept,
    // and both final breaks stay.
    QCOMPARE(ReadFile(target), QByteArray("a\xA0"
                                          "b\r\n\r\nc \r\nd\xE6\r\n\r\n"));
  }

  // A long log, its bytes written in several chunks and a line longer than
  // a chunk, with a surrogate pair and characters the file cannot hold
  // inside that line and at the lines' ends: the file is the whole text's,
  // asked about once, and the saved log counts as saved.
  void longLogSavedInOnePass() {
    TResultat window;
    QString text;
    for (int i = 0; i < 3000; ++i) {
      text += QStringLiteral("Linje %1: m\u00E5lt 10,500 \u20AC").arg(i, 4) +
              (i % 500 == 7 ? QStringLiteral("\u0394\n") : QStringLiteral("\n"));
    }
    // At 65535 the two-unit face replaces two x's, so it spans the line's 65536th unit. The CJK
    // character follows at 65537, and the line keeps 70000 units.
    QString longLine(70000, QLatin1Char('x'));
    longLine.replace(65535, 2, QStringLiteral("\U0001F600"));
    longLine.replace(65537, 1, QStringLiteral("\u4E2D"));
    // Splits the long line in two, giving the "xx\r\nxx" checked below.
    longLine[40000] = QChar::LineSeparator;  // Shift+Enter within the line
    // The text ends without a break, on letters the code page holds and then a face that becomes
    // "?".
    text += longLine + QStringLiteral("\n\u00E6\u00F8\u00E5\U0001F600");
    View(window)->setPlainText(text);
    const QString target = tempDir.filePath("lang.txt");
    window.SaveDialog1 = [&](QWidget*, const QString&) { return target; };

    testsupport::BoxAnswerer answerer({QMessageBox::Save});
    QCOMPARE(MessageOf([&] { window.Gempfil1Click(); }), QString());
    // One question for the whole file, however many chunks are written.
    QCOMPARE(answerer.All().size(), 1);
    const QString asked = answerer.LastText();
    // All three are named once each; with only three different characters there is no "med flere".
    QVERIFY2(asked.contains("(U+0394), \U0001F600 (U+1F600), \u4E2D (U+4E2D).") &&
                 !asked.contains("med flere"),
             qPrintable(asked));

    const QByteArray saved = ReadFile(target);
    // More than 128 KiB, so the write cannot be a single small chunk.
    QVERIFY(saved.size() > 2 * 64 * 1024);
    QString lines = window.LogText();
    // LogText writes breaks as CRLF; they are turned back into \n before LogFileBytes builds the
    // expected file bytes from them.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QCOMPARE(saved, QByteArray::fromStdString(core::LogFileBytes(lines.toStdString())));
    QVERIFY(saved.contains("xx\r\nxx") && saved.endsWith("\xE6\xF8\xE5?"));
    QVERIFY(!window.HasUnsavedChanges());

    // A change deep in the long line counts.
    QTextCursor cursor(View(window)->document());
    // The text after the long line is 6 units long ("\n", three letters and a two-unit face), so
    // this position lies 94 characters before the long line's end.
    cursor.setPosition(static_cast<int>(text.size()) - 100);
    cursor.insertText(QStringLiteral("y"));
    QVERIFY(window.HasUnsavedChanges());
    cursor.deletePreviousChar();
    // Deleting the inserted character brings the saved state back, so unsaved changes are judged
    // by the text itself, not by an edit flag.
    QVERIFY(!window.HasUnsavedChanges());
  }

  void unsavedChanges() {
    TResultat window;
    QVERIFY(!window.HasUnsavedChanges());  // empty at start
    window.AppendLine(QStringLiteral("linje"));
    QVERIFY(window.HasUnsavedChanges());
    const QString target = tempDir.filePath("gemt.txt");
    window.SaveDialog1 = [&](QWidget*, const QString&) { return target; };
    // Saves through the stub dialog, which marks the current text as saved.
    window.Gempfil1Click();
    QVERIFY(!window.HasUnsavedChanges());

    // Printing does not change the log.
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(tempDir.filePath("gemt.pdf"));
    // Prints to a PDF file, so no printer is needed.
    window.PrintTo(printer);
    QVERIFY(!window.HasUnsavedChanges());

    // Typing counts; typing back to the saved text does not.
    QPlainTextEdit* view = View(window);
    view->setFocus();
    view->moveCursor(QTextCursor::End);
    // Typing "x" and then Backspace returns the view to the saved text.
    QTest::keyClicks(view, "x");
    QVERIFY(window.HasUnsavedChanges());
    QTest::keyClick(view, Qt::Key_Backspace);
    QVERIFY(!window.HasUnsavedChanges());

    // A failed save leaves the log unsaved.
    window.AppendLine(QStringLiteral("ny"));
    // The folder does not exist, so the save throws an rtl exception.
    window.SaveDialog1 = [&](QWidget*, const QString&) {
      return tempDir.filePath("findes-ikke/log.txt");
    };
    QVERIFY(!MessageOf([&] { window.Gempfil1Click(); }).isNull());
    QVERIFY(window.HasUnsavedChanges());

    // An empty log has nothing to lose.
    view->clear();
    QVERIFY(!window.HasUnsavedChanges());
  }

  // A name up to the file system's limit can be saved over again and again,
  // and each save replaces the file whole.
  void longFileNameSavedTwice_data() {
    QTest::addColumn<int>("length");
    QTest::newRow("249 bytes") << 249;
    QTest::newRow("255 bytes") << 255;
    // A negative length selects a name made of Danish letters whose byte length is its absolute
    // value.
    QTest::newRow("255 bytes of Danish letters") << -255;
  }

  void longFileNameSavedTwice() {
    QFETCH(int, length);
    QTemporaryDir dir;
    // "æ" takes two bytes in the file name.
    const QString name = length > 0 ? QString(length - 4, QLatin1Char('n')) + ".txt"
                                    : QString(125, QChar(0xE6)) + "n.txt";
    // The byte length is measured in the local file name encoding.
    QCOMPARE(QFile::encodeName(name).size(), qAbs(length));
    const QString target = dir.filePath(name);
    TResultat window;
    window.SaveDialog1 = [&](QWidget*, const QString&) { return target; };
    // The second text is longer than the first and the third is shorter, so each save must replace
    // the file whole.
    for (const char* text : {"første\n", "anden, længere gang\n", "3\n"}) {
      View(window)->setPlainText(QString::fromUtf8(text));
      QCOMPARE(MessageOf([&] { window.Gempfil1Click(); }), QString());
      QCOMPARE(ReadFile(target),
               QByteArray::fromStdString(text::Utf8ToWindows1252(window.LogText().toStdString())));
      // After each save the folder holds only the file itself.
      QCOMPARE(EntriesOf(dir.path()), QStringList{name});
    }
  }

  // A save keeps what the earlier file's permissions were and writes through
  // a link to the file it points to.
  void saveKeepsPermissionsAndLinks() {
    QTemporaryDir dir;
    const QString file = dir.filePath("log.txt");
    WriteFile(file, "gammel");
    // Mode 0640: the owner reads and writes, the group reads.
    QVERIFY(QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    const QString link = dir.filePath("genvej.txt");
    QVERIFY(QFile::link(file, link));
    TResultat window;
    window.AppendLine(QStringLiteral("ny"));
    // Saves through the symbolic link, not to the file it points to.
    window.SaveToFile(link);
    // The link is still a link, and the file behind it holds the new text.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(ReadFile(file), QByteArray("ny\r\n"));
    // 0x7077 keeps the Owner, Group and Other bits and drops the User bits, which describe the
    // current user's access rather than the file's mode.
    QCOMPARE(QFile::permissions(file) & 0x7077,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    QCOMPARE(EntriesOf(dir.path()), (QStringList{"genvej.txt", "log.txt"}));

    // A new file gets the permissions the umask allows.
    const mode_t mask = umask(022);
    window.SaveToFile(dir.filePath("ny.txt"));
    umask(mask);
    QCOMPARE(QFile::permissions(dir.filePath("ny.txt")) & 0x7077,
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }

  void defaultExtension_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    // An extension other than txt is kept as typed; a name without one gets ".txt".
    QTest::newRow("no extension") << "rapport"
                                  << "rapport.txt";
    QTest::newRow("txt") << "rapport.txt"
                         << "rapport.txt";
    QTest::newRow("other extension") << "rapport.csv"
                                     << "rapport.csv";
    // A dot in the folder name does not count as an extension.
    QTest::newRow("dot in the folder only") << "mappe.d/rapport"
                                            << "mappe.d/rapport.txt";
  }

  void defaultExtension() {
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QTemporaryDir dir;
    // The folder is made beforehand so that the "mappe.d" row has a place to save into.
    QVERIFY(QDir(dir.path()).mkpath("mappe.d"));
    TResultat window;
    window.AppendLine(QStringLiteral("æ"));
    window.SaveDialog1 = [&](QWidget*, const QString&) { return dir.filePath(typed); };
    window.Gempfil1Click();
    // "æ" is written as one code-page byte, followed by CRLF.
    QCOMPARE(ReadFile(dir.filePath(written)), QByteArray("\xE6\r\n"));
  }

  void standardSaveDialog() {
    // Drives Qt's own dialog: what it offers, and what it returns.
    struct Seen {
      QString title, filterShown, nameShown, suffix;
      QStringList filters;
      bool noOverwriteQuestion = false;
      bool questionAsked = false;
      bool answered = false;
    };
    // RunLogSaveDialog blocks in the dialog's own event loop, so a 20 ms timer polls the active
    // modal widget and acts on whatever is open.
    const auto run = [](const QString& offered, const QString& typed, Seen& seen) {
      QTimer timer;
      timer.setInterval(20);
      QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
          seen.questionAsked = true;  // answered "Nej", back to the dialog, which gives up
          if (QAbstractButton* no = box->button(QMessageBox::No)) {
            no->click();
          } else {
            box->done(QMessageBox::No);
          }
          return;
        }
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) return;
        // answered is set on the first visit. Seeing the dialog again means a question sent the
        // user back, so the dialog is rejected.
        if (seen.answered) {  // still open after a question: give up
          dialog->reject();
          return;
        }
        seen.answered = true;
        seen.title = dialog->windowTitle();
        seen.filters = dialog->nameFilters();
        seen.suffix = dialog->defaultSuffix();
        seen.noOverwriteQuestion = dialog->testOption(QFileDialog::DontConfirmOverwrite);
        // Relies on the object names of the widgets inside Qt's own (non-native) file dialog.
        seen.filterShown = dialog->findChild<QComboBox*>("fileTypeCombo")->currentText();
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        seen.nameShown = name->text();
        // An empty typed name stands for the user cancelling the dialog.
        if (typed.isEmpty()) {
          dialog->reject();
        } else {
          name->setText(typed);
          // From a timer of its own, so that a question it brings up gets
          // this timer's next tick.
          QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        }
      });
      timer.start();
      // Returns the path the dialog accepted, with its default suffix applied, or an empty string
      // when it was rejected.
      return forms::RunLogSaveDialog(nullptr, offered);
    };

    Seen first;
    // "rapport" comes back as rapport.txt through the dialog's default suffix.
    QCOMPARE(run(QString(), tempDir.filePath("rapport"), first), tempDir.filePath("rapport.txt"));
    QVERIFY(first.nameShown.isEmpty());
    QCOMPARE(first.filters, QStringList{"Text (*.-txt) (*.txt)"});
    QCOMPARE(first.filterShown, QStringLiteral("Text (*.-txt)"));
    QCOMPARE(first.suffix, QStringLiteral("txt"));
    // The option is off, so the dialog itself asks before replacing a file.
    QVERIFY(!first.noOverwriteQuestion);
    QVERIFY(!first.title.isEmpty());  // Qt's own title for a save dialog

    // The name last confirmed is offered; choosing an existing file asks
    // (overwriteQuestion below answers it).
    WriteFile(tempDir.filePath("rapport.txt"), "gammel");
    Seen second;
    // The question is answered "Nej" and the dialog is then rejected, so nothing is returned.
    QCOMPARE(run(tempDir.filePath("rapport.txt"), tempDir.filePath("rapport.txt"), second),
             QString());
    // The offered full path shows up in the name field as the file name only.
    QCOMPARE(second.nameShown, QStringLiteral("rapport.txt"));
    QVERIFY(second.questionAsked);

    Seen cancelled;
    // Cancelling straight away returns an empty string.
    QCOMPARE(run(tempDir.filePath("rapport.txt"), QString(), cancelled), QString());
  }

  void overwriteQuestion_data() {
    QTest::addColumn<bool>("replace");
    QTest::newRow("no: back to the dialog, nothing written") << false;
    QTest::newRow("yes: the file is replaced") << true;
  }

  // Saving over an existing file through Qt's own dialog asks first, in
  // Danish with Qt's translation; "Nej" returns to the dialog and writes
  // nothing, "Ja" replaces the file with the log.
  void overwriteQuestion() {
    QFETCH(bool, replace);
    QTranslator danish;
    // Loads Qt's own Danish translation; the test fails if it is not installed.
    QVERIFY(danish.load(QStringLiteral("qtbase_da"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
    QCoreApplication::installTranslator(&danish);
    // Removes the translator however the test ends, so later tests see untranslated Qt texts.
    const auto uninstall = qScopeGuard([&] { QCoreApplication::removeTranslator(&danish); });
    QTemporaryDir dir;
    const QString path = dir.filePath("rapport.txt");
    WriteFile(path, "tidligere resultater\r\n");
    TResultat window;
    window.AppendLine(QStringLiteral("ny linje æ"));

    QString question;
    int dialogs = 0;
    // Polls the modal widgets while Gempfil1Click blocks, the same way standardSaveDialog does.
    QTimer timer;
    timer.setInterval(20);
    QObject::connect(&timer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        question = box->text();
        // The question's text is kept so it can be compared after the click returns.
        box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
        return;
      }
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      if (!dialog) return;
      // dialogs counts how many times the file dialog is seen; a second sighting follows "Nej".
      if (++dialogs > 1) {  // back in the dialog after "Nej": the user cancels
        dialog->reject();
        return;
      }
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      name->setText(path);
      // From a timer of its own, so that the question gets this one's next tick.
      QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
    });
    timer.start();
    // SaveDialog1 is left as the window made it, so the click goes through the real dialog that
    // the timer drives.
    window.Gempfil1Click();
    timer.stop();

    QCOMPARE(question, QStringLiteral("rapport.txt findes allerede.\nVil du erstatte den?"));
    // After "Ja" the dialog was seen once; after "Nej" it was seen twice, the second time
    // cancelled.
    QCOMPARE(dialogs, replace ? 1 : 2);
    QCOMPARE(ReadFile(path),
             replace ? QByteArray("ny linje \xE6\r\n") : QByteArray("tidligere resultater\r\n"));
  }

  void failedSaveKeepsTheEarlierFileAndTheLog_data() {
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QString>("message");
    // situation picks how the target is prepared; message is the exception's text, with %1 for the
    // target path.
    QTest::newRow("folder does not exist") << "missing folder"
                                           << "Kan ikke oprette filen %1: mappen findes ikke";
    QTest::newRow("name is a folder") << "folder"
                                      << "Kan ikke oprette filen %1: det er en mappe";
    QTest::newRow("folder not writable") << "read-only folder"
                                         << "Kan ikke oprette filen %1: adgang nægtet";
    QTest::newRow("file size limit while writing") << "file size limit"
                                                   << "Kan ikke skrive filen %1: filen er for stor";
    QTest::newRow("full disk") << "full disk"
                               << "Kan ikke skrive filen %1: disken er fuld";
  }

  void failedSaveKeepsTheEarlierFileAndTheLog() {
    QFETCH(QString, situation);
    QFETCH(QString, message);
    QTemporaryDir dir;
    const QByteArray earlier = "tidligere gemt log\r\n";
    QString target = dir.filePath("log.txt");
    // Built for every row but used only for the full-disk row, which is skipped when the helper
    // gives a reason.
    testsupport::FullDisk disk;
    if (situation == "full disk") {
      if (!disk.SkipReason().empty()) QSKIP(disk.SkipReason().c_str());
      QVERIFY(disk.PutThenFill("log.txt", earlier.toStdString()));
      // The target is the file the helper put, at the path it reports.
      target = QString::fromStdString(disk.File("log.txt"));
    } else if (situation == "missing folder") {
      target = dir.filePath("findes-ikke/log.txt");
    } else if (situation == "folder") {
      // A folder takes the file's name, so the name cannot be opened as a file.
      QVERIFY(QDir(dir.path()).mkdir("log.txt"));
    } else {
      // The remaining rows start with the earlier file in place.
      WriteFile(target, earlier);
    }
    if (situation == "read-only folder") {
      // Root is not held back by file permissions, so this row would not fail.
      if (geteuid() == 0) QSKIP("file permissions do not bind root");
      // Owner may read and enter the folder but not write to it, so no file can be created inside.
      QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner));
    }

    TResultat window;
    MainWindowLog main(window);
    // Twenty results give a header, a blank line and 20 numbered lines, far more than the 64-byte
    // limit below.
    for (int i = 0; i < 20; ++i) main.Gem(false);
    const QString logBefore = window.LogText();
    window.SaveDialog1 = [&](QWidget*, const QString&) { return target; };

    QString error;
    if (situation == "file size limit") {
      // Files may grow to 64 bytes only; the log is far longer.
      rlimit saved{};
      QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
      rlimit small = saved;
      small.rlim_cur = 64;
      // With SIGXFSZ ignored, a write past the limit fails with an error instead of the signal's
      // default action ending the process.
      const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
      QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
      error = MessageOf([&] { window.Gempfil1Click(); });
      // The old limit and handler are put back before any check can return early.
      setrlimit(RLIMIT_FSIZE, &saved);
      std::signal(SIGXFSZ, oldHandler);
    } else {
      error = MessageOf([&] { window.Gempfil1Click(); });
    }
    // Write permission is given back in every row so QTemporaryDir can remove the folder.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // %1 is filled with the target path when the message has one.
    QCOMPARE(error, message.contains("%1") ? message.arg(target) : message);
    // A failed save leaves the log text as it was.
    QCOMPARE(window.LogText(), logBefore);
    if (situation == "folder") {
      QVERIFY(QFileInfo(target).isDir());
    } else if (situation != "missing folder") {
      QCOMPARE(ReadFile(target), earlier);
    }
    // No half-written file is left beside it.
    QStringList left{"log.txt"};
    // The missing folder cannot be listed, so nothing is expected there.
    if (situation == "missing folder") left.clear();
    // Beside log.txt the full-disk folder also holds the helper's filler file.
    if (situation == "full disk") left.prepend(QString::fromStdString(std::string(disk.kFiller)));
    QCOMPARE(QDir(QFileInfo(target).absolutePath())
                 .entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             situation == "missing folder" ? QStringList{} : left);
  }

  void menuErrorsReachTheErrorBox() {
    TResultat window;
    window.show();
    window.AppendLine(QStringLiteral("linje"));
    const QString target = tempDir.filePath("findes-ikke/log.txt");
    window.SaveDialog1 = [&](QWidget*, const QString&) { return target; };
    auto* save = window.findChild<QAction*>(QStringLiteral("Gempfil1"));
    {
      testsupport::BoxAnswerer answerer;
      save->trigger();
      // The box shows the exception's message with a final period added.
      QCOMPARE(answerer.Seen().text, "Kan ikke oprette filen " + target + ": mappen findes ikke.");
    }
    QCOMPARE(window.LogText(), QStringLiteral("linje\r\n"));

    // The print part needs a machine with no default printer.
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    auto* print = window.findChild<QAction*>(QStringLiteral("Udskriv1"));
    testsupport::BoxAnswerer answerer;
    print->trigger();
    QCOMPARE(answerer.Seen().text,
             QStringLiteral("There is no default printer currently selected."));
  }

  void closeHidesAndKeepsTheLog() {
    TResultat window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.AppendLine(QStringLiteral("linje"));
    // Luk1 only hides the window; the same object is shown again below with its log intact.
    window.findChild<QAction*>(QStringLiteral("Luk1"))->trigger();
    QVERIFY(!window.isVisible());
    window.show();
    window.AppendLine(QStringLiteral("næste"));
    // Appending after showing again goes on after the earlier line.
    QCOMPARE(window.LogText(), QStringLiteral("linje\r\nnæste\r\n"));
  }

  void printsEveryLineOnThePrintableArea() {
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
      QSKIP("pdftotext (Debian package poppler-utils) is not installed");
    TResultat window;
    MainWindowLog main(window);
    // Even i leaves the sizes out. meanA is 10 + i/8 in std::to_string's six decimals; i = 3 gives
    // "10.375000".
    for (int i = 0; i < 130; ++i) main.Gem(i % 2 == 0, std::to_string(10 + i / 8.0));
    // A line far wider than the page must reach the paper whole.
    main.Gem(false, "10.5", "1e150");
    window.AppendLine(QStringLiteral("Bemærk: æøå ÆØÅ"));

    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    // A4 paper, with high resolution for the PDF device.
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString pdf = tempDir.filePath("log.pdf");
    printer.setOutputFileName(pdf);
    window.PrintTo(printer);

    const QString info = RunTool("pdfinfo", {pdf});
    const QRegularExpressionMatch pages = QRegularExpression("Pages:\\s+(\\d+)").match(info);
    QVERIFY2(pages.hasMatch(), qPrintable(info));
    QCOMPARE(pages.captured(1).toInt(), 2);  // 134 lines of 9-point text on A4

    // The text of the pages, blanks and breaks aside, is the log in order.
    const QString text = RunTool("pdftotext", {"-layout", "-enc", "UTF-8", pdf, "-"});
    QCOMPARE(WithoutWhitespace(text), WithoutWhitespace(window.LogText()));

    // The first word sits at the top left corner of the printable area, in a
    // 9-point font.
    const QString boxes = RunTool("pdftotext", {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // Captures xMin, yMin and yMax of "Nr", the header's first word.
    const QRegularExpressionMatch word =
        QRegularExpression(
            "<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"[\\d.]+\" "
            "yMax=\"([\\d.]+)\">Nr<")
            .match(boxes);
    QVERIFY2(word.hasMatch(), qPrintable(boxes.left(2000)));
    QVERIFY2(boxes.contains("<title> </title>"), qPrintable(boxes.left(300)));  // the job's name
    // A PDF page is printable all over, and no margin is added to it.
    const QRectF area = PrintableAreaInPoints(printer);
    QCOMPARE(area, printer.pageLayout().fullRect(QPageLayout::Point));
    const double charWidth = 9 * 0.6;  // advance of the fixed-pitch font
    // The header starts with two blanks, so "Nr" begins 2 × 5.4 = 10.8 points inside the area's
    // left edge, within 1 point.
    QVERIFY(qAbs(word.captured(1).toDouble() - (area.left() + 2 * charWidth)) < 1.0);
    QVERIFY(qAbs(word.captured(2).toDouble() - area.top()) < 3.0);
    // The box height must fit a 9-point font: between 8.5 and 11.5 points.
    const double height = word.captured(3).toDouble() - word.captured(2).toDouble();
    QVERIFY2(height > 8.5 && height < 11.5, qPrintable(QString::number(height)));

    const QString fonts = RunTool("pdffonts", {pdf});
    // The PDF embeds LiberationMono.
    QVERIFY2(fonts.contains("LiberationMono"), qPrintable(fonts));
  }

  void printsAnEmptyLogAsOneBlankPage() {
    TResultat window;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = tempDir.filePath("empty.pdf");
    printer.setOutputFileName(pdf);
    // Printing an empty log must still start a job and write a file.
    window.PrintTo(printer);
    // The PDF header is checked before the tool check, so it runs even where pdfinfo is missing.
    QVERIFY(ReadFile(pdf).startsWith("%PDF"));
    if (QStandardPaths::findExecutable("pdfinfo").isEmpty())
      QSKIP("pdfinfo (Debian package poppler-utils) is not installed");
    QVERIFY(RunTool("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+1\\n")));
  }

  void printErrorWhenTheJobCannotStart() {
    TResultat window;
    window.AppendLine(QStringLiteral("linje"));
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = tempDir.filePath("findes-ikke/log.pdf");
    printer.setOutputFileName(pdf);
    // The printer cannot open its output file in a missing folder; PrintTo throws with this
    // message.
    QCOMPARE(MessageOf([&] { window.PrintTo(printer); }), "Cannot print on " + pdf);
  }

  void noDefaultPrinter() {
    if (!QPrinterInfo::defaultPrinter().isNull()) QSKIP("this machine has a default printer");
    TResultat window;
    window.AppendLine(QStringLiteral("linje"));
    // The message has no period here; the error box in menuErrorsReachTheErrorBox adds one.
    QCOMPARE(MessageOf([&] { window.Udskriv1Click(); }),
             QStringLiteral("There is no default printer currently selected"));
    // A failed print leaves the log as it was.
    QCOMPARE(window.LogText(), QStringLiteral("linje\r\n"));
  }

  void explanationWindowAsDesigned() {
    TForklar window;
    QCOMPARE(window.objectName(), QStringLiteral("Forklar"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Forklaring om Cohen's d"));
    QVERIFY(window.isWindow());
    QVERIFY(!window.isVisible());
    QPlainTextEdit* view = View(window);
    QVERIFY(view);
    QVERIFY(view->isReadOnly());
    QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByMouse);
    QVERIFY(view->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    QCOMPARE(view->lineWrapMode(), QPlainTextEdit::WidgetWidth);
    QCOMPARE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // 17 × 72 / 120 = 10.2 points.
    QCOMPARE(view->font().pointSizeF(), 17 * 72.0 / 120);
  }

  void explanationText() {
    TForklar window;
    const QTextDocument* document = View(window)->document();
    // 66 text blocks; the quoted numbers below count from 1, hence lines[number - 1].
    QCOMPARE(document->blockCount(), 66);
    QStringList lines;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) lines << b.text();

    const QList<QPair<int, QString>> quoted = {
        {1, "Programmet kan behandle to tilfælde:"},
        {4, "2. To separate stikprøver."},
        {6, QString(80, '-')},
        {13, "Hvordan skulle man så angive størrelsen af effekten?"},
        {25,
         "sammenfattet/fælles  st.dev = sf = SQRT( ((Na-1)*sda*sda + (Nb-1)*sdb*sdb )/(Na+Nb-2) )"},
        {31, "Ifald Na = Nb reduceres ovenstående udtryk til"},
        {33, "     sammenfattet/fælles st.dev = sf = SQRT ( (sda*sda+sdb*sdb)/2 )"},
        {38, "Cohen's d kan så beregnes som  d = (Ma - Mb) / sf."},
        {41, " r = d / SQRT(d*d+4)."},
        {46, "t-test størrelsen bliver derfor  t = (mean1 - mean2)/(sf * sqrt(1/Na + 1/Nb))."},
        {51, "      st.error = se = SQRT( sda*sda/Na + sdb*sdb/Nb )"},
        {53,
         "I denne situation vil man beregne den Gauss-fordelt teststørrelse  z = "
         "(mean1-mean2)/se."},
        {55, "Her er min mening om Cohen's d:"},
        {65,
         "Genveje i hovedvinduet: Ctrl+D åbner detaljerne, Ctrl+Shift+P planlægningen og "
         "Ctrl+Shift+M metaanalysen."},
    };
    for (const auto& [number, text] : quoted) QCOMPARE(lines[number - 1], text);

    // Every line in this list must be empty, and every other line must not be.
    const QList<int> empty = {5,  7,  9,  12, 14, 17, 22, 26, 29, 30, 32, 34,
                              37, 42, 43, 47, 52, 54, 56, 61, 62, 64, 66};
    for (int number = 1; number <= 66; ++number) {
      const QString& line = lines[number - 1];
      QCOMPARE(line.isEmpty(), empty.contains(number));
      // Prose lines hold no leading blank and at most one trailing blank.
      if (!line.isEmpty() && number != 33 && number != 41 && number != 51) {
        QVERIFY2(!line.startsWith(' ') && !line.endsWith("  "), qPrintable(line));
      }
    }
    // lines[1] is the second line; it ends with a blank because its sentence goes on in the next
    // line.
    QVERIFY(lines[1].startsWith("1. "));
    QVERIFY(lines[1].endsWith(' '));  // the sentence goes on in line 3
    QVERIFY(lines[10].contains("\"behandles\""));
    QVERIFY(!lines[62].isEmpty());  // the signature
  }

  void explanationIsReadOnlyAndKeepsItsPlace() {
    TForklar window;
    QPlainTextEdit* view = View(window);
    const QString text = view->toPlainText();
    // At 300 pixels the text wraps at the view's width, which gives the vertical scroll range
    // checked below.
    window.resize(300, 300);  // narrower than the text: it rewraps
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    view->setFocus();
    QTest::keyClicks(view, "abc");
    QTest::keyClick(view, Qt::Key_Delete);
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Return);
    // Typing, Delete, Backspace and Return leave the read-only text unchanged.
    QCOMPARE(view->toPlainText(), text);
    QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
    // selectedText writes each block break as one U+2029 character, one unit like "\n", so the
    // sizes match.
    QCOMPARE(view->textCursor().selectedText().size(), text.size());

    QScrollBar* vertical = view->verticalScrollBar();
    QVERIFY(vertical->maximum() > 10);
    // Wrapping to the widget's width leaves no horizontal range.
    QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    vertical->setValue(vertical->maximum() / 2);
    // Where the text stands: the character at the view's top left corner.
    const auto topCharacter = [view] {
      // The document position of the character under the viewport's top left corner.
      return view->cursorForPosition(view->viewport()->rect().topLeft()).position();
    };
    const int top = topCharacter();
    // Scrolling half-way moved the view off the start of the text.
    QVERIFY(top > 0);
    // Closing and showing again keeps the scroll position and the text.
    window.close();
    QVERIFY(!window.isVisible());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(topCharacter(), top);
    QCOMPARE(view->toPlainText(), text);
  }

 private:
  // One folder for all tests, removed when the test object is destroyed.
  QTemporaryDir tempDir;
};

// QTEST_MAIN creates the QApplication that widgets need and runs each test slot. The .moc include
// supplies the Q_OBJECT code for a class declared in a .cpp file.
QTEST_MAIN(TestResultWindow)
#include "test_resultwindow.moc"
