// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "core/logfile.h"
#include "core/resultlog.h"
#include "platform/codepage.h"
#include "tests/support/worked_example.h"

namespace {

using core::CalcRecord;

using testsupport::WorkedExample;

// Each case holds a record, whether both sizes are blanked before formatting, and the exact line
// expected.
struct LineCase {
  const char* name;
  CalcRecord record;
  bool sizesOmitted;  // the computation gave neither size; else as the record says
  std::string expected;
};

// The record is taken by value, so the shared worked example stays unchanged. A lambda without
// captures converts to this function pointer.
CalcRecord With(CalcRecord r, void (*change)(CalcRecord&)) {
  change(r);
  return r;
}

// This sets both size flags together, to the opposite of sizesOmitted.
CalcRecord WithSizes(CalcRecord r, bool sizesOmitted) {
  r.SizeAGiven = r.SizeBGiven = !sizesOmitted;
  return r;
}

// The table is built once, on the first call, and returned by reference for each later call.
const std::vector<LineCase>& LineCases() {
  static const std::vector<LineCase> cases = {
      {"worked example, sizes shown", WorkedExample(), false,
       "  1  10.500   8.250    2.000    2.000   20   20     2.000     1.125   0.00123"},
      {"worked example again with the box checked",
       With(WorkedExample(), [](CalcRecord& r) { r.Nr = 2; }), true,
       "  2  10.500   8.250    2.000    2.000               2.000     1.125   0.00123"},
      {"before any computation", CalcRecord{}, true,
       "  1   0.000   0.000    0.000    0.000               0.000     0.000   0.00000"},
      {"negative Cd keeps its column", With(WorkedExample(), [](CalcRecord& r) { r.Cd = -1.125; }),
       false, "  1  10.500   8.250    2.000    2.000   20   20     2.000    -1.125   0.00123"},
      {"wide mean shifts the rest by 3",
       With(WorkedExample(), [](CalcRecord& r) { r.mA = 12345.678; }), false,
       "  1  12345.678   8.250    2.000    2.000   20   20     2.000     1.125   0.00123"},
      {"Nr 1000 takes four positions", With(WorkedExample(), [](CalcRecord& r) { r.Nr = 1000; }),
       false, "1000  10.500   8.250    2.000    2.000   20   20     2.000     1.125   0.00123"},
      // A t value brings d, the sizes and the significance, and nothing else.
      {"t(38) = 2.41 from sizes 20 and 20",
       With(CalcRecord{},
            [](CalcRecord& r) {
              r.Nr = 7;
              r.SummaryGiven = false;
              r.SizeAGiven = r.SizeBGiven = true;
              r.nA = 20;
              r.nB = 20;
              // Cd is written with three decimals (0.762) and signif with five (0.02090); the
              // summary columns stay blank.
              r.Cd = 0.7621;
              r.signif = 0.0209;
            }),
       false, "  7                                     20   20               0.762   0.02090"},
      {"group size -1 from an empty Edit6", With(WorkedExample(), [](CalcRecord& r) { r.nB = -1; }),
       false, "  1  10.500   8.250    2.000    2.000   20   -1     2.000     1.125   0.00123"},
      {"NaN and infinity fill their widths",
       With(WorkedExample(),
            [](CalcRecord& r) {
              // The special values are printed as +NAN and -INF, right-aligned at their columns'
              // widths.
              r.sd = std::numeric_limits<double>::quiet_NaN();
              r.signif = -std::numeric_limits<double>::infinity();
            }),
       false, "  1  10.500   8.250    2.000    2.000   20   20      +NAN     1.125      -INF"},
      // The significance of sizes 2 and 2 that were never entered is left
      // blank like the sizes: the line ends after Cd, without trailing blanks.
      {"significance from assumed sizes",
       With(WorkedExample(), [](CalcRecord& r) { r.SizesAssumed = true; }), true,
       "  1  10.500   8.250    2.000    2.000               2.000     1.125"},
      // What a computation did not give is blank at the width of its column.
      {"no summary data, as from a t value",
       With(WorkedExample(), [](CalcRecord& r) { r.SummaryGiven = false; }), false,
       "  1                                     20   20               1.125   0.00123"},
      {"group B's size not given",
       With(WorkedExample(), [](CalcRecord& r) { r.SizeBGiven = false; }), false,
       "  1  10.500   8.250    2.000    2.000   20          2.000     1.125   0.00123"},
      {"a blank keeps its width beside a wide value",
       With(WorkedExample(),
            [](CalcRecord& r) {
              r.SizeAGiven = false;
              // A blank nA keeps its five positions, and the wide nB widens its own column.
              r.nB = 12345;
            }),
       false, "  1  10.500   8.250    2.000    2.000       12345     2.000     1.125   0.00123"},
      {"huge value written whole", With(WorkedExample(), [](CalcRecord& r) { r.sdB = -1e20; }),
       false,
       "  1  10.500   8.250    2.000  -100000000000000000000.000   20   20     2.000     1.125   "
       "0.00123"},
  };
  return cases;
}

// When sizesOmitted is true, both size flags are cleared first; otherwise the record's own flags
// decide.
TEST(ResultLine, FormatsEveryColumn) {
  for (const LineCase& c : LineCases()) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(core::ResultLine(c.sizesOmitted ? WithSizes(c.record, true) : c.record), c.expected);
  }
}

