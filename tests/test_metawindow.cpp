// SPDX-License-Identifier: GPL-3.0-or-later
// The meta-analysis window's adapter, driven by object names: its rules are
// core::MetaForm's (tests/test_metaform.cpp); here the Qt side of them:
// adding from the details window, the clipboard, files in each form and
// encoding, editing cells, the forest plot and its exports, the questions'
// buttons, saving onto a full disk, a large file read while the window
// stays responsive, and the form model's replay done on the window.

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "app/Application.h"
#include "app/Windows.h"
#include "core/metaform.h"
#include "forms/Design.h"
#include "forms/SvgPicture.h"
#include "forms/Udetaljer.h"
#include "forms/Umain.h"
#include "forms/Umetaanalyse.h"
#include "forms/Uresultat.h"
#include "forms/Utilfoej.h"
#include "forms/WidgetView.h"
#include "meta/study.h"
#include "platform/exceptions.h"
#include "plot/svg.h"
#include "tests/support/full_disk.h"
#include "tests/support/message_boxes.h"
#include "tests/support/replay_meta.h"
#include "tests/support/window_test.h"
#include "tests/support/windows.h"

namespace {

using testsupport::BoxAnswerer;

QString Data(const char* name) {
  return QStringLiteral(VIMRA_META_DATA "/") + QString::fromLatin1(name);
}

int Count(const QByteArray& text, const QByteArray& what) {
  return static_cast<int>(text.count(what));
}

// A control as its form designs it: enabled unless it says otherwise, its
// tooltip and its text.
struct Designed {
  bool enabled = true;
  QString toolTip;
  QString text;
};

// Read from the .ui file itself, so that a property the window never sets
// is held to the form, not to the window under test.
QMap<QString, Designed> DesignedState(const QString& uiFile) {
  QFile file(uiFile);
  if (!file.open(QIODevice::ReadOnly)) return {};
  QXmlStreamReader xml(&file);
  QMap<QString, Designed> controls;
  QStringList widgets;  // the widget each property belongs to, innermost last
  QString property;
  while (!xml.atEnd()) {
    xml.readNext();
    if (xml.isStartElement() && xml.name() == QLatin1String("widget")) {
      widgets << xml.attributes().value(QLatin1String("name")).toString();
      controls[widgets.last()];
    } else if (xml.isEndElement() && xml.name() == QLatin1String("widget")) {
      widgets.removeLast();
    } else if (xml.isStartElement() && xml.name() == QLatin1String("property")) {
      property = xml.attributes().value(QLatin1String("name")).toString();
    } else if (xml.isStartElement() && !widgets.isEmpty() &&
               (xml.name() == QLatin1String("string") || xml.name() == QLatin1String("bool"))) {
      const QString value = xml.readElementText();
      Designed& d = controls[widgets.last()];
      if (property == QLatin1String("toolTip")) d.toolTip = value;
      if (property == QLatin1String("text")) d.text = value;
      if (property == QLatin1String("enabled")) d.enabled = value == QLatin1String("true");
    }
  }
  return controls;
}

}  // namespace

class TestMetaWindow : public testsupport::WindowTest {
  Q_OBJECT

 public:
  TestMetaWindow() : WindowTest(QLocale(QLocale::Danish, QLocale::Denmark), false) {}

 private slots:
  void addFromTheDetailsWindow();
  void pasteCopiedValueLines();
  void fileInEachFormAndEncoding_data();
  void fileInEachFormAndEncoding();
  void editRemoveAndMove();
  void aBadRowStaysMarkedUntilMended();
  void plotOneSquarePerStudyAndExports();
  void tablesAreCopiedAsHtmlAndText();
  void reviewTabsShowMetaforsFigures();
  void controlCharactersInLabelsGiveWellFormedPictures();
  void closeQuestion();
  void closingTheProgramAsks();
  void responsiveWhileALargeFileLoads();
  void savesOnAFullDiskFailAndKeepTheFiles();
  void aLongFileNameDoesNotWidenTheWindow();
  void theProgramOpensItWithAFile();
  void accessKeysAreUnique();
  void typeAStudyOfThreeKinds();
  void replayFollowsTheFormModel();
  void replayCatchesABrokenAdapter_data();
  void replayCatchesABrokenAdapter();

 private:
  template <class T = QWidget>
  T* Get(const char* name) const {
    return testsupport::Child<T>(meta_.get(), name);
  }
  void Open(const QString& file);
  QString Cell(int row, int column) const;
  // The table's column of that heading (-1: none).
  int ColumnHeaded(const QString& heading) const;
  QString ReplayDifference();

  std::unique_ptr<TMetaanalyse> meta_;
  TVimra* main_ = nullptr;
  void Prepare() override;
  void Finish() override;
};

void TestMetaWindow::Prepare() {
  // A PNG asks its resolution; the tests answer the default.
  forms::SvgPicture::SetResolutionAsker(
      [](QWidget*, plot::Size) { return plot::kDefaultResolution; });
  meta_ = std::make_unique<TMetaanalyse>();
  Metaanalyse = meta_.get();
}

void TestMetaWindow::Finish() {
  delete main_;
  main_ = nullptr;
  Vimra = nullptr;
  Metaanalyse = nullptr;
  meta_.reset();
}

void TestMetaWindow::Open(const QString& file) {
  QVERIFY(meta_->OpenFile(file));
  QTRY_VERIFY_WITH_TIMEOUT(!meta_->Loading(), 20000);
  QCoreApplication::processEvents();
}

QString TestMetaWindow::Cell(int row, int column) const {
  auto* view = Get<QTableView>("Tabel");
  return view->model()->index(row, column).data().toString();
}

