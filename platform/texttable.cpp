// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/texttable.h"

namespace rtl {
namespace {

// A cell stays one cell: the characters that would split it in either form.
std::string OneLine(std::string_view text) {
  // Replaces tab, LF and CR one for one: "a\tb" becomes "a b", and the length is unchanged.
  std::string line(text);
  for (char& c : line) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return line;
}

void Row(std::string& html, const std::vector<std::string>& cells, const char* tag,
         std::size_t firstNumber) {
  html += "<tr>";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    html += '<';
    html += tag;
    // Cells at index firstNumberColumn and beyond are right-aligned. With the default 1, only the
    // first column is left-aligned; 0 right-aligns every column.
    html += i >= firstNumber ? " style=\"text-align:right\">" : " style=\"text-align:left\">";
    // OneLine runs before escaping, so the HTML and tab forms show the same cell text.
    html += HtmlEscaped(OneLine(cells[i]));
    html += "</";
    html += tag;
    html += '>';
  }
  html += "</tr>\n";
}

void Line(std::string& text, const std::vector<std::string>& cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A tab goes before every cell but the first, so a row of n cells has n−1 tabs and none at the
    // end.
    if (i > 0) text += '\t';
    text += OneLine(cells[i]);
  }
  text += '\n';
}

}  // namespace

std::string HtmlEscaped(std::string_view text) {
  std::string escaped;
  // The input size is a lower bound: each of the five special characters grows the output.
  escaped.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&':
        escaped += "&amp;";
        break;
      case '<':
        escaped += "&lt;";
        break;
      case '>':
        escaped += "&gt;";
        break;
      case '"':
        escaped += "&quot;";
        break;
      case '\'':
        escaped += "&#39;";
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

std::string HtmlTable(const TextTable& table) {
  // The meta tag tells a word processor the fragment's encoding.
  std::string html =
      "<meta charset=\"utf-8\">\n<table border=\"1\" cellspacing=\"0\" "
      "cellpadding=\"3\" style=\"border-collapse:collapse\">\n";
  // An empty caption, header or note is left out. The tbody is written even when there are no
  // rows.
  if (!table.caption.empty()) {
    html += "<caption style=\"text-align:left\">" + HtmlEscaped(OneLine(table.caption)) +
            "</caption>\n";
  }
  if (!table.header.empty()) {
    html += "<thead>\n";
    Row(html, table.header, "th", table.firstNumberColumn);
    html += "</thead>\n";
  }
  html += "<tbody>\n";
  for (const auto& row : table.rows) Row(html, row, "td", table.firstNumberColumn);
  html += "</tbody>\n</table>\n";
  if (!table.note.empty()) html += "<p>" + HtmlEscaped(OneLine(table.note)) + "</p>\n";
  return html;
}

std::string TabText(const TextTable& table) {
  std::string text;
  if (!table.caption.empty()) text += OneLine(table.caption) + '\n';
  if (!table.header.empty()) Line(text, table.header);
  for (const auto& row : table.rows) Line(text, row);
  if (!table.note.empty()) text += OneLine(table.note) + '\n';
  return text;
}

}  // namespace rtl