TEST(ResultLine, LineThatFitsIs77CharactersWithBlankSizeColumnsWhenChecked) {
  const std::string shown = core::ResultLine(WorkedExample());
  const std::string omitted = core::ResultLine(WithSizes(WorkedExample(), true));
  ASSERT_EQ(shown.size(), 77u);
  ASSERT_EQ(omitted.size(), 77u);
  // Zero-based offset 39 with length 10 covers the nA and nB columns, positions 40 to 49 counted
  // from 1.
  EXPECT_EQ(omitted.substr(39, 10), std::string(10, ' '));  // positions 40 to 49
  // Blanking the sizes must leave every other column in place.
  EXPECT_EQ(shown.substr(0, 39), omitted.substr(0, 39));
  EXPECT_EQ(shown.substr(49), omitted.substr(49));
  // A line that fits ends with its last digit, not with padding.
  EXPECT_NE(shown.back(), ' ');
}

TEST(ResultHeader, IsTheFixed76CharacterLine) {
  const std::string header = core::kResultHeader;
  EXPECT_EQ(header.size(), 76u);
  // Where each label ends, counted from 1.
  const std::vector<std::pair<std::string, std::size_t>> labels = {
      {"Nr", 4},  {"mA", 10}, {"mB", 18}, {"sdA", 27}, {"sdB", 36},
      {"nA", 42}, {"nB", 47}, {"sd", 55}, {"Cd", 65},  {"signif.", 76}};
  for (const auto& [label, end] : labels) {
    SCOPED_TRACE(label);
    // A label ending at column `end`, counted from 1, starts at zero-based offset end − length:
    // "Nr" ending at 4 starts at 2.
    EXPECT_EQ(header.substr(end - label.size(), label.size()), label);
  }
}

// Only the record is passed, so whether the header comes depends on the record alone.
TEST(LinesToAppend, HeaderAndBlankLineOnlyWithTheFirstLine) {
  CalcRecord r = WorkedExample();
  const std::vector<std::string> first = core::LinesToAppend(r);
  ASSERT_EQ(first.size(), 3u);
  EXPECT_EQ(first[0], core::kResultHeader);
  // The separating line holds one space, not an empty string.
  EXPECT_EQ(first[1], " ");
  EXPECT_EQ(first[2], core::ResultLine(r));

  // Every later line comes alone, whatever has happened to the log.
  for (std::int32_t nr : {2, 3, 1000}) {
    SCOPED_TRACE(nr);
    r.Nr = nr;
    const std::vector<std::string> later = core::LinesToAppend(r);
    ASSERT_EQ(later.size(), 1u);
    EXPECT_EQ(later[0], core::ResultLine(r));
  }
}

