// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/SafeSave.h"

#include <QFile>
#include <string_view>

#include "platform/safefile.h"

namespace forms {

// QFile::encodeName turns the name into the local 8-bit form that the system's file calls take.
std::string SystemName(const QString& fileName) {
  return QFile::encodeName(fileName).toStdString();
}

void SaveFile(const QString& fileName, const QByteArray& bytes) {
  // The view carries the array's exact size, so a zero byte inside the data does not end the write
  // early.
  rtl::WriteFileSafely(SystemName(fileName),
                       std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

}  // namespace forms