void TestMetaWindow::addFromTheDetailsWindow() {
  main_ = new TVimra;
  Vimra = main_;
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_));
  // Two groups of 20 with d 1,125, typed under a comma.
  auto* sameSize = testsupport::Child<QAbstractButton>(main_, "CheckBox1");
  QTest::mouseClick(sameSize, Qt::LeftButton, {}, QPoint(8, sameSize->height() / 2));
  for (const auto& [name, text] : {std::pair{"Edit1", "11,125"},
                                   {"Edit2", "10"},
                                   {"Edit3", "1"},
                                   {"Edit4", "1"},
                                   {"Edit5", "20"},
                                   {"Edit6", "20"}}) {
    testsupport::Child<QLineEdit>(main_, name)->setText(QString::fromUtf8(text));
  }
  QTest::mouseClick(testsupport::Child<QPushButton>(main_, "Button3"), Qt::LeftButton);
  auto* edit = testsupport::Child<QLineEdit>(main_, "Edit1");
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_D, Qt::ControlModifier);
  QVERIFY(main_->Detaljer());
  auto* add = main_->Detaljer()->findChild<QPushButton*>(QStringLiteral("FoejButton"));
  QVERIFY(add);
  QCOMPARE(add->text(), QStringLiteral("Føj til &metaanalyse"));
  QVERIFY(add->isEnabled());
  QTest::mouseClick(add, Qt::LeftButton);
  QVERIFY(meta_->isVisible());
  QCOMPARE(meta_->objectName(), QStringLiteral("Metaanalyse"));
  QCOMPARE(meta_->windowTitle(), QStringLiteral("Metaanalyse"));
  QCOMPARE(meta_->Table().size(), 1u);
  QCOMPARE(Cell(0, 0), QStringLiteral("Nr. 1"));
  // d 1,125 with 20 + 20: g = J(38) d.
  QCOMPARE(Cell(0, ColumnHeaded(QStringLiteral("d"))), QStringLiteral("1,125"));
  QCOMPARE(Cell(0, ColumnHeaded(QStringLiteral("n1"))), QStringLiteral("20"));
  QCOMPARE(Cell(0, ColumnHeaded(QStringLiteral("Hedges' g"))), QStringLiteral("1,103"));
  // One study: its own figures, and why nothing is pooled.
  QCOMPARE(Get<QLabel>("ResultatLabel")->text(),
           QStringLiteral("Der skal mindst to studier til en metaanalyse; der er ét."));
  QTest::mouseClick(add, Qt::LeftButton);
  QCOMPARE(meta_->Table().size(), 2u);
  QVERIFY(Get<QLabel>("ResultatLabel")->text().startsWith(QStringLiteral("2 studier.")));
  // The new row is selected and in view, and the status line names it; the
  // weights say their model.
  auto* view = Get<QTableView>("Tabel");
  QCOMPARE(view->currentIndex().row(), 1);
  QVERIFY(view->selectionModel()->isRowSelected(1, {}));
  QCOMPARE(Get<QLabel>("StatusLabel")->text(),
           QStringLiteral("»Nr. 1« er tilføjet som række 2. Ctrl+Z fortryder."));
  QVERIFY(Get<QLabel>("ResultatLabel")
              ->text()
              .endsWith(QStringLiteral("Forest plot vægter efter tilfældige effekter (REML).")));
  QCOMPARE(view->model()->headerData(ColumnHeaded(QStringLiteral("Hedges' g")) + 3, Qt::Horizontal),
           QVariant(QStringLiteral("Vægt, fast effekt")));

  // Once logged, the study keeps the number the log gave it.
  TResultat log;
  Resultat = &log;
  QTest::mouseClick(testsupport::Child<QPushButton>(main_, "Button4"), Qt::LeftButton);
  QTest::mouseClick(add, Qt::LeftButton);
  Resultat = nullptr;
  QCOMPARE(meta_->Table().size(), 3u);
  QCOMPARE(Cell(2, 0), QStringLiteral("Nr. 1"));
}

void TestMetaWindow::pasteCopiedValueLines() {
  // Two value lines as the details window copies them under a comma.
  QGuiApplication::clipboard()->setText(QStringLiteral(
      "0,762\t0,747\t0,11\t1,40\t0,1\t1,38\t0,33\t0,66\t0,65\t29\t38\t47\t2,41\t38\t20\t20\t0,327\t"
      "0,107\n"
      "0,5\t0,48\t\t\t\t\t\t\t\t\t\t\t2,5\t24\t25\t\t0,2\t0,0446\n"));
  QTest::mouseClick(Get<QPushButton>("IndsaetButton"), Qt::LeftButton);
  QCOMPARE(meta_->Table().size(), 2u);
  QCOMPARE(Cell(0, ColumnHeaded(QStringLiteral("vi"))), QStringLiteral("0,107"));
  QCOMPARE(Cell(1, 0), QString());
  QVERIFY(Get<QLabel>("ResultatLabel")->text().contains(QStringLiteral("Fast effekt: g = ")));
  QVERIFY(meta_->Table().modified());
  // A pasted row that cannot be read is named; the others are added.
  QGuiApplication::clipboard()->setText(
      QStringLiteral("study\tyi\tvi\nA\t0,3\t0,05\nB\tx\t0,05\n"));
  meta_->show();
  QVERIFY(QTest::qWaitForWindowExposed(meta_.get()));
  meta_->activateWindow();
  Get<QTableView>("Tabel")->setFocus();
  BoxAnswerer boxes;
  QTest::keyClick(Get<QTableView>("Tabel"), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(meta_->Table().size(), 4u);  // the bad row too, to be mended
  QVERIFY2(
      boxes.Seen().text.contains(QStringLiteral("Linje 3 (B), kolonne 2 (yi): 'x' er ikke et tal")),
      qPrintable(boxes.Seen().text));
}

void TestMetaWindow::fileInEachFormAndEncoding_data() {
  QTest::addColumn<QString>("file");
  QTest::addColumn<int>("rows");
  QTest::addColumn<QString>("firstLabel");
  QTest::addColumn<QString>("problem");
  QTest::newRow("Danish, Windows-1252")
      << Data("normand1999.csv") << 9 << QStringLiteral("Edinburgh") << QString();
  QTest::newRow("international, UTF-8 with BOM")
      << Data("tvalues.csv") << 6 << QStringLiteral("Study 1") << QString();
  QTest::newRow("tab-separated, UTF-8") << Data("yivi.tsv") << 7 << QString() << QString();
  QTest::newRow("two bad rows") << Data("bad_rows.csv") << 4 << QStringLiteral("A")
                                << QStringLiteral(
                                       "Linje 3 (B), kolonne 2 (yi): 'abc' er ikke et tal\n"
                                       "Linje 4 (C), kolonne 3 (vi): vi skal være større end 0");
}

void TestMetaWindow::fileInEachFormAndEncoding() {
  QFETCH(QString, file);
  QFETCH(int, rows);
  QFETCH(QString, firstLabel);
  QFETCH(QString, problem);
  BoxAnswerer boxes;
  Open(file);
  QCOMPARE(static_cast<int>(meta_->Table().size()), rows);
  QCOMPARE(Cell(0, 0), firstLabel);
  if (problem.isEmpty()) {
    QVERIFY(!boxes.Seen().shown);
    QVERIFY(!meta_->Table().modified());
  } else {
    QVERIFY(boxes.Seen().text.contains(problem));
    QVERIFY(meta_->Table().modified());  // to be saved once the bad rows are mended
  }
  if (file.endsWith(QStringLiteral("normand1999.csv"))) {
    QCOMPARE(Cell(7, 0), QStringLiteral("Umeå"));
    QVERIFY2(Get<QLabel>("ResultatLabel")
                 ->text()
                 .contains(QStringLiteral("Tilfældige effekter (REML): g = -0,54 [-1,14; 0,07]")),
             qPrintable(Get<QLabel>("ResultatLabel")->text()));
  }
}

void TestMetaWindow::editRemoveAndMove() {
  Open(Data("yivi.tsv"));
  auto* view = Get<QTableView>("Tabel");
  QAbstractItemModel* model = view->model();
  QVERIFY(model->setData(model->index(0, 0), QStringLiteral("Første")));
  QCOMPARE(Cell(0, 0), QStringLiteral("Første"));
  // Not a number: refused, named with its row and column, the cell kept.
  const int vi = ColumnHeaded(QStringLiteral("vi"));
  QVERIFY(!model->setData(model->index(1, vi), QStringLiteral("nul")));
  QCOMPARE(Get<QLabel>("StatusLabel")->text(),
           QStringLiteral("Række 2, vi: 'nul' er ikke et tal."));
  QCOMPARE(Cell(1, vi), QStringLiteral("0,09"));
  // Typed in the user's separator.
  QVERIFY(model->setData(model->index(1, vi), QStringLiteral("0,5")));
  QCOMPARE(meta_->Table().studies()[1][meta::Column::Vi], 0.5);
  // Move the first row down, then remove it from its new place.
  view->setCurrentIndex(model->index(0, 0));
  QTest::mouseClick(Get<QPushButton>("NedButton"), Qt::LeftButton);
  QCOMPARE(Cell(1, 0), QStringLiteral("Første"));
  QCOMPARE(view->currentIndex().row(), 1);
  QTest::mouseClick(Get<QPushButton>("OpButton"), Qt::LeftButton);
  QCOMPARE(Cell(0, 0), QStringLiteral("Første"));
  view->selectRow(0);
  QTest::mouseClick(Get<QPushButton>("FjernButton"), Qt::LeftButton);
  QCOMPARE(meta_->Table().size(), 6u);
  QVERIFY(Get<QLabel>("ResultatLabel")->text().startsWith(QStringLiteral("6 studier.")));

  // Every step back with Ctrl+Z, and forth with Ctrl+Shift+Z and the button:
  // the removal, the moves, the edits, then the opened file itself.
  auto* undo = Get<QPushButton>("FortrydButton");
  QCOMPARE(undo->toolTip(), QStringLiteral("Fortryd: fjern række 1 (Ctrl+Z)"));
  meta_->show();
  meta_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(meta_.get()));
  view->setFocus();
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(meta_->Table().size(), 7u);
  QCOMPARE(Cell(0, 0), QStringLiteral("Første"));
  QCOMPARE(Get<QLabel>("StatusLabel")->text(), QStringLiteral("Fortrudt: fjern række 1."));
  for (int i = 0; i < 4; ++i) QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(Cell(0, 0), QString());
  QCOMPARE(Cell(1, vi), QStringLiteral("0,09"));
  QVERIFY(!meta_->Table().modified());  // as the file was opened
  QVERIFY(undo->isEnabled());           // the opening itself
  QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(Cell(0, 0), QStringLiteral("Første"));
  auto* redo = Get<QPushButton>("GentagButton");
  while (redo->isEnabled()) QTest::mouseClick(redo, Qt::LeftButton);
  QCOMPARE(meta_->Table().size(), 6u);
  QVERIFY(meta_->Table().modified());
}