// A failed computation's record mixes its fields with an earlier one's.
TEST(LinesToAppend, NothingAfterAFailedComputation) {
  CalcRecord r = WorkedExample();
  r.Failed = true;
  // A failed record gives no lines, whatever its number or size flags.
  EXPECT_TRUE(core::LinesToAppend(r).empty());
  r.Nr = 5;
  EXPECT_TRUE(core::LinesToAppend(WithSizes(r, true)).empty());
}

// Each character the code page lacks becomes one "?", including one outside the BMP that takes
// four UTF-8 bytes. U+0081 passes through as byte 0x81, while U+0085 has no place, because 0x85
// holds another character in Windows-1252.
TEST(Utf8ToWindows1252, MapsTheCodePage) {
  const struct {
    const char* name;
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"ASCII unchanged", "Nr 1\t2.000\r\n", "Nr 1\t2.000\r\n"},
      {"Danish letters", "æøå ÆØÅ", "\xE6\xF8\xE5 \xC6\xD8\xC5"},
      {"Latin-1 range ends", "\u00A0\u00FF", "\xA0\xFF"},
      {"euro and typographic quotes", "€ \u201Cq\u201D \u2013 \u0178", "\x80 \x93q\x94 \x96 \x9F"},
      {"character the code page lacks", "\u03B1=\u221A2", "?=?2"},
      {"character outside the BMP", "a\U0001F600b", "a?b"},
      {"C1 control without a glyph", "\u0081\u0085", "\x81?"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::Utf8ToWindows1252(c.utf8), c.expected);
  }
}

// The loop checks every code point below 0x3000, surrogates excepted, building its UTF-8 by hand
// so that the test does not depend on the code under test.
TEST(InWindows1252, AgreesWithTheConversion) {
  // Every character the conversion keeps is in the code page, and only those;
  // "?" itself is kept as what it is.
  for (char32_t c = 0; c < 0x3000; ++c) {
    std::string utf8;
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
      // Two bytes cover up to U+07FF: U+00E6 gives 0xC3 0xA6.
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0xD800 || c > 0xDFFF) {
      utf8 += static_cast<char>(0xE0 | (c >> 12));
      utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      // Surrogates have no UTF-8 form of their own; they are checked separately below.
      continue;
    }
    SCOPED_TRACE(static_cast<unsigned>(c));
    EXPECT_EQ(text::InWindows1252(c), text::Utf8ToWindows1252(utf8) != "?" || c == U'?');
  }
  EXPECT_TRUE(text::InWindows1252(U'\u20AC'));
  EXPECT_FALSE(text::InWindows1252(U'\U0001F600'));
  // A lone surrogate value is never in the code page.
  EXPECT_FALSE(text::InWindows1252(0xD800));
}

