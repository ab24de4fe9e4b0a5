// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uresultat.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHashFunctions>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "core/logfile.h"
#include "forms/Design.h"
#include "forms/ErrorDisplay.h"
#include "forms/SafeSave.h"
#include "platform/codepage.h"
#include "platform/exceptions.h"
#include "platform/safefile.h"
#include "ui_Uresultat.h"

TResultat* Resultat = nullptr;

namespace {

// The view keeps its lines as blocks; a Shift+Enter break inside a block is
// a line break to the user as well.
QString JoinedLines(const QTextDocument& document, const QString& lineBreak) {
  // toRawText, unlike toPlainText, keeps no-break spaces as they were typed.
  QString text = document.toRawText();
  text.replace(QChar::ParagraphSeparator, lineBreak);
  text.replace(QChar::LineSeparator, lineBreak);
  return text;
}

// The log's text block by block, each but the last with its separator
// U+2029 (for which the block's text has room). Through the blocks rather
// than a cursor's selections: a selection's ends lay out their blocks, which
// then stay laid out.
template <typename Use>
void ForEachPiece(const QTextDocument& document, Use&& use) {
  for (QTextBlock block = document.begin(); block.isValid();) {
    QString text = block.text();
    block = block.next();
    if (block.isValid()) text += QChar(QChar::ParagraphSeparator);
    use(QStringView(text));
  }
}

// Tells whether the log changed since it was saved; kept in memory only. A
// collision would only spare the user the question at close, so a fast hash
// of the pieces serves (Qt's uses the processor's AES instructions where
// there are any), with the length.
class TextHash {
 public:
  void Add(QStringView piece) {
    hash_ =
        qHashBits(piece.utf16(), static_cast<std::size_t>(piece.size()) * sizeof(char16_t), hash_);
    length_ += piece.size();
  }
  std::size_t Result() const { return qHash(length_, hash_); }

 private:
  std::size_t hash_ = 0x9E3779B97F4A7C15u;  // not 0: Qt hashes a seed of 0 the slow way
  qint64 length_ = 0;
};

// Qt's Unicode categories for the question's glyphs.
bool HasGlyph(char32_t c) {
  return QChar::isPrint(c) && !QChar::isSpace(c) && QChar::category(c) != QChar::Mark_NonSpacing;
}

}  // namespace

TResultat::TResultat(QWidget* parent)
    : QMainWindow(parent),
      SaveDialog1(forms::RunLogSaveDialog),
      ui(std::make_unique<Ui::TResultat>()) {
  ui->setupUi(this);
  // A narrow inner margin, as the designed view has, so that a 77-column
  // result line fits the designed width on any screen.
  ui->RichEdit1->document()->setDocumentMargin(2);
  forms::ScaleFromDesign(this);
  forms::PlaceOnScreen(this, QPoint(251, 111));
  savedFingerprint = Fingerprint();

  connect(ui->Gempfil1, &QAction::triggered, this,
          [this] { forms::Guarded([this] { Gempfil1Click(); }); });
  connect(ui->Udskriv1, &QAction::triggered, this,
          [this] { forms::Guarded([this] { Udskriv1Click(); }); });
  connect(ui->Luk1, &QAction::triggered, this, [this] { forms::Guarded([this] { Luk1Click(); }); });
}

TResultat::~TResultat() = default;

void TResultat::Prepare() {
  if (prepared_) return;
  prepared_ = true;
  ui->RichEdit1->setFont(forms::LogFont());
}

void TResultat::setVisible(bool visible) {
  if (visible) Prepare();
  QMainWindow::setVisible(visible);
}

void TResultat::AppendLine(const QString& line) {
  Prepare();  // laid out once, in the log's font
  QTextDocument* document = ui->RichEdit1->document();
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  const QString last = document->lastBlock().text();
  cursor.beginEditBlock();
  if (last.isEmpty() || last.endsWith(QChar::LineSeparator)) {
    cursor.insertText(line);
    cursor.insertBlock();
  } else {
    // The user removed the final line break: start a line of our own and
    // leave the text, as before, without a final break.
    cursor.insertBlock();
    cursor.insertText(line);
  }
  cursor.endEditBlock();
  // The view has no scroll bars, so bring the newest line into sight.
  ui->RichEdit1->setTextCursor(cursor);
  ui->RichEdit1->ensureCursorVisible();
}

QString TResultat::LogText() const {
  return JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\r\n"));
}

void TResultat::SaveToFile(const QString& fileName) { Save(fileName, false); }

