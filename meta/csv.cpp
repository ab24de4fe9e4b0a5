// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/csv.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "effect/text.h"
#include "platform/codepage.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"

namespace meta {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What a header field names: the label, a value column, the subgroup, or
// nothing known. A column chosen as the moderator that is also a value
// column is read as both.
struct Target {
  bool label = false;
  std::optional<Column> column;
  bool subgroup = false;
  bool alsoModerator = false;
  bool source = false;
  bool known() const { return label || column || subgroup || source; }
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

Target TargetOf(std::string_view name, const ExtraColumns& extra) {
  const std::string n = Lower(Trim(name));
  const bool subgroup = n == Lower(Trim(extra.subgroup));
  const bool moderator = n == Lower(Trim(extra.moderator));
  if (n == kLabelName) return {true, std::nullopt, subgroup, false};
  if (subgroup) return {false, std::nullopt, true, false};
  // The default names of the two columns are passed over when others are
  // chosen in their place.
  if (n == kSubgroupName) return {};
  if (n == kSourceName) {
    Target t;
    t.source = true;
    return t;
  }
  const auto moderatorColumn = static_cast<std::size_t>(Column::Moderator);
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (n != Lower(kColumnNames[i])) continue;
    if (i == moderatorColumn) return moderator ? Target{false, Column::Moderator} : Target{};
    return {false, static_cast<Column>(i), false, moderator};
  }
  if (moderator) return {false, Column::Moderator};
  // The details window's names for the sizes and the variance of g.
  if (n == "n_a") return {false, Column::N1};
  if (n == "n_b") return {false, Column::N2};
  if (n == "var_g") return {false, Column::Vi};
  return {};
}

// Splits one line into fields. A field may be quoted with '"', a quote
// inside written twice. Returns the 1-based field where quoting goes wrong.
std::optional<int> SplitFields(std::string_view line, char delimiter,
                               std::vector<std::string>& fields) {
  fields.clear();
  std::size_t i = 0;
  while (true) {
    std::string field;
    std::size_t start = i;
    while (start < line.size() && line[start] == ' ') ++start;
    if (start < line.size() && line[start] == '"') {
      std::size_t j = start + 1;
      bool closed = false;
      while (j < line.size()) {
        if (line[j] == '"') {
          if (j + 1 < line.size() && line[j + 1] == '"') {
            field += '"';
            j += 2;
            continue;
          }
          closed = true;
          ++j;
          break;
        }
        field += line[j++];
      }
      while (j < line.size() && line[j] == ' ') ++j;
      if (!closed || (j < line.size() && line[j] != delimiter)) {
        return static_cast<int>(fields.size()) + 1;
      }
      i = j;
    } else {
      const std::size_t end = std::min(line.find(delimiter, i), line.size());
      field.assign(line.substr(i, end - i));
      i = end;
    }
    fields.push_back(std::move(field));
    if (i >= line.size()) return std::nullopt;
    ++i;  // the delimiter
  }
}

// The lines of the text with their numbers, ended by LF, CR LF or CR.
template <typename F>
void ForEachLine(std::string_view text, F&& f) {
  int number = 0;
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t end = std::min(text.find_first_of("\r\n", i), text.size());
    ++number;
    if (!f(number, text.substr(i, end - i))) return;
    i = end;
    if (i < text.size() && text[i] == '\r') ++i;
    if (i < text.size() && text[i] == '\n' && (i == end || text[end] == '\r')) ++i;
  }
}

bool Blank(std::string_view line) { return Trim(line).empty(); }

char DelimiterOf(std::string_view headerLine) {
  if (headerLine.find('\t') != std::string_view::npos) return '\t';
  if (headerLine.find(';') != std::string_view::npos) return ';';
  return ',';
}

bool IsHeader(std::string_view line, const ExtraColumns& extra) {
  std::vector<std::string> fields;
  for (const char delimiter : {'\t', ';', ','}) {
    if (SplitFields(line, delimiter, fields)) continue;
    for (const std::string& f : fields) {
      if (TargetOf(f, extra).known()) return true;
    }
  }
  return false;
}