void TestMetaWindow::aBadRowStaysMarkedUntilMended() {
  BoxAnswerer boxes;
  Open(Data("bad_rows.csv"));
  QVERIFY(boxes.Seen().text.contains(QStringLiteral("De står markeret i tabellen")));
  QAbstractItemModel* model = Get<QTableView>("Tabel")->model();
  const int yi = ColumnHeaded(QStringLiteral("yi"));
  const int remark = model->columnCount() - 1;
  // The bad text in its cell, the message (with the study) on the row.
  QCOMPARE(Cell(1, yi), QStringLiteral("abc"));
  const QString message = QStringLiteral("B, kolonne yi: 'abc' er ikke et tal");
  QCOMPARE(Cell(1, remark), message);
  QCOMPARE(model->index(1, 3).data(Qt::ToolTipRole).toString(), message);
  QVERIFY(model->index(1, 0).data(Qt::DecorationRole).isValid());
  QVERIFY(model->index(1, yi).data(Qt::BackgroundRole).isValid());
  QVERIFY(!model->index(0, yi).data(Qt::BackgroundRole).isValid());
  QVERIFY(Get<QLabel>("ResultatLabel")->text().startsWith(QStringLiteral("2 studier.")));
  // Mended, the row is checked anew and pooled.
  QVERIFY(model->setData(model->index(1, yi), QStringLiteral("0,2")));
  QCOMPARE(Cell(1, remark), QString());
  QVERIFY(!model->index(1, 0).data(Qt::ToolTipRole).isValid());
  QVERIFY(Get<QLabel>("ResultatLabel")->text().startsWith(QStringLiteral("3 studier.")));
}

void TestMetaWindow::plotOneSquarePerStudyAndExports() {
  Open(Data("normand1999.csv"));
  const QByteArray svg = meta_->PlotSvg();
  const QByteArray square =
      "fill=\"" + QByteArray::fromStdString(plot::LightPalette().seriesA) + "\"";
  QCOMPARE(Count(svg, square), 9);
  QCOMPARE(Count(svg, "<polygon"), 2);
  QVERIFY(svg.contains("Standardiseret middelforskel (Hedges' g)"));
  auto* plot = Get<QWidget>("Plot");
  QVERIFY(plot->width() > 800 && plot->height() > 9 * 24);

  // Saved for a paper at the figure's physical size, its units at 96 to the
  // inch: the PNG at 300 dpi with that in its pHYs, the PDF one page of the
  // same size in points. The save dialog's chosen name decides the format.
  QTemporaryDir dir;
  const QString png = dir.filePath(QStringLiteral("forest.png"));
  const QString svgFile = dir.filePath(QStringLiteral("forest.svg"));
  const QString pdf = dir.filePath(QStringLiteral("forest.pdf"));
  meta_->PngDialog = [&](QWidget*, const QString&) { return png; };
  meta_->SvgDialog = [&](QWidget*, const QString&) { return svgFile; };
  QTest::mouseClick(Get<QPushButton>("PngButton"), Qt::LeftButton);
  QTest::mouseClick(Get<QPushButton>("SvgButton"), Qt::LeftButton);
  meta_->SvgDialog = [&](QWidget*, const QString&) { return pdf; };
  QTest::mouseClick(Get<QPushButton>("SvgButton"), Qt::LeftButton);
  QSvgRenderer renderer(svgFile);
  QVERIFY(renderer.isValid());
  const QRectF box = renderer.viewBoxF();
  QCOMPARE(box.width(), plot->width());
  const QImage image(png);
  QVERIFY(!image.isNull());
  QCOMPARE(image.size(), QSize(qRound(box.width() * 300 / 96), qRound(box.height() * 300 / 96)));
  QCOMPARE(image.dotsPerMeterX(), 11811);  // 300 / 0.0254
  QCOMPARE(image.dotsPerMeterY(), 11811);
  QFile pdfFile(pdf);
  QVERIFY(pdfFile.open(QIODevice::ReadOnly));
  const QByteArray pdfBytes = pdfFile.readAll();
  QVERIFY(pdfBytes.startsWith("%PDF-"));
  const QRegularExpressionMatch media =
      QRegularExpression(QStringLiteral(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])"))
          .match(QString::fromLatin1(pdfBytes));
  QVERIFY2(media.hasMatch(), "no MediaBox");
  QCOMPARE(pdfBytes.count("/MediaBox"), 1);  // one page
  // Qt writes the page in whole points.
  QVERIFY(qAbs(media.captured(1).toDouble() - box.width() * 0.75) <= 0.5);
  QVERIFY(qAbs(media.captured(2).toDouble() - box.height() * 0.75) <= 0.5);
  // Vector: the text is text, not an image.
  QVERIFY(!pdfBytes.contains("/Subtype /Image"));
  // The per-study results for a supplement, with metafor's figures
  // (data/meta/normand1999.studies.expected) in the user's form.
  const QString results = dir.filePath(QStringLiteral("resultater.csv"));
  meta_->ResultsDialog = [&](QWidget*, const QString&) { return results; };
  QTest::mouseClick(Get<QPushButton>("ResultaterButton"), Qt::LeftButton);
  QFile saved(results);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QList<QByteArray> rows = saved.readAll().split('\n');
  QCOMPARE(rows.size(), 11);  // the header, 9 studies, the empty end
  QCOMPARE(rows[0], QByteArray("\xEF\xBB\xBFstudy;g;var_g;ci_low;ci_high;w_fe;w_re\r"));
  QVERIFY2(rows[1].startsWith("Edinburgh;-0,35516964"), rows[1].constData());
  QVERIFY2(rows[1].contains(";-0,57919511") && rows[1].contains(";29,047020"), rows[1].constData());

  QTest::mouseClick(Get<QPushButton>("KopierBilledeButton"), Qt::LeftButton);
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  QVERIFY(copied->hasImage());
  QCOMPARE(copied->data(QStringLiteral("image/svg+xml")), svg);
}

