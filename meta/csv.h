// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "meta/study.h"

// The table of studies as text: CSV files and pasted spreadsheet rows.
//
// Read: fields between ';' with a decimal comma (the Danish form), between
// ',' with a decimal point (the international form), or between tabs (a
// decimal comma when some number has one, else a point); a number with the
// other sign (a thousands separator, "1.234") is not read. UTF-8 with or
// without byte order marks, Windows-1252, or UTF-16 and UTF-32 with a byte
// order mark; a line of a UTF-8 file that is not UTF-8 is read as
// Windows-1252 and marked. A header row names the columns (see kColumnNames,
// kLabelName, and the details window's n_A, n_B and var_g); other columns
// are passed over. A row that cannot be read is kept, with what could be
// read and the texts that are no numbers (Study::unread,
// Study::readProblem), and reported with its line, study and column.
//
// Written: in the user's form (';' and a decimal comma, or ',' and a point),
// UTF-8 with a byte order mark so that spreadsheets see the Danish letters,
// lines ended by CR LF. A label that a spreadsheet would take as a formula
// (=, +, -, @ first) is written after an apostrophe, as is common, and read
// back without it.

namespace meta {

struct ReadProblem {
  int line = 0;    // from 1
  int column = 0;  // the field, from 1; 0 when the whole row is meant
  std::string columnName;
  std::string study;  // the row's label as the table shows it; empty for the header
  std::string message;
};

// "Linje 3 (Umeå), kolonne 4 (sd1): 'x' er ikke et tal".
std::string Describe(const ReadProblem& problem);

struct ReadResult {
  std::vector<Study> studies;  // every row, those that cannot be read too
  std::vector<ReadProblem> problems;
  // The header row's names as written (trimmed); empty without a header.
  std::vector<std::string> header;
  // Whether the header has a column of this name (any case).
  bool HasColumn(std::string_view name) const;
};

// The header names read as the subgroup and the moderator (any case). The
// command line may name other columns; the columns of these names are then
// passed over, and a known column chosen as the moderator is read as both.
struct ExtraColumns {
  std::string subgroup = std::string(kSubgroupName);
  std::string moderator = "moderator";
};

// The larger files are not read (a review's table is far smaller; a device
// such as /dev/zero never ends).
inline constexpr std::size_t kMaxFileBytes = std::size_t{1} << 30;
// "Filen x.csv er større end 1 GB og læses ikke."
std::string TooLargeText(std::string_view fileName);

// The message after reading with problems: how many rows could not be read,
// that they stand marked in the table and are left out of the analysis
// until mended, and the first `shown` problems. `where` begins it ("I
// x.csv", "Af den indsatte tekst").
std::string ProblemsText(std::string_view where, const std::vector<ReadProblem>& problems,
                         std::size_t shown = 15);

// A file's bytes.
ReadResult ReadTable(std::string_view bytes, const ExtraColumns& extra = {});

// Pasted text. Rows without a header row are taken as the details window's
// value lines, in the columns of its clipboard header.
ReadResult ReadPasted(std::string_view text);

// The file's bytes, in the form that goes with the user's decimal separator.
// Only the columns that some study uses are written: the kind picked
// (source) after the label, the value columns in Column's order, the
// subgroup last. A table of the first twelve columns alone is written as it
// always was.
std::string WriteTable(std::span<const Study> studies, char decimalSeparator);

// The columns of the details window's clipboard line, in its order.
std::vector<std::string> DetailsColumns();

// A number as the table shows and saves it: the fewest significant digits
// (at most 17) that read back as the same double, with the given separator.
std::string NumberText(double value, char decimalSeparator);

}  // namespace meta
