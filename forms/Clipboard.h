// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/texttable.h"

namespace forms {

// Puts the table on the clipboard as HTML ("text/html", a real table for
// Word and LibreOffice) and as text ("text/plain", tab-separated for
// spreadsheets and editors): `text` when given, else the table's own.
void CopyTable(const rtl::TextTable& table, const std::string& text = {});

}  // namespace forms