// Malformed input never passes through. Each case fixes how many "?" it yields: a truncated
// sequence before a valid byte gives one, an overlong two-byte sequence gives two, and each
// invalid lead byte gives one.
TEST(Utf8ToWindows1252, MalformedInputBecomesQuestionMarks) {
  const struct {
    const char* name;
    std::string utf8;
    std::string expected;
  } cases[] = {
      {"lone continuation byte", "a\x80z", "a?z"},
      {"Latin-1 byte that is not UTF-8", "\xE6x", "?x"},
      {"truncated at the end", "ab\xC3", "ab?"},
      {"truncated three-byte sequence", "\xE2\x82x", "?x"},
      {"overlong slash", "\xC0\xAF", "??"},
      {"overlong three-byte", "\xE0\x80\xAF", "?"},
      {"surrogate half", "\xED\xA0\x80", "?"},
      {"beyond U+10FFFF", "\xF4\x90\x80\x80", "?"},
      {"invalid lead bytes", "\xF8\xFF\xFE", "???"},
      {"embedded NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text::Utf8ToWindows1252(c.utf8), c.expected);
  }
}

// This makes 65,536 two-byte strings and nine three-byte extensions of each, about 650,000
// conversions in all, and the output must never be longer than the input.
TEST(Utf8ToWindows1252, EveryByteStringConvertsToAtMostItsLength) {
  // All one- and two-byte strings, and three-byte strings built from the
  // interesting lead and continuation bytes: none may crash or grow.
  std::string s;
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      s.assign({static_cast<char>(a), static_cast<char>(b)});
      ASSERT_LE(text::Utf8ToWindows1252(s).size(), 2u);
      for (int c : {0x00, 0x41, 0x7F, 0x80, 0xBF, 0xC0, 0xE0, 0xF0, 0xFF}) {
        // The third byte is pushed and then popped, so the two-byte string is reused for the next
        // trial.
        s.push_back(static_cast<char>(c));
        ASSERT_LE(text::Utf8ToWindows1252(s).size(), 3u);
        s.pop_back();
      }
    }
  }
}

// The saved file of a text given in pieces cut at `cuts`, and what it lacks.
struct Encoded {
  std::string bytes;
  std::vector<char32_t> lacking;
  // A defaulted equality compares both bytes and lacking, which lets ASSERT_EQ compare whole
  // results.
  friend bool operator==(const Encoded&, const Encoded&) = default;
};

// The text is fed as the substrings between successive cuts, then the rest, then Finish. Cuts must
// ascend and be no larger than the text's size, and equal cuts feed an empty piece.
Encoded EncodeInPieces(std::u16string_view text, const std::vector<std::size_t>& cuts,
                       std::size_t limit) {
  core::LogFileEncoder encoder(limit);
  Encoded out;
  std::size_t from = 0;
  for (const std::size_t cut : cuts) {
    out.bytes += encoder.Encode(text.substr(from, cut - from));
    from = cut;
  }
  out.bytes += encoder.Encode(text.substr(from));
  // Finish's bytes come after the last piece, because a piece can end halfway through a surrogate
  // pair.
  out.bytes += encoder.Finish();
  out.lacking = encoder.Lacking();
  return out;
}

// UTF-8 of well-formed UTF-16, to give the same text to the UTF-8 functions.
std::string Utf8Of(std::u16string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // A high surrogate is joined with the next unit: D83D DE00 gives 0x10000 + (0x3D << 10) +
    // 0x200 = 0x1F600. The text must be well-formed.
    if (c >= 0xD800 && c <= 0xDBFF) c = 0x10000 + ((c - 0xD800) << 10) + (text[++i] - 0xDC00);
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
    } else if (c < 0x10000) {
      out += {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
              static_cast<char>(0x80 | (c & 0x3F))};
    } else {
      out += {static_cast<char>(0xF0 | (c >> 18)), static_cast<char>(0x80 | ((c >> 12) & 0x3F)),
              static_cast<char>(0x80 | ((c >> 6) & 0x3F)), static_cast<char>(0x80 | (c & 0x3F))};
    }
  }
  return out;
}

