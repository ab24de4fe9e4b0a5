// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace forms {

void CopyTable(const rtl::TextTable& table, const std::string& text) {
  // setMimeData hands the object to the clipboard, which owns and deletes it, so it is made with
  // new and not freed here.
  auto* mime = new QMimeData;
  mime->setHtml(QString::fromStdString(rtl::HtmlTable(table)));
  mime->setText(QString::fromStdString(text.empty() ? rtl::TabText(table) : text));
  QGuiApplication::clipboard()->setMimeData(mime);
}

}  // namespace forms