// A label that a spreadsheet would run as a formula: '=', '+' or '@' first,
// '-' before anything but a blank (also "-2+3+cmd|..."), a tab or a CR; or
// one that reads back as such a label after its apostrophe, so that every
// label comes back as it was written.
bool NeedsGuard(std::string_view label) {
  if (label.empty()) return false;
  switch (label.front()) {
    case '=':
    case '+':
    case '@':
    case '\t':
    case '\r':
      return true;
    case '-':
      return label.size() > 1 && label[1] != ' ';
    case '\'':
      return NeedsGuard(label.substr(1));
    default:
      return false;
  }
}

std::string Guarded(std::string_view label) {
  return NeedsGuard(label) ? "'" + std::string(label) : std::string(label);
}

std::string_view Unguarded(std::string_view label) {
  return label.starts_with('\'') && NeedsGuard(label.substr(1)) ? label.substr(1) : label;
}

// One line of the text, decoded to UTF-8.
struct Line {
  int number = 0;
  std::string_view text;       // in Decoded::text
  bool otherEncoding = false;  // not UTF-8 in a UTF-8 file; read as Windows-1252
};

// The text in UTF-8 and its lines; filled in place, since the lines view the
// text.
struct Decoded {
  std::string text;
  std::vector<Line> lines;
  std::optional<ReadProblem> problem;  // the text cannot be read at all
};

// UTF-16 or UTF-32 after its byte order mark, to UTF-8; nothing where a
// unit is cut off or is no character (a lone surrogate, beyond U+10FFFF).
std::optional<std::string> FromWide(std::string_view bytes, int width, bool bigEndian) {
  if (bytes.size() % static_cast<std::size_t>(width) != 0) return std::nullopt;
  const auto unit = [&](std::size_t at) {
    char32_t u = 0;
    for (int i = 0; i < width; ++i) {
      const auto b = static_cast<unsigned char>(
          bytes[at + static_cast<std::size_t>(bigEndian ? i : width - 1 - i)]);
      u = (u << 8) | b;
    }
    return u;
  };
  std::string out;
  out.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); i += static_cast<std::size_t>(width)) {
    char32_t c = unit(i);
    if (width == 2 && c >= 0xD800 && c <= 0xDBFF) {
      i += 2;
      if (i >= bytes.size()) return std::nullopt;
      const char32_t low = unit(i);
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
    } else if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) {
      return std::nullopt;
    }
    text::AppendUtf8(out, c);
  }
  return out;
}

bool HasHighByte(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
}

void Decode(std::string_view bytes, Decoded& out) {
  std::string wide;
  struct Mark {
    std::string_view bom;
    int width;
    bool bigEndian;
    const char* name;
  };
  // UTF-32's marks first: UTF-32LE's begins with UTF-16LE's.
  for (const Mark& m :
       {Mark{std::string_view("\xFF\xFE\0\0", 4), 4, false, "UTF-32"},
        Mark{std::string_view("\0\0\xFE\xFF", 4), 4, true, "UTF-32"},
        Mark{"\xFF\xFE", 2, false, "UTF-16"}, Mark{"\xFE\xFF", 2, true, "UTF-16"}}) {
    if (!bytes.starts_with(m.bom)) continue;
    std::optional<std::string> text = FromWide(bytes.substr(m.bom.size()), m.width, m.bigEndian);
    if (!text) {
      out.problem = ReadProblem{1,
                                0,
                                {},
                                {},
                                std::string("filen er ") + m.name +
                                    ", men er beskadiget (en afkortet eller ugyldig tegnkode)"};
      return;
    }
    wide = std::move(*text);
    bytes = wide;
    break;
  }
  // A byte order mark written twice (by a program that added one to a file
  // that had one) is still only a mark.
  while (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  if (wide.empty()) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string_view::npos) {
      const auto line =
          1 + std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n');
      out.problem = ReadProblem{static_cast<int>(line),
                                0,
                                {},
                                {},
                                "filen indeholder nul-tegn, så den er ikke en tekstfil i UTF-8 "
                                "eller Windows-1252 (måske UTF-16 eller UTF-32 uden "
                                "byte order mark); gem den som CSV i UTF-8"};
      return;
    }
  }
  // A file with UTF-8 letters is UTF-8: a line that is not is marked, read
  // as Windows-1252. A file without any is Windows-1252 throughout.
  std::vector<int> otherLines;
  if (text::IsUtf8(bytes)) {
    out.text.assign(bytes);
  } else {
    bool someUtf8 = false;
    ForEachLine(bytes, [&](int, std::string_view line) {
      someUtf8 = HasHighByte(line) && text::IsUtf8(line);
      return !someUtf8;
    });
    if (!someUtf8) {
      out.text = text::Windows1252ToUtf8(bytes);
    } else {
      ForEachLine(bytes, [&](int number, std::string_view line) {
        if (text::IsUtf8(line)) {
          out.text += line;
        } else {
          otherLines.push_back(number);
          out.text += text::Windows1252ToUtf8(line);
        }
        out.text += '\n';
        return true;
      });
    }
  }
  ForEachLine(out.text, [&](int number, std::string_view line) {
    out.lines.push_back({number, line, false});
    return true;
  });
  for (const int number : otherLines) {
    out.lines[static_cast<std::size_t>(number) - 1].otherEncoding = true;
  }
}