// The tables go to the clipboard as HTML (one <tr> per study, for Word and
// LibreOffice) and as tab-separated text (for spreadsheets).
void TestMetaWindow::tablesAreCopiedAsHtmlAndText() {
  Open(Data("normand1999.csv"));
  const auto copy = [this](const char* action) {
    QGuiApplication::clipboard()->clear();
    auto* found = meta_->findChild<QAction*>(QString::fromLatin1(action));
    if (!found) return std::pair<QString, QString>();
    found->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    return std::pair(copied->html(), copied->text());
  };
  const auto rows = [](const QString& html) { return html.count(QStringLiteral("<tr>")); };

  // The table's context menu holds all three.
  QCOMPARE(Get<QTableView>("Tabel")->actions().size(), 3);
  const auto [studies, studiesText] = copy("KopierTabelAction");
  QCOMPARE(rows(studies), 1 + 9);
  QVERIFY(studies.contains(QStringLiteral(">Edinburgh</td>")));
  const QStringList lines = studiesText.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 1 + 9);
  QVERIFY(lines[1].startsWith(QStringLiteral("Edinburgh\t")));

  const auto [apa, apaText] = copy("KopierApaAction");
  QCOMPARE(rows(apa), 1 + 9 + 1);  // the header, the studies, the pooled line
  // metafor's -0.5371 [-1.1421, 0.0679] (data/meta/normand1999.REML.expected).
  QVERIFY2(apa.contains(QStringLiteral(">-0,54</td><td style=\"text-align:right\">[-1,14; 0,07]")),
           qPrintable(apa));
  QVERIFY(apaText.contains(QStringLiteral("Samlet, tilfældige effekter (REML)\t-0,54")));

  const auto [pooled, pooledText] = copy("KopierSamletAction");
  QCOMPARE(rows(pooled), 1 + 3);
  QVERIFY(pooledText.contains(QStringLiteral("Prædiktionsinterval")));
}

// dat.raudenbush1985 with the tester as subgroup and weeks as moderator:
// each tab shows metafor's figures (tests/data/meta/raudenbush1985_window.R
// prints them) and its picture, computed when the tab is first shown.
void TestMetaWindow::reviewTabsShowMetaforsFigures() {
  Open(Data("raudenbush1985_window.csv"));
  meta_->resize(1366, 740);
  meta_->show();
  QVERIFY(QTest::qWaitForWindowExposed(meta_.get()));
  const auto text = [this](const char* label) { return Get<QLabel>(label)->text(); };
  const auto svg = [this](const char* picture) { return Get<forms::SvgPicture>(picture)->Svg(); };
  const auto has = [](const QString& shown, const char* part) {
    return shown.contains(QString::fromUtf8(part)) ? QString() : shown + " lacks " + part;
  };
  const auto expect = [&](const QString& missing) {
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
  };
  // rma() and confint().
  expect(has(text("ResultatLabel"),
             "Model: tilfældige effekter, τ² ved REML, intervaller efter z, k = 19."));
  expect(has(text("ResultatLabel"),
             "Q-profilintervaller (95 %): τ² [0,0059; 0,1977]; τ [0,0766; 0,4446]; I² [18,31; "
             "88,32] %; H² [1,22; 8,56]."));
  QVERIFY(svg("Funnel").isEmpty());  // not shown yet

  auto* tabs = Get<QTabWidget>("ResultatFaner");
  tabs->setCurrentIndex(core::MetaForm::kBiasTab);
  // regtest(), ranktest(), trimfill(), fsn().
  expect(has(text("EggerLabel"), "z = 2,526; p = 0,012; grænseestimat -0,2169 [-0,4642; 0,0304]"));
  expect(has(text("RangLabel"), "Kendalls τ = 0,300; p = 0,074"));
  expect(has(text("TrimFillLabel"),
             "3 studier tilføjet på venstre side; justeret estimat 0,0282 "
             "[-0,1170; 0,1734] (95 %-KI); τ² = 0,0769"));
  expect(has(text("FailSafeLabel"), "Fail-safe N (Rosenthal): 26"));
  QVERIFY(Get<QLabel>("BiasNoteLabel")->isHidden());  // 19 studies
  QVERIFY(!Get<QLabel>("EggerLabel")->toolTip().isEmpty());
  // 19 studies filled, the 3 added open (and the key's open circle).
  QCOMPARE(Count(svg("Funnel"), "<circle"), 19 + 3 + 1);
  QCOMPARE(Count(svg("Funnel"), "fill=\"none\""), 3 + 1);

  tabs->setCurrentIndex(core::MetaForm::kSensitivityTab);
  // leave1out(): Rosenthal et al. 1974 left out, and Maxwell 1970, whose
  // omission moves the estimate most (0.0473 against 0.0837).
  expect(has(text("FoelsomhedTabel"),
             "Rosenthal et al. 1974      18   0,0952  0,0588  [-0,0201; 0,2105]"));
  expect(has(text("FoelsomhedTabel"), "* Maxwell 1970"));
  QCOMPARE(Count(svg("FoelsomhedPlot"), "<circle"), 19);
  QVERIFY(svg("FoelsomhedPlot").contains("Maxwell 1970"));
  auto* plot = Get<forms::SvgPicture>("FoelsomhedPlot");
  QVERIFY(plot->width() >= 860 && plot->height() > 19 * 24);

  tabs->setCurrentIndex(core::MetaForm::kSubgroupTab);
  // rma(mods = ~ factor(tester)) and each tester on its own; rma(mods = ~ weeks).
  expect(has(text("UndergrupperLabel"),
             "aware        10   0,0466  0,0725  [-0,0954; 0,1887]  0,0256   51,57"));
  expect(has(text("UndergrupperLabel"), "QM(1) = 0,836; p = 0,361"));
  expect(has(text("RegressionLabel"), "Hældning: b1 = -0,0157 (SE 0,0057; z = -2,740; p = 0,006)"));
  expect(has(text("RegressionLabel"), "QE(17) = 27,673; p = 0,049"));
  expect(has(text("RegressionLabel"), "R² = 40,62 %"));
  QCOMPARE(Count(svg("UndergruppePlot"), "<polygon"), 2 + 1);  // each tester's and all studies'
  QCOMPARE(Count(svg("Boble"), "<circle"), 19);
  QCOMPARE(Count(svg("Boble"), "<polygon"), 1);  // the band about the line

  tabs->setCurrentIndex(core::MetaForm::kReportTab);
  expect(has(text("RapportDaLabel"), "Trim-and-fill tilføjede 3 studier på venstre side"));
  expect(has(text("RapportEnLabel"),
             "Egger's regression test for funnel plot asymmetry gave z = 2.53 (p = 0.012)."));
  QTest::mouseClick(Get<QPushButton>("KopierRapportEnButton"), Qt::LeftButton);
  QCOMPARE(QGuiApplication::clipboard()->text(), text("RapportEnLabel"));
  QTest::mouseClick(Get<QPushButton>("KopierRapportDaButton"), Qt::LeftButton);
  QCOMPARE(QGuiApplication::clipboard()->text(), text("RapportDaLabel"));

  // The level reaches every interval: 90 %.
  auto* level = Get<QLineEdit>("NiveauEdit");
  level->setText(QStringLiteral("90"));
  emit level->editingFinished();
  expect(has(text("RapportDaLabel"), "(90 %-KI"));
  expect(has(text("ResultatLabel"), "Q-profilintervaller (90 %)"));
  expect(has(text("ResultatLabel"), "\n90 %-prædiktionsinterval: "));
}

