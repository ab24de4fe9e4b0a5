// SPDX-License-Identifier: GPL-3.0-or-later
// Printing the log through a real print queue: a private CUPS daemon on a
// port of its own, with a cups-pdf queue as the default printer, so that the
// printout can be read back. Needs root, since cupsd runs the cups-pdf
// backend as root only when cupsd itself runs as root.

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <optional>

#include "app/Application.h"
#include "app/Printing.h"
#include "core/resultlog.h"
#include "forms/Design.h"
#include "forms/Uresultat.h"
#include "platform/exceptions.h"
#include "tests/support/message_boxes.h"

namespace {

constexpr char kQueue[] = "vimra2-pdf";
// A user the system does not know: cups-pdf then writes to its directory
// for anonymous jobs, which its configuration names.
constexpr char kJobUser[] = "vimra2-test-job";
constexpr char kCupsPdfConfig[] = "/etc/cups/cups-pdf.conf";
constexpr char kCupsPdfPpd[] = "/usr/share/ppd/cups-pdf/CUPS-PDF_noopt.ppd";

int FreePort() {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), size) == 0 &&
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  ::close(fd);
  return port;
}

// Runs a CUPS or poppler tool; its standard output, or nothing when it
// failed.
std::optional<QString> Run(const QString& tool, const QStringList& arguments) {
  QProcess process;
  // The tools ask as root, who may manage the queue; only the print itself
  // comes from the unknown user.
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("CUPS_USER"));
  process.setProcessEnvironment(environment);
  process.start(tool, arguments);
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0) {
    qWarning("%s %s: %s", qPrintable(tool), qPrintable(arguments.join(' ')),
             process.readAllStandardError().constData());
    return std::nullopt;
  }
  return QString::fromUtf8(process.readAllStandardOutput());
}

// The output of a tool that must not fail.
QString Output(const QString& tool, const QStringList& arguments) {
  return Run(tool, arguments).value_or(QString());
}

// Where cups-pdf puts the jobs of users it does not know.
QString AnonymousOutputDir() {
  QFile config(QString::fromLatin1(kCupsPdfConfig));
  QString dir = QStringLiteral("/var/spool/cups-pdf/ANONYMOUS");
  if (config.open(QIODevice::ReadOnly)) {
    const QRegularExpression line(QStringLiteral("^\\s*AnonDirName\\s+(\\S+)"),
                                  QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(config.readAll()));
    if (match.hasMatch()) dir = match.captured(1);
  }
  return dir;
}

// The PDF files written in the directory since the moment.
QStringList PdfsSince(const QString& dir, const QDateTime& since) {
  QStringList written;
  for (const QFileInfo& file : QDir(dir).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files)) {
    if (file.lastModified() >= since) written << file.filePath();
  }
  return written;
}

QString WithoutWhitespace(QString text) {
  return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Runs the action and answers the error box it shows; returns its text, or
// a null string when none came up.
QString AnswerErrorBox(const std::function<void()>& action) {
  testsupport::BoxAnswerer answerer;
  action();
  return answerer.LastText();
}

}  // namespace

class TestPrintQueue : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void cleanupTestCase();
  void printsTheLogOnTheDefaultQueue();
  void aQueueThatRejectsJobsIsReported();

 private:
  QTemporaryDir dir_;
  QProcess cupsd_;
  QString outputDir_;
  QString printout_;
};