bool TResultat::Save(const QString& fileName, bool ask) {
  // The new text goes to a file beside the target and replaces it only once
  // complete, so a failure leaves the earlier file as it was.
  rtl::SafeFile file(forms::SystemName(fileName));

  // One pass, piece by piece, so that a long log is never held a second
  // time: each piece's bytes go to the file, and the piece to the
  // fingerprint and the search for characters the file cannot hold.
  core::LogFileEncoder encoder;
  TextHash hash;
  constexpr std::size_t kChunk = 64 * 1024;  // the bytes go to the file in chunks of about this
  std::string chunk;
  chunk.reserve(2 * kChunk);
  const auto write = [&file, &chunk] {
    file.Write(chunk);
    chunk.clear();
  };
  ForEachPiece(*ui->RichEdit1->document(), [&](QStringView piece) {
    chunk +=
        encoder.Encode(std::u16string_view(piece.utf16(), static_cast<std::size_t>(piece.size())));
    if (chunk.size() >= kChunk) write();
    hash.Add(piece);
  });
  chunk += encoder.Finish();
  write();
  const std::vector<char32_t>& lacking = encoder.Lacking();
  if (ask && !lacking.empty() &&
      !forms::ConfirmSaveWithoutCharacters(this, QList<char32_t>(lacking.begin(), lacking.end()))) {
    return false;  // the new file is removed with `file`
  }

  file.Commit();  // on failure the unfinished file is removed with `file`
  savedFingerprint = hash.Result();
  return true;
}

std::size_t TResultat::Fingerprint() const {
  TextHash hash;
  ForEachPiece(*ui->RichEdit1->document(), [&hash](QStringView piece) { hash.Add(piece); });
  return hash.Result();
}

bool TResultat::HasUnsavedChanges() const {
  return !ui->RichEdit1->document()->isEmpty() && Fingerprint() != savedFingerprint;
}

bool TResultat::MayCloseProgram(QWidget* parent) {
  if (!HasUnsavedChanges()) return true;
  return forms::MayCloseUnsaved(parent,
                                QStringLiteral("Resultaterne i loggen er ikke gemt.\n\n"
                                               "Vil du gemme dem, før programmet lukkes?"),
                                [this] { return SaveWithDialog(); });
}

namespace {

TResultat::Printing& LogPrinting() {
  static TResultat::Printing printing;
  return printing;
}

}  // namespace

void TResultat::SetPrinting(Printing printing) { LogPrinting() = std::move(printing); }

void TResultat::PrintTo(QPrinter& printer) const {
  LogPrinting().toPrinter(printer, JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\n")),
                          forms::LogFont());
}

void TResultat::Gempfil1Click() { SaveWithDialog(); }

bool TResultat::SaveWithDialog() {
  const QString chosen = SaveDialog1 ? SaveDialog1(this, saveFileName) : QString();
  if (chosen.isEmpty()) return false;
  saveFileName = forms::WithDefaultExtension(chosen);
  return Save(saveFileName, true);
}

void TResultat::Udskriv1Click() {
  LogPrinting().toDefaultPrinter(JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\n")),
                                 forms::LogFont());
}

void TResultat::Luk1Click() { close(); }

namespace forms {

QFont LogFont() {
  // Set in code rather than in the design: should the designed font be
  // missing, another fixed-pitch one keeps the columns lined up, which the
  // design cannot ask for.
  QFont font(QStringLiteral("Courier New"));
  font.setPointSizeF(9);
  font.setStyleHint(QFont::TypeWriter);
  return font;
}

QString RunLogSaveDialog(QWidget* parent, const QString& offeredName) {
  QFileDialog dialog(parent);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  // Qt takes the last parenthesis as the pattern; hiding the details leaves
  // the description "Text (*.-txt)" to be read.
  dialog.setNameFilter(QStringLiteral("Text (*.-txt) (*.txt)"));
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  // Qt's own question before an existing file is replaced: a results file
  // chosen by a slip of the mouse would otherwise be lost without a word.
  // "No" goes back to the dialog.
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  dialog.setSizeGripEnabled(true);
  if (!offeredName.isEmpty()) dialog.selectFile(offeredName);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

bool ConfirmSaveWithoutCharacters(QWidget* parent, const QList<char32_t>& lacking) {
  const std::string question =
      core::SaveQuestion(std::vector<char32_t>(lacking.begin(), lacking.end()), HasGlyph);
  QMessageBox box(QMessageBox::Warning, QString::fromLatin1(kApplicationTitle),
                  QString::fromStdString(question), QMessageBox::Save | QMessageBox::Cancel,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Save;
}

QString WithDefaultExtension(const QString& fileName) {
  const QFileInfo info(fileName);
  if (info.fileName().contains(QLatin1Char('.')) || info.isDir()) return fileName;
  return fileName + QStringLiteral(".txt");
}

}  // namespace forms