// A NUL, U+0001, a tab, a form feed, DEL and a malformed UTF-8 byte in the
// labels: the plot, its export and its copy are well-formed XML that shows
// each as a sign, and the table keeps each label as typed.
void TestMetaWindow::controlCharactersInLabelsGiveWellFormedPictures() {
  const std::string labels[] = {
      std::string("Nul\0her", 7), "En\x01to",         "Tab\tstop", "Side\fskift", "Slet\x7f",
      "Brudt \xC3 tegn",          "Hel <&> \"tekst\""};
  double g = 0.1;
  for (const std::string& label : labels) {
    meta::Study study;
    study.label = label;
    study[meta::Column::Yi] = g += 0.1;
    study[meta::Column::Vi] = 0.04;
    meta_->AddStudy(study);
  }
  QCOMPARE(Cell(1, 0), QStringLiteral("En\x01to"));
  QCOMPARE(Cell(3, 0), QStringLiteral("Side\fskift"));
  const QByteArray svg = meta_->PlotSvg();
  QXmlStreamReader reader(svg);
  while (!reader.atEnd()) reader.readNext();
  QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
  QVERIFY(QSvgRenderer(svg).isValid());
  for (const char* shown :
       {">Nul\u2400her</text>", ">En\u2401to</text>", ">Tab\u2409stop</text>",
        ">Side\u240cskift</text>", ">Slet\u2421</text>", ">Brudt \ufffd tegn</text>",
        ">Hel &lt;&amp;&gt; &quot;tekst&quot;</text>"}) {
    QVERIFY2(svg.contains(shown), shown);
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("forest.svg"));
  meta_->SvgDialog = [&](QWidget*, const QString&) { return file; };
  QTest::mouseClick(Get<QPushButton>("SvgButton"), Qt::LeftButton);
  QFile saved(file);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QXmlStreamReader savedReader(&saved);
  while (!savedReader.atEnd()) savedReader.readNext();
  QVERIFY2(!savedReader.hasError(), qPrintable(savedReader.errorString()));
}

void TestMetaWindow::closeQuestion() {
  QVERIFY(meta_->MayCloseProgram(nullptr));  // an empty table asks nothing
  QGuiApplication::clipboard()->setText(QStringLiteral("yi;vi\n0,3;0,05\n0,1;0,02\n"));
  meta_->IndsaetButtonClick();
  {
    BoxAnswerer boxes({QMessageBox::Cancel});
    QVERIFY(!meta_->MayCloseProgram(nullptr));
    QCOMPARE(boxes.Seen().text, QStringLiteral("Tabellen over studier i metaanalysen er ikke "
                                               "gemt.\n\nVil du gemme den først?"));
    // The page asks with the same words.
    QCOMPARE(boxes.Seen().saveCaptions,
             (QStringList{QStringLiteral("Gem"), QStringLiteral("Gem ikke"),
                          QStringLiteral("Annuller")}));
  }
  {
    BoxAnswerer boxes({QMessageBox::Discard});
    QVERIFY(meta_->MayCloseProgram(nullptr));
  }
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("studier.csv"));
  meta_->SaveDialog = [&](QWidget*, const QString&) { return file; };
  {
    BoxAnswerer boxes({QMessageBox::Save});
    QVERIFY(meta_->MayCloseProgram(nullptr));
  }
  QFile saved(file);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QCOMPARE(saved.readAll(), QByteArray("\xEF\xBB\xBFstudy;yi;vi\r\n;0,3;0,05\r\n;0,1;0,02\r\n"));
  BoxAnswerer none;
  QVERIFY(meta_->MayCloseProgram(nullptr));
  QVERIFY(!none.Seen().shown);
}

