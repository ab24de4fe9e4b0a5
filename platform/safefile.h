// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

// Saving a file whole or not at all. The bytes go to a temporary file beside
// the target, unbuffered so that every failed write is seen; then the file
// is synced and renamed over the target. A full disk, a vanished folder or a
// failed sync leaves the earlier file as it was and raises an error that
// names the file. (QSaveFile is not used: in Qt 6.4 its commit() reports
// success when the flush inside it fails for data under its 16 KiB buffer,
// leaving the target empty.)

namespace rtl {

// The reason for a system error number, in Danish ("disken er fuld").
std::string SystemErrorText(int error);

// "kan ikke skrive resultatet: disken er fuld": standard output failed.
std::string OutputProblem(int error);

class SafeFile {
 public:
  // Opens the temporary file beside `target` (a link is followed, so the
  // file it points to is replaced and the link stays). Throws
  // rtl::EFCreateError when the target is a folder, is not writable, or its
  // folder takes no new file.
  explicit SafeFile(const std::string& target);
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;
  // Removes the temporary file unless committed.
  ~SafeFile();

  // Throws rtl::EWriteError.
  void Write(std::string_view bytes);
  // The earlier file's mode (or a new file's), sync, close, rename. Throws
  // rtl::EWriteError; the target is then as it was.
  void Commit();

 private:
  std::string name_;    // as the user gave it, for the messages
  std::string target_;  // the file replaced
  std::string temporary_;
  int fd_ = -1;
};

// The whole of `bytes` as the file `target`; throws as SafeFile does.
void WriteFileSafely(const std::string& target, std::string_view bytes);

}  // namespace rtl