// Whether a number column of the row has a decimal comma.
bool HasDecimalComma(const std::vector<Target>& targets, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < std::min(targets.size(), fields.size()); ++i) {
    if (targets[i].column && fields[i].find(',') != std::string::npos) return true;
  }
  return false;
}

class Reader {
 public:
  Reader(std::vector<std::string> names, char delimiter, const ExtraColumns& extra)
      : delimiter_(delimiter) {
    for (const std::string& name : names) {
      targets_.push_back(TargetOf(name, extra));
      names_.push_back(std::string(Trim(name)));
    }
  }

  const std::vector<Target>& targets() const { return targets_; }
  const std::vector<std::string>& names() const { return names_; }
  void SetDecimalSeparator(char separator) { decimal_ = separator; }

  void Row(const Line& line, ReadResult& out) {
    const std::string_view text = line.text;
    if (Blank(text)) return;
    Study study;
    int problemField = 0;
    if (const auto bad = SplitFields(text, delimiter_, fields_)) {
      // The line is kept whole as the label, so that nothing is lost.
      study.label = std::string(Trim(text));
      study.readProblem = "anførselstegnene er ikke afsluttet rigtigt";
      Keep(line.number, *bad, std::move(study), out);
      return;
    }
    if (std::all_of(fields_.begin(), fields_.end(),
                    [](const std::string& f) { return Trim(f).empty(); })) {
      return;
    }
    for (std::size_t i = targets_.size(); i < fields_.size(); ++i) {
      if (!Trim(fields_[i]).empty()) {
        study.readProblem = "rækken har flere felter end overskriften (" +
                            std::to_string(targets_.size()) + "); '" +
                            std::string(Trim(fields_[i])) + "' hører ikke til nogen kolonne";
        problemField = static_cast<int>(i) + 1;
        break;
      }
    }
    if (line.otherEncoding && study.readProblem.empty()) {
      study.readProblem =
          "linjen er ikke UTF-8 som resten af filen og er læst som Windows-1252; kontrollér "
          "bogstaverne og ret rækken";
    }
    std::array<int, kColumnCount> fieldOf{};
    for (std::size_t i = 0; i < std::min(fields_.size(), targets_.size()); ++i) {
      const Target& target = targets_[i];
      const std::string_view field = Trim(fields_[i]);
      if (target.subgroup && study.subgroup.empty()) {
        study.subgroup = std::string(Unguarded(field));
      }
      if (target.label) {
        if (study.label.empty()) study.label = std::string(Unguarded(field));
        continue;
      }
      if (target.source) {
        if (study.source.empty()) study.source = std::string(Unguarded(field));
        continue;
      }
      if (!target.column) continue;
      const auto read = [&](Column column) {
        const auto c = static_cast<std::size_t>(column);
        if (fieldOf[c] != 0) return;  // the first of two columns for one value
        fieldOf[c] = static_cast<int>(i) + 1;
        if (field.empty()) return;
        try {
          study.values[c] = rtl::StrToFloat(field, decimal_);
        } catch (const rtl::EConvertError&) {
          // A text that is no number comes back as it was saved, like a label.
          const std::string_view kept = Unguarded(field);
          study.unread.push_back({column, std::string(kept), NotANumber(kept, decimal_)});
        }
      };
      read(*target.column);
      if (target.alsoModerator) read(Column::Moderator);
    }
    const Outcome outcome = EffectOf(study);
    if (outcome.effect) {
      out.studies.push_back(std::move(study));
      return;
    }
    if (study.readProblem.empty()) {
      problemField =
          outcome.problem.column ? fieldOf[static_cast<std::size_t>(*outcome.problem.column)] : 0;
    }
    Keep(line.number, problemField, std::move(study), out);
  }

