// SPDX-License-Identifier: GPL-3.0-or-later
#include "meta/csv.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "core/codepage.h"
#include "effect/text.h"
#include "platform/convert.h"
#include "platform/exceptions.h"
#include "platform/format.h"

namespace meta {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// What a header field names: the label, a value column, or nothing known.
struct Target {
  bool label = false;
  std::optional<Column> column;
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

Target TargetOf(std::string_view name) {
  const std::string n = Lower(Trim(name));
  if (n == kLabelName) return {true, std::nullopt};
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (n == kColumnNames[i]) return {false, static_cast<Column>(i)};
  }
  // The details window's names for the sizes and the variance of g.
  if (n == "n_a") return {false, Column::N1};
  if (n == "n_b") return {false, Column::N2};
  if (n == "var_g") return {false, Column::Vi};
  return {};
}

std::string Decode(std::string_view bytes) {
  if (bytes.starts_with(kBom)) bytes.remove_prefix(kBom.size());
  if (core::IsUtf8(bytes)) return std::string(bytes);
  return core::Windows1252ToUtf8(bytes);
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

bool IsHeader(std::string_view line) {
  std::vector<std::string> fields;
  for (const char delimiter : {'\t', ';', ','}) {
    if (SplitFields(line, delimiter, fields)) continue;
    for (const std::string& f : fields) {
      const Target t = TargetOf(f);
      if (t.label || t.column) return true;
    }
  }
  return false;
}

class Reader {
 public:
  Reader(std::vector<std::string> names, char delimiter) : delimiter_(delimiter) {
    for (const std::string& name : names) {
      targets_.push_back(TargetOf(name));
      names_.push_back(std::string(Trim(name)));
    }
  }

  void Row(int line, std::string_view text, ReadResult& out) {
    if (Blank(text)) return;
    if (const auto bad = SplitFields(text, delimiter_, fields_)) {
      out.problems.push_back(Problem(line, *bad, "anførselstegnene er ikke afsluttet rigtigt"));
      return;
    }
    if (std::all_of(fields_.begin(), fields_.end(),
                    [](const std::string& f) { return Trim(f).empty(); })) {
      return;
    }
    for (std::size_t i = targets_.size(); i < fields_.size(); ++i) {
      if (!Trim(fields_[i]).empty()) {
        out.problems.push_back(Problem(
            line, static_cast<int>(i) + 1,
            "rækken har flere felter end overskriften (" + std::to_string(targets_.size()) + ")"));
        return;
      }
    }
    Study study;
    std::array<int, kColumnCount> fieldOf{};
    for (std::size_t i = 0; i < std::min(fields_.size(), targets_.size()); ++i) {
      const Target& target = targets_[i];
      const std::string_view field = Trim(fields_[i]);
      if (target.label) {
        if (study.label.empty()) study.label = std::string(field);
        continue;
      }
      if (!target.column) continue;
      const auto c = static_cast<std::size_t>(*target.column);
      if (fieldOf[c] != 0) continue;  // the first of two columns for one value
      fieldOf[c] = static_cast<int>(i) + 1;
      if (field.empty()) continue;
      const char separator =
          delimiter_ != ',' && field.find(',') != std::string_view::npos ? ',' : '.';
      try {
        study.values[c] = rtl::StrToFloat(field, separator);
      } catch (const rtl::EConvertError&) {
        out.problems.push_back(
            Problem(line, static_cast<int>(i) + 1, "'" + std::string(field) + "' er ikke et tal"));
        return;
      }
    }
    const Outcome outcome = EffectOf(study);
    if (!outcome.effect) {
      const int field =
          outcome.problem.column ? fieldOf[static_cast<std::size_t>(*outcome.problem.column)] : 0;
      out.problems.push_back(Problem(line, field, outcome.problem.message));
      return;
    }
    out.studies.push_back(std::move(study));
  }

 private:
  ReadProblem Problem(int line, int field, std::string message) const {
    ReadProblem p{line, field, {}, std::move(message)};
    if (field >= 1 && static_cast<std::size_t>(field) <= names_.size()) {
      p.columnName = names_[static_cast<std::size_t>(field) - 1];
    }
    return p;
  }

  char delimiter_;
  std::vector<Target> targets_;
  std::vector<std::string> names_;
  std::vector<std::string> fields_;
};

// Reads the text; `headerless` gives the columns of rows without a header
// row for each count of fields (nothing: a header row is required).
template <typename Headerless>
ReadResult Read(std::string_view bytes, Headerless&& headerless) {
  const std::string text = Decode(bytes);
  ReadResult out;
  std::optional<Reader> reader;
  ForEachLine(text, [&](int line, std::string_view row) {
    if (!reader) {
      if (Blank(row)) return true;
      const char delimiter = DelimiterOf(row);
      if (IsHeader(row)) {
        std::vector<std::string> names;
        SplitFields(row, delimiter, names);
        reader.emplace(std::move(names), delimiter);
        return true;
      }
      std::vector<std::string> fields;
      SplitFields(row, delimiter, fields);
      std::optional<std::vector<std::string>> names = headerless(fields.size());
      if (!names) {
        out.problems.push_back({line,
                                0,
                                {},
                                "første linje skal være en overskrift med kolonnenavne som "
                                "study, m1, sd1, n1, m2, sd2, n2, t, d, g, yi og vi"});
        return false;
      }
      reader.emplace(std::move(*names), delimiter);
    }
    reader->Row(line, row, out);
    return true;
  });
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
  if (p.column > 0) {
    out += ", kolonne " + std::to_string(p.column);
    if (!p.columnName.empty()) out += " (" + p.columnName + ")";
  }
  return out + ": " + p.message;
}

ReadResult ReadTable(std::string_view bytes) {
  return Read(bytes, [](std::size_t) { return std::optional<std::vector<std::string>>(); });
}

ReadResult ReadPasted(std::string_view text) {
  return Read(text, [](std::size_t fieldCount) {
    std::vector<std::string> details = DetailsColumns();
    if (fieldCount == details.size()) return std::optional(std::move(details));
    // Otherwise the table's own columns, as it shows them.
    std::vector<std::string> own = {std::string(kLabelName)};
    for (const std::string_view name : kColumnNames) own.emplace_back(name);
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
    for (std::size_t i = 0; i < kColumnCount; ++i) used[i] = used[i] || s.values[i].has_value();
  }
  std::string out(kBom);
  out += kLabelName;
  for (std::size_t i = 0; i < kColumnCount; ++i) {
    if (used[i]) (out += delimiter) += kColumnNames[i];
  }
  out += "\r\n";
  for (const Study& s : studies) {
    out += Quoted(s.label, delimiter);
    for (std::size_t i = 0; i < kColumnCount; ++i) {
      if (!used[i]) continue;
      out += delimiter;
      if (s.values[i]) out += NumberText(*s.values[i], decimalSeparator);
    }
    out += "\r\n";
  }
  return out;
}

}  // namespace meta
