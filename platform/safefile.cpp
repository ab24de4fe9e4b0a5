// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/exceptions.h"

namespace rtl {
namespace {

std::string WithReason(std::string text, int error) {
  if (error != 0) text += ": " + SystemErrorText(error);
  return text;
}

// The file a link points to, through at most 40 links (the system's own
// limit), relative links read from the link's folder.
std::filesystem::path Resolved(const std::filesystem::path& name) {
  std::filesystem::path path = name;
  std::error_code ec;
  for (int depth = 0; depth < 40 && std::filesystem::is_symlink(path, ec); ++depth) {
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

// What a new file gets from the system: read and write as the umask allows.
mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

}  // namespace

std::string SystemErrorText(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return "disken er fuld";
    case EACCES:
    case EPERM:
      return "adgang nægtet";
    case ENOENT:
      return "mappen findes ikke";
    case ENOTDIR:
      return "en del af stien er ikke en mappe";
    case EISDIR:
      return "det er en mappe";
    case EROFS:
      return "drevet er skrivebeskyttet";
    case ENAMETOOLONG:
      return "navnet er for langt";
    case EBADF:
      return "den er lukket";
    case EPIPE:
      return "modtageren er lukket";
    case EIO:
      return "inddata/uddata-fejl";
    default:
      return std::strerror(error);
  }
}

std::string OutputProblem(int error) {
  return WithReason("kan ikke skrive resultatet på standard-output", error);
}

EFCreateError::EFCreateError(const std::string& fileName, int error)
    : Exception(WithReason("Kan ikke oprette filen " + fileName, error)) {}

EWriteError::EWriteError(const std::string& fileName, int error)
    : Exception(WithReason("Kan ikke skrive filen " + fileName, error)) {}

SafeFile::SafeFile(const std::string& target) : name_(target) {
  const std::filesystem::path resolved = Resolved(target);
  target_ = resolved.string();
  struct stat info {};
  if (::stat(target_.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) throw EFCreateError(name_, EISDIR);
    if (::access(target_.c_str(), W_OK) != 0) throw EFCreateError(name_, errno);
  }
  // A short name whatever the target's: one derived from it would be too
  // long for names near the file system's limit.
  const std::filesystem::path folder = resolved.parent_path();
  std::string pattern = (folder.empty() ? std::string(".") : folder.string()) + "/.Vimra2-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  fd_ = ::mkstemp(buffer.data());
  if (fd_ < 0) throw EFCreateError(name_, errno);
  temporary_ = buffer.data();
}

SafeFile::~SafeFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

void SafeFile::Write(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(name_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SafeFile::Commit() {
  struct stat earlier {};
  const mode_t mode =
      ::stat(target_.c_str(), &earlier) == 0 ? earlier.st_mode & 07777 : NewFileMode();
  if (::fchmod(fd_, mode) != 0 || ::fsync(fd_) != 0) throw EWriteError(name_, errno);
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) throw EWriteError(name_, errno);
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) throw EWriteError(name_, errno);
  temporary_.clear();
}

void WriteFileSafely(const std::string& target, std::string_view bytes) {
  SafeFile file(target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace rtl