 private:
  // Keeps a row that gives no effect, and reports it.
  void Keep(int line, int field, Study study, ReadResult& out) const {
    ReadProblem p{
        line, field, {}, LabelOf(study, out.studies.size()), EffectOf(study).problem.message};
    if (field >= 1 && static_cast<std::size_t>(field) <= names_.size()) {
      p.columnName = names_[static_cast<std::size_t>(field) - 1];
    }
    out.problems.push_back(std::move(p));
    out.studies.push_back(std::move(study));
  }

  char delimiter_;
  char decimal_ = '.';
  std::vector<Target> targets_;
  std::vector<std::string> names_;
  std::vector<std::string> fields_;
};

// Reads the text; `headerless` gives the columns of rows without a header
// row for each count of fields (nothing: a header row is required).
template <typename Headerless>
ReadResult Read(std::string_view bytes, const ExtraColumns& extra, Headerless&& headerless) {
  ReadResult out;
  Decoded decoded;
  Decode(bytes, decoded);
  if (decoded.problem) {
    out.problems.push_back(std::move(*decoded.problem));
    return out;
  }
  std::optional<Reader> reader;
  char delimiter = ',';
  std::size_t rowsFrom = 0;  // the first line after the header
  for (const Line& line : decoded.lines) {
    const std::string_view row = line.text;
    ++rowsFrom;
    if (Blank(row)) continue;
    delimiter = DelimiterOf(row);
    if (IsHeader(row, extra)) {
      std::vector<std::string> names;
      SplitFields(row, delimiter, names);
      reader.emplace(std::move(names), delimiter, extra);
      out.header = reader->names();
      break;
    }
    std::vector<std::string> fields;
    SplitFields(row, delimiter, fields);
    std::optional<std::vector<std::string>> names = headerless(fields.size());
    if (!names) {
      out.problems.push_back({line.number,
                              0,
                              {},
                              {},
                              "første linje skal være en overskrift med kolonnenavne som "
                              "study, m1, sd1, n1, m2, sd2, n2, t, d, g, yi og vi"});
      return out;
    }
    reader.emplace(std::move(*names), delimiter, extra);
    --rowsFrom;  // this line is a row
    break;
  }
  if (!reader) return out;
  // Semicolons go with a decimal comma and commas with a point; between
  // tabs, a comma in any number makes the comma the decimal separator.
  char decimal = delimiter == ';' ? ',' : '.';
  if (delimiter == '\t') {
    std::vector<std::string> fields;
    for (std::size_t i = rowsFrom; i < decoded.lines.size() && decimal == '.'; ++i) {
      if (!SplitFields(decoded.lines[i].text, delimiter, fields) &&
          HasDecimalComma(reader->targets(), fields)) {
        decimal = ',';
      }
    }
  }
  reader->SetDecimalSeparator(decimal);
  out.studies.reserve(decoded.lines.size() - rowsFrom);
  for (std::size_t i = rowsFrom; i < decoded.lines.size(); ++i) reader->Row(decoded.lines[i], out);
  return out;
}

bool NeedsQuotes(std::string_view text, char delimiter) {
  return text.find_first_of(std::string{delimiter, '"', '\r', '\n'}) != std::string_view::npos ||
         (!text.empty() && (text.front() == ' ' || text.back() == ' '));
}

std::string Quoted(std::string_view text, char delimiter) {
  if (!NeedsQuotes(text, delimiter)) return std::string(text);
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + '"';
}

}  // namespace

std::string Describe(const ReadProblem& p) {
  std::string out = "Linje " + std::to_string(p.line);
  if (!p.study.empty()) out += " (" + p.study + ")";
  if (p.column > 0) {
    out += ", kolonne " + std::to_string(p.column);
    if (!p.columnName.empty()) out += " (" + p.columnName + ")";
  }
  return out + ": " + p.message;
}

std::string TooLargeText(std::string_view fileName) {
  return "Filen " + std::string(fileName) + " er større end 1 GB og læses ikke.";
}