void TestPrintQueue::initTestCase() {
  forms::InstallFontSubstitutes();
  if (::geteuid() != 0) QSKIP("the private cupsd must run as root to run the cups-pdf backend");
  for (const char* tool : {"cupsd", "lpadmin", "cupsaccept", "cupsreject", "lpstat", "pdftotext"}) {
    const QStringList sbin = {"/usr/sbin", "/usr/bin", "/sbin"};
    if (QStandardPaths::findExecutable(tool).isEmpty() &&
        QStandardPaths::findExecutable(tool, sbin).isEmpty()) {
      QSKIP(qPrintable(QStringLiteral("%1 is not installed (tools/install-deps)").arg(tool)));
    }
  }
  if (!QFile::exists("/usr/lib/cups/backend/cups-pdf") || !QFile::exists(kCupsPdfPpd))
    QSKIP("cups-pdf is not installed (tools/install-deps)");
  QVERIFY(dir_.isValid());

  // cupsd wants its directories owned by root and not writable by others.
  const QString root = dir_.filePath("root");
  for (const char* sub : {"root/ppd", "spool", "tmp", "cache", "state", "log", "home"})
    QVERIFY(QDir(dir_.path()).mkpath(sub));
  QFile::setPermissions(dir_.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                         QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                         QFile::ExeOther);
  const int port = FreePort();
  QVERIFY(port > 0);
  QFile conf(root + "/cupsd.conf");
  QVERIFY(conf.open(QIODevice::WriteOnly));
  conf.write(QStringLiteral("Listen 127.0.0.1:%1\n"
                            "LogLevel info\nWebInterface No\nBrowsing No\nDefaultAuthType None\n"
                            "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                            "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n")
                 .arg(port)
                 .toUtf8());
  conf.close();
  QFile files(root + "/cups-files.conf");
  QVERIFY(files.open(QIODevice::WriteOnly));
  files.write(QStringLiteral("ServerRoot %1/root\nRequestRoot %1/spool\nTempDir %1/tmp\n"
                             "CacheDir %1/cache\nStateDir %1/state\nErrorLog %1/log/error_log\n"
                             "AccessLog %1/log/access_log\nPageLog %1/log/page_log\n"
                             "SystemGroup root\n")
                  .arg(dir_.path())
                  .toUtf8());
  files.close();
  QFile::setPermissions(dir_.filePath("tmp"), QFile::Permissions(0x7777));

  // The client side (this process, Qt's print plugin, the tools) talks to
  // the private daemon only, with no user or system default in the way.
  qputenv("CUPS_SERVER", QStringLiteral("127.0.0.1:%1").arg(port).toLatin1());
  qputenv("CUPS_USER", kJobUser);
  qputenv("HOME", dir_.filePath("home").toLocal8Bit());
  qunsetenv("PRINTER");
  qunsetenv("LPDEST");

  cupsd_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  cupsd_.start(QStandardPaths::findExecutable("cupsd", {"/usr/sbin", "/sbin"}),
               {"-f", "-c", root + "/cupsd.conf", "-s", root + "/cups-files.conf"});
  QVERIFY2(cupsd_.waitForStarted(), qPrintable(cupsd_.errorString()));
  QElapsedTimer clock;
  clock.start();
  while (!Output("lpstat", {"-r"}).startsWith(QLatin1String("scheduler is running")) &&
         clock.elapsed() < 20000)
    QTest::qWait(100);
  QVERIFY2(cupsd_.state() == QProcess::Running, "cupsd stopped at start");

  QVERIFY(Run("lpadmin", {"-p", kQueue, "-E", "-v", "cups-pdf:/", "-P", kCupsPdfPpd}));
  // The queue's PostScript step keeps the text of the embedded fonts
  // readable only when made by pdftocairo (Ghostscript and pdftops lose it,
  // and pdftotext then reads nothing).
  QVERIFY(Run("lpadmin", {"-p", kQueue, "-o", "pdftops-renderer-default=pdftocairo"}));
  QVERIFY(Run("lpadmin", {"-d", kQueue}));
  QVERIFY(Run("cupsaccept", {kQueue}));
  outputDir_ = AnonymousOutputDir();
}

void TestPrintQueue::cleanupTestCase() {
  if (cupsd_.state() != QProcess::NotRunning) {
    cupsd_.terminate();
    if (!cupsd_.waitForFinished(10000)) {
      cupsd_.kill();
      cupsd_.waitForFinished(5000);
    }
  }
  if (!printout_.isEmpty()) QFile::remove(printout_);
}

void TestPrintQueue::printsTheLogOnTheDefaultQueue() {
  const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
  QCOMPARE(printer.printerName(), QString::fromLatin1(kQueue));

  TResultat window;
  core::CalcRecord record;
  record.mA = 10.5;
  record.mB = 8.25;
  record.Cd = 1.125;
  for (int i = 0; i < 12; ++i) {
    record.SizeAGiven = record.SizeBGiven = i % 2 != 0;
    for (const std::string& line : core::LinesToAppend(record))
      window.AppendLine(QString::fromStdString(line));
    ++record.Nr;
  }
  window.AppendLine(QStringLiteral("Bemærk: æøå"));
  // cups-pdf names its file after the job's title, so an earlier printout
  // may have the same name: what counts is the time.
  const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
  QCOMPARE(AnswerErrorBox([&] { window.findChild<QAction*>("Udskriv1")->trigger(); }), QString());

  // The job goes through the queue's filters to the backend.
  QElapsedTimer clock;
  clock.start();
  QStringList written;
  while (clock.elapsed() < 90000) {
    written = PdfsSince(outputDir_, start);
    if (!written.isEmpty() && Output("lpstat", {"-o", kQueue}).trimmed().isEmpty()) break;
    QTest::qWait(200);
  }
  QCOMPARE(written.size(), 1);
  printout_ = written.first();
  QTest::qWait(500);  // the backend closes the file as the job ends

  const QString text = Output("pdftotext", {"-layout", "-enc", "UTF-8", printout_, "-"});
  QCOMPARE(WithoutWhitespace(text), WithoutWhitespace(window.LogText()));

  // The first word stands at the top left corner of the queue's printable
  // area: no margin is added to the printer's own.
  const QPageLayout layout = QPrinter(printer, QPrinter::HighResolution).pageLayout();
  const QMarginsF unprintable = layout.minimumMargins();
  QCOMPARE(layout.units(), QPageLayout::Point);
  const QString boxes = Output("pdftotext", {"-bbox", "-f", "1", "-l", "1", printout_, "-"});
  const QRegularExpressionMatch word =
      QRegularExpression(
          "<word xMin=\"(-?[\\d.]+)\" yMin=\"(-?[\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"[\\d.]+\">Nr<")
          .match(boxes);
  QVERIFY2(word.hasMatch(), qPrintable(boxes.left(1500)));
  qInfo("printable area from (%g, %g); first word at (%s, %s)", unprintable.left(),
        unprintable.top(), qPrintable(word.captured(1)), qPrintable(word.captured(2)));
  const double charWidth = 9 * 0.6;  // advance of the fixed-pitch font at 9 points
  QVERIFY(qAbs(word.captured(1).toDouble() - (unprintable.left() + 2 * charWidth)) < 1.0);
  QVERIFY(qAbs(word.captured(2).toDouble() - unprintable.top()) < 3.0);
}

void TestPrintQueue::aQueueThatRejectsJobsIsReported() {
  QVERIFY(Run("cupsreject", {kQueue}));
  TResultat window;
  window.show();
  window.AppendLine(QStringLiteral("linje"));
  const QString jobsBefore = Output("lpstat", {"-W", "all", "-o", kQueue});
  QCOMPARE(AnswerErrorBox([&] { window.findChild<QAction*>("Udskriv1")->trigger(); }),
           QStringLiteral("Cannot print on %1.").arg(kQueue));
  QCOMPARE(Output("lpstat", {"-W", "all", "-o", kQueue}), jobsBefore);  // no job was made
  QCOMPARE(window.LogText(), QStringLiteral("linje\r\n"));
  QVERIFY(Run("cupsaccept", {kQueue}));
}

int main(int argc, char** argv) {
  app::Application app(argc, argv);
  app::InstallPrinting();
  TestPrintQueue test;
  return QTest::qExec(&test, argc, argv);
}

#include "test_printqueue.moc"