// Each save of the window on a full disk: an error naming the file, the
// earlier file whole, and the table still unsaved.
void TestMetaWindow::savesOnAFullDiskFailAndKeepTheFiles() {
  testsupport::FullDisk disk;
  if (!disk.SkipReason().empty()) QSKIP(disk.SkipReason().c_str());
  const std::string earlier = "tidligere\r\n";
  for (const char* name : {"studier.csv", "resultater.csv", "forest.png", "forest.svg"}) {
    QVERIFY(testsupport::FullDisk::Put(disk.File(name), earlier));
  }
  QVERIFY(disk.Fill());
  Open(Data("normand1999.csv"));
  QGuiApplication::clipboard()->setText(QStringLiteral("yi;vi\n0,3;0,05\n"));
  meta_->IndsaetButtonClick();
  QVERIFY(meta_->Table().modified());

  const auto file = [&](const char* name) { return QString::fromStdString(disk.File(name)); };
  const std::pair<const char*, std::function<void()>> saves[] = {
      {"studier.csv", [&] { meta_->SaveToFile(file("studier.csv")); }},
      {"resultater.csv",
       [&] {
         meta_->ResultsDialog = [&](QWidget*, const QString&) { return file("resultater.csv"); };
         meta_->ResultaterButtonClick();
       }},
      {"forest.png",
       [&] {
         meta_->PngDialog = [&](QWidget*, const QString&) { return file("forest.png"); };
         meta_->PngButtonClick();
       }},
      {"forest.svg",
       [&] {
         meta_->SvgDialog = [&](QWidget*, const QString&) { return file("forest.svg"); };
         meta_->SvgButtonClick();
       }},
  };
  for (const auto& [name, save] : saves) {
    QString message;
    try {
      save();
    } catch (const rtl::Exception& error) {
      message = QString::fromStdString(error.Message());
    }
    QCOMPARE(message, "Kan ikke skrive filen " + file(name) + ": disken er fuld");
    QFile saved(file(name));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll().toStdString(), earlier);
  }
  QVERIFY(meta_->Table().modified());

  // Closing with "Gem" onto the full disk says why and keeps the program.
  meta_->SaveDialog = [&](QWidget*, const QString&) { return file("studier.csv"); };
  BoxAnswerer boxes({QMessageBox::Save, QMessageBox::Ok});
  QVERIFY(!meta_->MayCloseProgram(nullptr));
  QCOMPARE(boxes.LastText(), "Kan ikke skrive filen " + file("studier.csv") + ": disken er fuld.");
  QVERIFY(meta_->Table().modified());
}

// A 250-byte name in the status line once widened the window beyond the
// screen: it is shortened there, and whole in the tooltip.
void TestMetaWindow::aLongFileNameDoesNotWidenTheWindow() {
  QTemporaryDir dir;
  const QString name = dir.filePath(QString(246, QLatin1Char('s')) + QStringLiteral(".csv"));
  QVERIFY(QFile::copy(Data("normand1999.csv"), name));
  meta_->show();
  QVERIFY(QTest::qWaitForWindowExposed(meta_.get()));
  const int width = meta_->width();
  Open(name);
  QCoreApplication::processEvents();
  QCOMPARE(meta_->width(), width);
  QVERIFY(meta_->minimumSizeHint().width() <= width);
  auto* status = Get<QLabel>("StatusLabel");
  QVERIFY(status->text().startsWith(QStringLiteral("9 studier indlæst fra sss")));
  QVERIFY(status->text().contains(QChar(0x2026)));
  QCOMPARE(status->toolTip(), name);
}

// Ctrl+Shift+M and "Vimra2 meta FILE --window" go through
// app::Windows::ShowMetaanalyse: the window is made if need be, shown and
// given the file.
void TestMetaWindow::theProgramOpensItWithAFile() {
  meta_.reset();
  Metaanalyse = nullptr;
  {
    app::Windows windows;
    QVERIFY(!Metaanalyse);
    windows.ShowMetaanalyse(Data("normand1999.csv"));
    QVERIFY(Metaanalyse && Metaanalyse->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(!Metaanalyse->Loading(), 20000);
    QCoreApplication::processEvents();
    QCOMPARE(Metaanalyse->Table().size(), 9u);
    windows.ShowMetaanalyse();  // again, as the key does: the same window and table
    QCOMPARE(Metaanalyse->Table().size(), 9u);
  }
  QVERIFY(!Metaanalyse);
  meta_ = std::make_unique<TMetaanalyse>();
  Metaanalyse = meta_.get();
}

// Each "&" letter of the window belongs to one control.
void TestMetaWindow::accessKeysAreUnique() {
  QMap<QChar, QString> owners;
  // The window's own: "Tilføj studie" has its own letters.
  meta_->TilfoejStudieButtonClick();
  for (QWidget* w : meta_->findChildren<QWidget*>()) {
    if (w->window() != meta_.get()) continue;
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(w)) text = button->text();
    if (auto* label = qobject_cast<QLabel*>(w)) text = label->text();
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at < 0 || at + 1 >= text.size()) continue;
    const QChar key = text.at(at + 1).toLower();
    QVERIFY2(!owners.contains(key),
             qPrintable(QStringLiteral("Alt+%1: %2 and %3").arg(key, owners.value(key), text)));
    owners.insert(key, text);
  }
}

int TestMetaWindow::ColumnHeaded(const QString& heading) const {
  const QAbstractItemModel* model = Get<QTableView>("Tabel")->model();
  for (int c = 0; c < model->columnCount(); ++c) {
    if (model->headerData(c, Qt::Horizontal).toString() == heading) return c;
  }
  return -1;
}