// However the log's text is cut into pieces, even inside a surrogate pair,
// the file and the question are those of the whole text at once, and those
// of its UTF-8 form.
TEST(LogFileEncoder, AnyCutGivesTheWholeTextsFile) {
  const std::u16string plainRun(40, u'x');
  const struct {
    const char* name;
    std::u16string text;
    std::string bytes;
    std::vector<char32_t> lacking;
    bool wellFormed;
  } cases[] = {
      {"line breaks, the code page's own and others",
       u"Nr\n \nM\u00E5lt \u20AC \u0394\u2028\u00E6\u00F8\u00E5\u2029\U0001F600 \u0394\u03A9",
       "Nr\r\n \r\nM\xE5lt \x80 ?\r\n\xE6\xF8\xE5\r\n? ??",
       {0x0394, 0x1F600, 0x03A9},
       true},
      {"long plain runs broken by a line feed and others",
       plainRun + u"\n" + plainRun + u"\u00E6" + plainRun + u"\u2014?\u0394" + plainRun,
       std::string(40, 'x') + "\r\n" + std::string(40, 'x') + "\xE6" + std::string(40, 'x') +
           "\x97??" + std::string(40, 'x'),
       {0x0394},
       true},
      {"more than the limit: the first ones",
       u"\u03B1\u03B2\u03B1\u03B3\u03B4\u03B5\u03B6\u03B7",
       "????????",
       {0x03B1, 0x03B2, 0x03B3, 0x03B4, 0x03B5, 0x03B6},
       true},
      {"surrogates without their partner are named by their code unit",
       std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC00) + u"\U0001F600" +
           char16_t(0xD83D) + u"\U0001F600" + char16_t(0xD83D),
       "a?b?????",
       {0xD800, 0xDC00, 0x1F600, 0xD83D},
       false},
      {"empty", u"", "", {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Encoded whole{c.bytes, c.lacking};
    // One more than kNamedCharacters, so that the case of more than the limit shows the cut.
    const std::size_t limit = core::kNamedCharacters + 1;
    ASSERT_EQ(EncodeInPieces(c.text, {}, limit), whole);
    // This tries every pair of cuts, including empty pieces, cuts at both ends and cuts between
    // the halves of a pair.
    for (std::size_t i = 0; i <= c.text.size(); ++i) {
      for (std::size_t j = i; j <= c.text.size(); ++j) {
        SCOPED_TRACE(std::to_string(i) + ", " + std::to_string(j));
        ASSERT_EQ(EncodeInPieces(c.text, {i, j}, limit), whole);
      }
    }
    // Texts with lone surrogates have no UTF-8 form, so only well-formed ones are checked against
    // the UTF-8 functions.
    if (c.wellFormed) {
      const std::string utf8 = Utf8Of(c.text);
      EXPECT_EQ(core::LogFileBytes(utf8), c.bytes);
      EXPECT_EQ(core::CharactersOutsideWindows1252(utf8, limit), c.lacking);
    }
  }
}

// A UTF-8 text follows the same rule; a malformed sequence is "?" as the
// code page conversion writes it, and U+FFFD in the question.
TEST(LogFileEncoder, MalformedUtf8) {
  const std::string utf8 = "a\xE6x\xED\xA0\x80\xC3";
  // 0xE6 before "x" gives one "?", the surrogate's three bytes give one, and the final lone 0xC3
  // gives one.
  EXPECT_EQ(core::LogFileBytes(utf8), "a?x??");
  EXPECT_EQ(core::LogFileBytes(utf8), text::Utf8ToWindows1252(utf8));
  // All malformed sequences are named as a single U+FFFD.
  EXPECT_EQ(core::CharactersOutsideWindows1252(utf8, 6), std::vector<char32_t>{0xFFFD});
  // A limit of 0 names nothing, even though the text holds both a malformed byte and Δ.
  EXPECT_EQ(core::CharactersOutsideWindows1252("\xE6\xCE\x94", 0), std::vector<char32_t>{});
}

// The buffer is reused: a long piece after a short one, and the other way,
// each gives its own bytes.
TEST(LogFileEncoder, EachPieceItsOwnBytes) {
  core::LogFileEncoder encoder;
  EXPECT_EQ(encoder.Encode(u"ab"), "ab");
  const std::u16string longer(1000, u'\n');
  // Each of the 1000 line feeds becomes CR LF, giving 2000 bytes.
  EXPECT_EQ(encoder.Encode(longer).size(), 2000u);
  // After the long piece, the short one returns only its own byte.
  EXPECT_EQ(encoder.Encode(u"\u00E6"), "\xE6");
  // Nothing is held back at the end, so Finish adds no bytes.
  EXPECT_EQ(encoder.Finish(), "");
}

}  // namespace