std::string ProblemsText(std::string_view where, const std::vector<ReadProblem>& problems,
                         std::size_t shown) {
  const bool one = problems.size() == 1;
  // The text as a whole (no header row, an encoding that cannot be read).
  if (one && problems[0].study.empty()) {
    return std::string(where) + " kunne ikke læses.\n\n" + Describe(problems[0]);
  }
  std::string out = std::string(where) + " kunne " +
                    (one ? std::string("én række") : std::to_string(problems.size()) + " rækker") +
                    " ikke læses. " + (one ? "Den står" : "De står") +
                    " markeret i tabellen og er ikke med i analysen, før " + (one ? "den" : "de") +
                    " er rettet.\n";
  for (std::size_t i = 0; i < std::min(shown, problems.size()); ++i) {
    out += '\n' + Describe(problems[i]);
  }
  if (problems.size() > shown) {
    out += "\n… og " + std::to_string(problems.size() - shown) + " flere.";
  }
  return out;
}

bool ReadResult::HasColumn(std::string_view name) const {
  const std::string wanted = Lower(Trim(name));
  return std::any_of(header.begin(), header.end(),
                     [&](const std::string& h) { return Lower(h) == wanted; });
}

ReadResult ReadTable(std::string_view bytes, const ExtraColumns& extra) {
  return Read(bytes, extra, [](std::size_t) { return std::optional<std::vector<std::string>>(); });
}

ReadResult ReadPasted(std::string_view text) {
  return Read(text, ExtraColumns{}, [](std::size_t fieldCount) {
    std::vector<std::string> details = DetailsColumns();
    if (fieldCount == details.size()) return std::optional(std::move(details));
    // Otherwise the table's own columns, as it shows them.
    std::vector<std::string> own = {std::string(kLabelName)};
    for (const std::string_view name : kColumnNames) own.emplace_back(name);
    own.emplace_back(kSubgroupName);
    return std::optional(std::move(own));
  });
}

std::vector<std::string> DetailsColumns() {
  std::vector<std::string> names(effect::kClipboardHeader.begin(), effect::kClipboardHeader.end());
  // The columns that let pasted studies be pooled follow the figures.
  if (std::find(names.begin(), names.end(), "var_g") == names.end()) {
    for (const char* name : {"t", "df", "n_A", "n_B", "se_g", "var_g"}) names.emplace_back(name);
  }
  return names;
}

std::string NumberText(double value, char decimalSeparator) {
  std::string text;
  for (int digits = 15; digits <= 17; ++digits) {
    text = rtl::FormatGeneral(value, digits);
    if (rtl::StrToFloat(text, '.') == value) break;
  }
  if (decimalSeparator != '.') std::replace(text.begin(), text.end(), '.', decimalSeparator);
  return text;
}

std::string WriteTable(std::span<const Study> studies, char decimalSeparator) {
  const char delimiter = decimalSeparator == ',' ? ';' : ',';
  std::array<bool, kColumnCount> used{};
  for (const Study& s : studies) {
    for (std::size_t i = 0; i < kColumnCount; ++i) {
      used[i] = used[i] || s.values[i].has_value();
    }
    for (const Unread& u : s.unread) used[static_cast<std::size_t>(u.column)] = true;
  }
  const bool subgroups = std::any_of(studies.begin(), studies.end(),
                                     [](const Study& s) { return !s.subgroup.empty(); });
  const bool sources =
      std::any_of(studies.begin(), studies.end(), [](const Study& s) { return !s.source.empty(); });
  std::string out(kBom);
  out += kLabelName;
  if (sources) (out += delimiter) += kSourceName;
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (used[i]) (out += delimiter) += kColumnNames[i];
  }
  if (subgroups) (out += delimiter) += kSubgroupName;
  out += "\r\n";
  for (const Study& s : studies) {
    out += Quoted(Guarded(s.label), delimiter);
    if (sources) (out += delimiter) += Quoted(Guarded(s.source), delimiter);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
      if (!used[i]) continue;
      out += delimiter;
      if (s.values[i]) out += NumberText(*s.values[i], decimalSeparator);
      if (const Unread* u = s.UnreadIn(static_cast<Column>(i))) {
        out += Quoted(Guarded(u->text), delimiter);
      }
    }
    if (subgroups) (out += delimiter) += Quoted(Guarded(s.subgroup), delimiter);
    out += "\r\n";
  }
  return out;
}

}  // namespace meta