// "Tilføj studie…" for a 2x2 table, a p value and medians: the dialog shows
// g, var g and the rule as the fields are typed, names a bad field, and adds
// the row with the kind's figures. The figures are
// tests/data/convert_values.R's (metafor 3.8.1; Luo et al. 2018 and Wan et
// al. 2014 for the medians).
void TestMetaWindow::typeAStudyOfThreeKinds() {
  meta_->show();
  QVERIFY(QTest::qWaitForWindowExposed(meta_.get()));
  QCOMPARE(Get<QPushButton>("TilfoejStudieButton")->text(), QStringLiteral("Tilføj st&udie…"));
  struct Case {
    const char* kind;
    QStringList fields;
    const char* label;
    const char* shown;
    const char* column;  // one of the kind's figures, in its column
    const char* g;       // the table's g, to its 3 decimals
  };
  const Case cases[] = {
      // escalc("OR2DL", ai = 135, bi = 15, ci = 40, di = 10): 0.447089, var 0.060511
      {"2×2-tabel",
       {"135", "15", "40", "10"},
       "Tabel",
       "g = 0,4471, var g = 0,0605",
       "ai",
       "0,447"},
      // escalc("SMD", ti = qt(1 - 0.03/2, 43), 20, 25): 0.661524, var 0.094862
      {"Tosidet p-værdi med størrelser",
       {"0,03", "20", "25"},
       "P",
       "g = 0,6615, var g = 0,0949",
       "p",
       "0,662"},
      // Luo/Wan means, then escalc("SMD"): 0.357504, var 0.054423
      {"Medianer med kvartiler",
       {"50", "42", "61", "35", "45", "38", "55", "40"},
       "Median",
       "g = 0,3575, var g = 0,0544",
       "med1",
       "0,358"},
  };
  for (const Case& c : cases) {
    const QString kind = QString::fromUtf8(c.kind);
    QTest::mouseClick(Get<QPushButton>("TilfoejStudieButton"), Qt::LeftButton);
    TTilfoej* dialog = meta_->TypingDialog();
    QVERIFY(dialog);
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->objectName(), QStringLiteral("Tilfoej"));
    auto* kinds = testsupport::Child<QComboBox>(dialog, "ArtBox");
    kinds->setCurrentIndex(kinds->findText(kind));
    QCOMPARE(kinds->currentText(), kind);
    auto* add = testsupport::Child<QPushButton>(dialog, "TilfoejButton");
    QVERIFY(!add->isEnabled());
    for (int i = 0; i < c.fields.size(); ++i) {
      auto* edit = testsupport::Child<QLineEdit>(
          dialog, qPrintable(QStringLiteral("Felt%1Edit").arg(i + 1)));
      QVERIFY(edit->isVisible());
      edit->setFocus();
      QTest::keyClicks(edit, c.fields[i]);
    }
    if (c.fields.size() < 8) {
      QVERIFY(!testsupport::Child<QLineEdit>(
                   dialog, qPrintable(QStringLiteral("Felt%1Edit").arg(c.fields.size() + 1)))
                   ->isVisible());
    }
    auto* shown = testsupport::Child<QLabel>(dialog, "OmregningLabel");
    QVERIFY2(shown->text().startsWith(QString::fromUtf8(c.shown)), qPrintable(shown->text()));
    QVERIFY(add->isEnabled());
    QTest::keyClicks(testsupport::Child<QLineEdit>(dialog, "StudieEdit"),
                     QString::fromUtf8(c.label));
    QTest::mouseClick(add, Qt::LeftButton);
    QVERIFY(!dialog->isVisible());
    const std::size_t row = meta_->Table().size() - 1;
    QCOMPARE(Cell(static_cast<int>(row), 0), QString::fromUtf8(c.label));
    const int column = ColumnHeaded(QString::fromUtf8(c.column));
    QVERIFY2(column >= 0, c.column);
    QCOMPARE(Cell(static_cast<int>(row), column), c.fields[0]);
    QCOMPARE(Cell(static_cast<int>(row), ColumnHeaded(QStringLiteral("Hedges' g"))),
             QString::fromUtf8(c.g));
  }
  QCOMPARE(meta_->Table().size(), 3u);
  // One step each.
  meta_->FortrydButtonClick();
  QCOMPARE(meta_->Table().size(), 2u);

  // A bad field is named, and nothing is added; Annuller closes.
  QTest::mouseClick(Get<QPushButton>("TilfoejStudieButton"), Qt::LeftButton);
  TTilfoej* dialog = meta_->TypingDialog();
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  auto* kinds = testsupport::Child<QComboBox>(dialog, "ArtBox");
  kinds->setCurrentIndex(kinds->findText(QStringLiteral("Tosidet p-værdi med størrelser")));
  QCOMPARE(testsupport::Child<QLineEdit>(dialog, "Felt1Edit")->text(), QString());
  for (const auto& [edit, text] :
       {std::pair{"Felt1Edit", "1"}, {"Felt2Edit", "20"}, {"Felt3Edit", "25"}}) {
    QTest::keyClicks(testsupport::Child<QLineEdit>(dialog, edit), QString::fromUtf8(text));
  }
  const QString message = testsupport::Child<QLabel>(dialog, "OmregningLabel")->text();
  QVERIFY2(message.startsWith(QStringLiteral("p-værdi, tosidet (p): ")), qPrintable(message));
  QVERIFY(!testsupport::Child<QPushButton>(dialog, "TilfoejButton")->isEnabled());
  QTest::mouseClick(testsupport::Child<QPushButton>(dialog, "AnnullerButton"), Qt::LeftButton);
  QVERIFY(!dialog->isVisible());
  QCOMPARE(meta_->Table().size(), 2u);
}

// The main window's close asks about the table as it asks about the log;
// cancelling keeps the program open.
void TestMetaWindow::closingTheProgramAsks() {
  main_ = new TVimra;
  Vimra = main_;
  main_->show();
  QVERIFY(QTest::qWaitForWindowExposed(main_));
  QGuiApplication::clipboard()->setText(QStringLiteral("yi;vi\n0,3;0,05\n"));
  meta_->IndsaetButtonClick();
  BoxAnswerer boxes({QMessageBox::Cancel});
  main_->close();
  QVERIFY(boxes.Seen().text.startsWith(QStringLiteral("Tabellen over studier")));
  QVERIFY(main_->isVisible());
  QCOMPARE(meta_->Table().size(), 1u);
}

void TestMetaWindow::responsiveWhileALargeFileLoads() {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("stor.csv"));
  {
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    QByteArray bytes = "study;yi;vi\n";
    for (int i = 0; i < 100000; ++i) {
      bytes += "S" + QByteArray::number(i) + ";0," + QByteArray::number(i % 97) + ";0,0" +
               QByteArray::number(1 + i % 9) + "\n";
    }
    out.write(bytes);
  }
  QVERIFY(meta_->OpenFile(file));
  // The file is read off the window's thread: the window answers at once.
  QVERIFY(meta_->Loading());
  QVERIFY(!Get<QPushButton>("AabnButton")->isEnabled());
  QElapsedTimer timer;
  timer.start();
  QCoreApplication::processEvents();
  QVERIFY(timer.elapsed() < 200);
  QTRY_VERIFY_WITH_TIMEOUT(!meta_->Loading(), 30000);
  QCoreApplication::processEvents();
  QCOMPARE(meta_->Table().size(), 100000u);
  QVERIFY(Get<QPushButton>("AabnButton")->isEnabled());
  // Too many rows for a readable plot: the figures stand, the plot says why.
  QVERIFY(meta_->PlotSvg().isEmpty());
  QCOMPARE(Get<QLabel>("StatusLabel")->text(), QString::fromUtf8(meta::kForestTooLarge));
  QVERIFY(Get<QLabel>("ResultatLabel")->text().startsWith(QStringLiteral("100000 studier.")));
}

