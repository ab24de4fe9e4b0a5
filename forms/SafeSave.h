// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace forms {

// Every save of the windows goes through here: the bytes replace the file
// whole or not at all (rtl::SafeFile, platform/safefile.h). Throws
// rtl::EFCreateError or rtl::EWriteError, whose Danish text names the file;
// the earlier file is then as it was.
void SaveFile(const QString& fileName, const QByteArray& bytes);

// The file name as the system takes it.
std::string SystemName(const QString& fileName);

}  // namespace forms
