// SPDX-License-Identifier: GPL-3.0-or-later
#include "forms/Uresultat.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "core/codepage.h"
#include "core/logfile.h"
#include "forms/Application.h"
#include "forms/Design.h"
#include "forms/Printing.h"
#include "platform/exceptions.h"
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

// The text of a block as a line of the log: a line break within it, and
// one after it unless it is the last.
QString SavedBlockText(const QTextBlock& block) {
  QString text = block.text();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  if (block.next().isValid()) text += QLatin1Char('\n');
  return text;
}

// The file a save replaces: a link is followed, so that the file it points
// to gets the new text and the link stays.
QString SaveTarget(const QString& fileName) {
  QFileInfo info(fileName);
  for (int depth = 0; depth < 40 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return info.absoluteFilePath();
}

// What a new file gets from the system: read and write as the umask allows.
mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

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

void TResultat::SaveToFile(const QString& fileName) {
  const QFileInfo target(SaveTarget(fileName));
  if (target.isDir() || (target.exists() && !target.isWritable())) {
    throw rtl::EFCreateError(fileName.toStdString());
  }
  // The new text goes to a file beside the target and replaces it only once
  // complete, so a failure leaves the earlier file as it was. Its name is
  // short whatever the target's (a name derived from the target's, as
  // QSaveFile takes, is too long for names near the file system's limit).
  QTemporaryFile file(target.absolutePath() + QStringLiteral("/.Vimra2-XXXXXX"));
  if (!file.open()) throw rtl::EFCreateError(fileName.toStdString());

  // Block by block, so that a long log is never held a second time.
  const QTextDocument& document = *ui->RichEdit1->document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const std::string bytes = core::LogFileBytes(SavedBlockText(block).toStdString());
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) throw rtl::EWriteError();
  }
  struct stat earlier {};
  const mode_t mode = ::stat(QFile::encodeName(target.filePath()).constData(), &earlier) == 0
                          ? earlier.st_mode & 07777
                          : NewFileMode();
  if (!file.flush() || ::fchmod(file.handle(), mode) != 0 || ::fsync(file.handle()) != 0 ||
      std::rename(QFile::encodeName(file.fileName()).constData(),
                  QFile::encodeName(target.filePath()).constData()) != 0) {
    throw rtl::EWriteError();  // the unfinished file is removed with `file`
  }
  file.setAutoRemove(false);
  savedFingerprint = Fingerprint();
}

QByteArray TResultat::Fingerprint() const {
  QCryptographicHash hash(QCryptographicHash::Sha1);
  const QTextDocument& document = *ui->RichEdit1->document();
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
    const QString text = block.text() + QChar(QChar::ParagraphSeparator);
    hash.addData(QByteArrayView(reinterpret_cast<const char*>(text.utf16()),
                                text.size() * qsizetype(sizeof(char16_t))));
  }
  return hash.result();
}

bool TResultat::HasUnsavedChanges() const {
  return !ui->RichEdit1->document()->isEmpty() && Fingerprint() != savedFingerprint;
}

QList<char32_t> TResultat::CharactersOutsideWindows1252(int limit) const {
  const std::vector<char32_t> found = core::CharactersOutsideWindows1252(
      LogText().toStdString(), static_cast<std::size_t>(std::max(limit, 0)));
  return {found.begin(), found.end()};
}

bool TResultat::MayCloseProgram(QWidget* parent) {
  if (!HasUnsavedChanges()) return true;
  QMessageBox box(QMessageBox::Question, QString::fromLatin1(forms::kApplicationTitle),
                  QStringLiteral("Resultaterne i loggen er ikke gemt.\n\n"
                                 "Vil du gemme dem, før programmet lukkes?"),
                  QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, parent);
  box.setTextFormat(Qt::PlainText);
  box.setDefaultButton(QMessageBox::Save);
  switch (box.exec()) {
    case QMessageBox::Discard:
      return true;
    case QMessageBox::Save: {
      bool saved = false;
      forms::Guarded([&] { saved = SaveWithDialog(); });
      return saved;
    }
    default:
      return false;
  }
}

void TResultat::PrintTo(QPrinter& printer) const {
  forms::PrintLog(printer, JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\n")),
                  forms::LogFont());
}

void TResultat::Gempfil1Click() { SaveWithDialog(); }

bool TResultat::SaveWithDialog() {
  const QString chosen = SaveDialog1 ? SaveDialog1(this, saveFileName) : QString();
  if (chosen.isEmpty()) return false;
  saveFileName = forms::WithDefaultExtension(chosen);
  constexpr int kLooked = static_cast<int>(core::kNamedCharacters) + 1;
  const QList<char32_t> lacking = CharactersOutsideWindows1252(kLooked);
  if (!lacking.isEmpty() && !forms::ConfirmSaveWithoutCharacters(this, lacking)) return false;
  SaveToFile(saveFileName);
  return true;
}

void TResultat::Udskriv1Click() {
  forms::PrintLogOnDefaultPrinter(JoinedLines(*ui->RichEdit1->document(), QStringLiteral("\n")),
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