// The form model's replay (tests/support/replay_meta.h) done on the window:
// after each action every compared control, row, box and question is as the
// model on a view that only remembers says, or as the form designs it. The
// first difference, or an empty string.
QString TestMetaWindow::ReplayDifference() {
  const QMap<QString, Designed> designed = DesignedState(QStringLiteral(VIMRA_META_FORM));
  if (!designed.contains(QStringLiteral("FortrydButton"))) {
    return QStringLiteral("the designed controls lack FortrydButton");
  }
  QTemporaryDir dir;
  QString opened;
  meta_->OpenDialog = [&](QWidget*, const QString&) { return opened; };
  meta_->SaveDialog = [&](QWidget*, const QString&) {
    return dir.filePath(QStringLiteral("gemt.csv"));
  };
  auto* view = Get<QTableView>("Tabel");
  QAbstractItemModel* model = view->model();
  const std::vector<testsupport::MetaStep> steps = testsupport::MetaReplay(17, 150);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const testsupport::MetaStep& step = steps[i];
    const testsupport::MetaAction& a = step.action;
    const QString where = QStringLiteral("step %1 (%2 %3 %4)")
                              .arg(i)
                              .arg(static_cast<int>(a.kind))
                              .arg(QString::fromStdString(a.control))
                              .arg(a.value);
    const QMessageBox::StandardButton answer = !a.answer || *a.answer == 2 ? QMessageBox::Cancel
                                               : *a.answer == 0            ? QMessageBox::Save
                                                                           : QMessageBox::Discard;
    BoxAnswerer boxes({answer, QMessageBox::Ok});
    const QString control = QString::fromStdString(a.control);
    switch (a.kind) {
      case testsupport::MetaAction::Kind::Click:
        if (control == QLatin1String("MetodeBox") || control == QLatin1String("FoelsomhedBox")) {
          Get<QComboBox>(a.control.c_str())->setCurrentIndex(a.value);
        } else if (control == QLatin1String("ResultatFaner")) {
          Get<QTabWidget>("ResultatFaner")->setCurrentIndex(a.value);
        } else if (control == QLatin1String("NiveauEdit")) {
          auto* level = Get<QLineEdit>("NiveauEdit");
          level->setText(QString::fromStdString(a.text));
          emit level->editingFinished();
        } else if (control == QLatin1String("KnhaBox")) {
          Get<QCheckBox>("KnhaBox")->setChecked(a.value != 0);
        } else {
          view->clearSelection();
          view->setCurrentIndex(a.value >= 0 ? model->index(a.value, 0) : QModelIndex());
          if (a.value >= 0) view->selectRow(a.value);
          QTest::mouseClick(Get<QPushButton>(a.control.c_str()), Qt::LeftButton);
        }
        break;
      case testsupport::MetaAction::Kind::Paste:
        QGuiApplication::clipboard()->setText(QString::fromStdString(a.text));
        QTest::mouseClick(Get<QPushButton>("IndsaetButton"), Qt::LeftButton);
        break;
      case testsupport::MetaAction::Kind::Open: {
        opened = dir.filePath(QString::fromStdString(a.file));
        QFile file(opened);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
          return where + QStringLiteral(": cannot write ") + opened;
        }
        file.write(QByteArray::fromStdString(a.text));
        file.close();
        QTest::mouseClick(Get<QPushButton>("AabnButton"), Qt::LeftButton);
        if (!QTest::qWaitFor([this] { return !meta_->Loading(); }, 20000)) {
          return where + QStringLiteral(": still reading");
        }
        QCoreApplication::processEvents();
        break;
      }
      case testsupport::MetaAction::Kind::Close:
        meta_->MayCloseProgram(nullptr);
        break;
      case testsupport::MetaAction::Kind::Add:
        meta_->AddStudy(testsupport::ReplayStudy(a.value));
        break;
    }
    QStringList messages, questions;
    for (const testsupport::BoxSeen& box : boxes.All()) {
      (box.icon == QMessageBox::Question ? questions : messages) << box.text;
    }
    const auto texts = [](const std::vector<std::string>& list) {
      QStringList out;
      for (const std::string& text : list) out << QString::fromStdString(text);
      return out;
    };
    if (messages != texts(step.messages)) return where + QStringLiteral(": ") + messages.join('|');
    if (questions != texts(step.questions)) {
      return where + QStringLiteral(": ") + questions.join('|');
    }
    for (const auto& [name, state] : step.controls) {
      const QString id = QString::fromStdString(name);
      auto* widget = Get<QWidget>(name.c_str());
      const Designed& d = designed[id];
      const QString at = where + QStringLiteral(": ") + id;
      if (widget->isEnabled() != state.enabled.value_or(d.enabled)) {
        return at + QStringLiteral(".enabled");
      }
      if (widget->isHidden() == state.visible.value_or(true)) {
        return at + QStringLiteral(".visible");
      }
      // The status line's tooltip is the file's whole path, which differs.
      if (id != QLatin1String("StatusLabel") &&
          widget->toolTip() !=
              (state.toolTip ? QString::fromStdString(*state.toolTip) : d.toolTip)) {
        return at + QStringLiteral(".toolTip is ") + widget->toolTip();
      }
      QString text;
      if (auto* label = qobject_cast<QLabel*>(widget)) text = label->text();
      if (auto* button = qobject_cast<QAbstractButton*>(widget)) text = button->text();
      if (text != (state.caption ? QString::fromStdString(*state.caption) : d.text)) {
        return at + QStringLiteral(".caption is ") + text;
      }
    }
    if (static_cast<std::size_t>(model->rowCount()) != step.rows.size()) {
      return where + QStringLiteral(": %1 rows").arg(model->rowCount());
    }
    for (std::size_t r = 0; r < step.rows.size(); ++r) {
      const std::vector<std::string>& cells = step.rows[r];
      const int row = static_cast<int>(r);
      const QString at = where + QStringLiteral(": row %1").arg(row);
      if (model->index(row, 0).data(Qt::ToolTipRole).toString() !=
          QString::fromStdString(cells[0])) {
        return at + QStringLiteral("'s message");
      }
      if (Cell(row, 0) != QString::fromStdString(cells[1])) return at + QStringLiteral("'s label");
      for (std::size_t c = 3; c < cells.size(); ++c) {
        const int column = ColumnHeaded(QStringLiteral("Hedges' g")) + static_cast<int>(c - 3);
        if (Cell(row, column) != QString::fromStdString(cells[c])) {
          return at + QStringLiteral(", column %1 is ").arg(column) + Cell(row, column);
        }
      }
    }
  }
  return {};
}

void TestMetaWindow::replayFollowsTheFormModel() {
  const QString difference = ReplayDifference();
  QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

namespace {

// An adapter that drops one call: "Gentag" keeps the state it was designed
// with, enabled with nothing to redo.
class DroppingView final : public forms::WidgetView {
 public:
  using WidgetView::WidgetView;
  void SetEnabled(std::string_view control, bool enabled) override {
    if (control != "GentagButton") WidgetView::SetEnabled(control, enabled);
  }
};

}  // namespace

// The replay is no stronger than its comparison: the window on a faulty
// adapter, and only that, must part from the trace, where the same window
// with the plain adapter follows it.
void TestMetaWindow::replayCatchesABrokenAdapter_data() {
  QTest::addColumn<bool>("broken");
  QTest::newRow("plain") << false;
  QTest::newRow("broken") << true;
}

void TestMetaWindow::replayCatchesABrokenAdapter() {
  QFETCH(const bool, broken);
  forms::ViewMaker maker;
  if (broken) maker = [](QWidget& w) { return std::make_unique<DroppingView>(w); };
  Metaanalyse = nullptr;
  meta_ = std::make_unique<TMetaanalyse>(nullptr, maker);
  Metaanalyse = meta_.get();
  const QString difference = ReplayDifference();
  QVERIFY2(difference.isEmpty() != broken, qPrintable(difference));
  if (broken) {
    QVERIFY2(difference.contains(QStringLiteral("GentagButton.enabled")), qPrintable(difference));
  }
}

int main(int argc, char** argv) {
  app::Application app(argc, argv);
  forms::InstallFontSubstitutes();
  TestMetaWindow test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_metawindow.moc"
