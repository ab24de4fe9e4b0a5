// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "meta/study.h"

// The table of studies as text: CSV files and pasted spreadsheet rows.
//
// Read: fields between ';' with a decimal comma (the Danish form), between
// ',' with a decimal point (the international form), or between tabs (either
// separator); UTF-8 with or without a byte order mark, or Windows-1252. A
// header row names the columns (see kColumnNames, kLabelName, and the
// details window's n_A, n_B and var_g); other columns are passed over. A row
// that cannot be read is reported with its line and column, and every other
// row is kept.
//
// Written: in the user's form (';' and a decimal comma, or ',' and a point),
// UTF-8 with a byte order mark so that spreadsheets see the Danish letters,
// lines ended by CR LF.

namespace meta {

struct ReadProblem {
  int line = 0;    // from 1
  int column = 0;  // the field, from 1; 0 when the whole row is meant
  std::string columnName;
  std::string message;
};

// "Linje 3, kolonne 4 (sd1): 'x' er ikke et tal".
std::string Describe(const ReadProblem& problem);

struct ReadResult {
  std::vector<Study> studies;
  std::vector<ReadProblem> problems;
};

// A file's bytes.
ReadResult ReadTable(std::string_view bytes);

// Pasted text. Rows without a header row are taken as the details window's
// value lines, in the columns of its clipboard header.
ReadResult ReadPasted(std::string_view text);

// The file's bytes, in the form that goes with the user's decimal separator.
// Only the columns that some study uses are written.
std::string WriteTable(std::span<const Study> studies, char decimalSeparator);

// The columns of the details window's clipboard line, in its order.
std::vector<std::string> DetailsColumns();

// A number as the table shows and saves it: the fewest significant digits
// (at most 17) that read back as the same double, with the given separator.
std::string NumberText(double value, char decimalSeparator);

}  // namespace meta
