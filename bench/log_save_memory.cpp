// SPDX-License-Identifier: GPL-3.0-or-later
// The time and memory a save of a long result log takes, run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/log_save_memory [lines] [file]
// prints the peak resident size before and after the first save, then the
// save's time beside the time of writing the same bytes to a new file in
// 64 KiB chunks with flush and fsync (the floor any save has to pay), best
// of five of each, taken in turn, and the time of reading the log's text
// alone (as the question at close does). The save should add little to
// what the log itself holds, and take little more than the writing.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/resultlog.h"
#include "forms/Design.h"
#include "forms/Uresultat.h"
#include "tests/support/worked_example.h"

namespace {

// Peak resident set size of this process so far, in KiB (Linux).
long PeakKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n')) {
    if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').front().toLong();
  }
  return -1;
}

double MillisecondsOf(const auto& action) {
  const auto start = std::chrono::steady_clock::now();
  action();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The bytes written to a new file as plainly as the system allows.
void WriteBytes(const QByteArray& bytes, const QString& fileName) {
  const int fd = ::open(QFile::encodeName(fileName).constData(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  constexpr qsizetype kChunk = 64 * 1024;
  for (qsizetype at = 0; at < bytes.size(); at += kChunk) {
    const auto size = static_cast<std::size_t>(std::min(kChunk, bytes.size() - at));
    if (::write(fd, bytes.constData() + at, size) != static_cast<ssize_t>(size)) std::abort();
  }
  if (::fsync(fd) != 0 || ::close(fd) != 0) std::abort();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::InstallFontSubstitutes();
  const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("log.txt");

  TResultat window;
  core::CalcRecord record = testsupport::WorkedExample();
  for (int i = 0; i < lines; ++i) {
    record.SizeAGiven = record.SizeBGiven = i % 2 != 0;
    for (const std::string& line : core::LinesToAppend(record))
      window.AppendLine(QString::fromStdString(line));
    ++record.Nr;
  }
  const long before = PeakKiB();
  const double first = MillisecondsOf([&] { window.SaveToFile(file); });
  const long after = PeakKiB();

  QFile saved(file);
  if (!saved.open(QIODevice::ReadOnly)) return 1;
  const QByteArray bytes = saved.readAll();
  const QString plain = QFileInfo(file).absolutePath() + QStringLiteral("/plain-write.txt");
  double save = first;
  double write = 1e300;
  double read = 1e300;
  for (int round = 0; round < 5; ++round) {
    write = std::min(write, MillisecondsOf([&] { WriteBytes(bytes, plain); }));
    QFile::remove(plain);
    save = std::min(save, MillisecondsOf([&] { window.SaveToFile(file); }));
    read = std::min(read, MillisecondsOf([&] {
                      if (window.HasUnsavedChanges()) std::abort();
                    }));
  }
  std::printf(
      "%d lines, %lld bytes saved\npeak before the save: %ld KiB\npeak after the save:  %ld KiB\n"
      "the save added:       %ld KiB\n"
      "first save:           %.1f ms\n"
      "save (best of 5):     %.1f ms\nwriting the bytes:    %.1f ms\nratio:                %.2f\n"
      "reading the log's text alone (HasUnsavedChanges): %.1f ms\n",
      lines, static_cast<long long>(bytes.size()), before, after, after - before, first, save,
      write, save / write, read);
  return 0;
}
