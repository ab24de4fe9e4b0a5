// SPDX-License-Identifier: GPL-3.0-or-later
// The memory and the time a save of a long result log takes, run by hand:
//   QT_QPA_PLATFORM=offscreen build/bench/log_save_memory [lines] [file]
// prints the peak resident size before and after the save, which should add
// little to what the log itself holds, and the time of the save beside the
// time of writing the same bytes to a file (and syncing it), the best of
// five of each, interleaved.

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/resultlog.h"
#include "forms/Design.h"
#include "forms/Uresultat.h"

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  forms::InstallFontSubstitutes();
  const int lines = argc > 1 ? std::atoi(argv[1]) : 100000;
  QTemporaryDir dir;
  const QString file = argc > 2 ? QString::fromLocal8Bit(argv[2]) : dir.filePath("log.txt");

  TResultat window;
  core::CalcRecord record;
  record.mA = 10.5;
  record.mB = 8.25;
  record.sdA = 2;
  record.sdB = 2;
  record.nA = 20;
  record.nB = 20;
  record.sd = 2;
  record.Cd = 1.125;
  record.signif = 0.0012345;
  for (int i = 0; i < lines; ++i) {
    for (const std::string& line : core::LinesToAppend(record, i % 2 == 0))
      window.AppendLine(QString::fromStdString(line));
    ++record.Nr;
  }
  const long before = PeakKiB();
  window.SaveToFile(file);
  const long after = PeakKiB();

  QFile saved(file);
  if (!saved.open(QIODevice::ReadOnly)) return 1;
  const QByteArray bytes = saved.readAll();
  const QString copy = dir.filePath("copy.txt");
  double saveMs = 1e300;
  double writeMs = 1e300;
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer timer;
    timer.start();
    window.SaveToFile(file);
    saveMs = std::min(saveMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    timer.restart();
    QFile plain(copy);
    if (!plain.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 1;
    for (qsizetype at = 0; at < bytes.size(); at += 1 << 16) {
      const QByteArray chunk = bytes.mid(at, 1 << 16);
      if (plain.write(chunk) != chunk.size()) return 1;
    }
    if (!plain.flush() || ::fsync(plain.handle()) != 0) return 1;
    plain.close();
    writeMs = std::min(writeMs, static_cast<double>(timer.nsecsElapsed()) / 1e6);
  }
  std::printf(
      "%d lines, %lld bytes saved\npeak before the save: %ld KiB\npeak after the save:  %ld KiB\n"
      "the save added:       %ld KiB\n"
      "save: %.1f ms, writing the same bytes: %.1f ms, ratio %.3f\n",
      lines, static_cast<long long>(QFile(file).size()), before, after, after - before, saveMs,
      writeMs, saveMs / writeMs);
  return 0;
}
