// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A table for a paper as the clipboard carries it: HTML (a real <table>,
// one <tr> per row, which Word, LibreOffice and spreadsheets take as a
// table) and tab-separated text beside it (for a plain editor). The views
// only put the two on the clipboard.

namespace rtl {

struct TextTable {
  std::string caption;  // above the table; none when empty
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
  std::string note;  // below the table; none when empty
  // Columns from this one on are numbers, set right-aligned.
  std::size_t firstNumberColumn = 1;
};

// The text as HTML character data (and attribute value): & < > " and '
// as entities. Text that is not valid UTF-8 is the caller's to mend.
std::string HtmlEscaped(std::string_view text);

// A whole HTML fragment with one <table>: the caption, a <thead> row of the
// header, one <tr> in <tbody> per row, the note in a <p> after it. A tab or
// line break in a cell is written as a space, so a cell stays one cell.
std::string HtmlTable(const TextTable& table);

// The caption, the header, the rows and the note, one line each ending in
// "\n", cells split by tabs; a tab or line break inside a cell becomes a
// space so that the columns stay in place.
std::string TabText(const TextTable& table);

}  // namespace rtl
