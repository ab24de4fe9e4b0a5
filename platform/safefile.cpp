// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#if defined(_WIN32)
#include <io.h>

#include <random>
#else
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/exceptions.h"

namespace rtl {
namespace {

// Adds the system's reason after a colon only for a nonzero error number; an error of 0 leaves the
// text bare.
std::string WithReason(std::string text, int error) {
  if (error != 0) text += ": " + SystemErrorText(error);
  return text;
}

// The file a link points to, through at most 40 links (the system's own
// limit), relative links read from the link's folder.
std::filesystem::path Resolved(const std::filesystem::path& name) {
  std::filesystem::path path = name;
  std::error_code ec;
  // Each step replaces the path by the link's target. The loop stops at a path that is not a link,
  // at a failed read, or after 40 steps, and returns the last path reached. The error code keeps a
  // missing file from throwing.
  for (int depth = 0; depth < 40 && std::filesystem::is_symlink(path, ec); ++depth) {
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    // A relative link is read from the link's folder: "/home/u/out.csv" pointing to "../d/x" gives
    // "/home/u/../d/x".
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

#if defined(_WIN32)
// Windows keeps no modes to carry over and has no mkstemp; _commit is its
// fsync.
int OpenTemporary(std::string& pattern) {
  std::random_device random;
  // Drops the six trailing placeholder characters of the mkstemp-style pattern and puts up to six
  // random digits in their place.
  const std::string stem = pattern.substr(0, pattern.size() - 6);
  for (int attempt = 0; attempt < 100; ++attempt) {
    pattern = stem + std::to_string(random() % 1000000);
    const int fd =
        ::_open(pattern.c_str(), _O_CREAT | _O_EXCL | _O_WRONLY | _O_BINARY, _S_IREAD | _S_IWRITE);
    // _O_EXCL makes an existing name fail with EEXIST, the only error that tries another name. Any
    // other failure returns at once with errno set, and 100 clashes give -1.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}
int Sync(int fd, const std::string&) { return ::_commit(fd); }
int WriteSome(int fd, const char* data, std::size_t size) {
  // The count is capped at 2^30 bytes per call; Write's loop sends the rest.
  return ::_write(fd, data, static_cast<unsigned>(size < (1U << 30) ? size : (1U << 30)));
}
int Close(int fd) { return ::_close(fd); }
bool Writable(const std::string& file) { return ::_access(file.c_str(), 2) == 0; }
#else
int OpenTemporary(std::string& pattern) {
  // mkstemp rewrites the placeholder in place, so it needs a writable NUL-terminated copy; the
  // chosen name is copied back for the caller.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int fd = ::mkstemp(buffer.data());
  pattern = buffer.data();
  return fd;
}

// What a new file gets from the system: read and write as the umask allows.
mode_t NewFileMode() {
  // The umask can only be read by setting it, so it is set to 0 and restored at once. A mask of
  // 022 gives 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

// The earlier file's mode (or a new file's), then the bytes on the disk.
int Sync(int fd, const std::string& target) {
  struct stat earlier {};
  // Keeps the permission, set-id and sticky bits (07777) of the file being replaced. stat follows
  // links, so a link's target gives the mode.
  const mode_t mode =
      ::stat(target.c_str(), &earlier) == 0 ? earlier.st_mode & 07777 : NewFileMode();
  if (::fchmod(fd, mode) != 0) return -1;
  return ::fsync(fd);
}
ssize_t WriteSome(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }
int Close(int fd) { return ::close(fd); }
bool Writable(const std::string& file) { return ::access(file.c_str(), W_OK) == 0; }
#endif

}  // namespace

std::string SystemErrorText(int error) {
  switch (error) {
#if defined(EDQUOT)
    case EDQUOT:
#endif
    case ENOSPC:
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
    case EFBIG:
      return "filen er for stor";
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
  std::error_code ec;
  // A folder is refused with EISDIR before anything is created.
  if (std::filesystem::is_directory(resolved, ec)) throw EFCreateError(name_, EISDIR);
  // An existing file that cannot be written is refused before any byte is written, with access's
  // errno as the reason. A missing target passes, because the rename creates it.
  if (std::filesystem::exists(resolved, ec) && !Writable(target_)) {
    throw EFCreateError(name_, errno);
  }
  // A short name whatever the target's: one derived from it would be too
  // long for names near the file system's limit.
  const std::filesystem::path folder = resolved.parent_path();
  // A bare name such as "out.csv" gets its temporary in ".", the target's own folder, so the
  // rename stays in one folder.
  std::string name = (folder.empty() ? std::string(".") : folder.string()) + "/.Vimra2-XXXXXX";
  fd_ = OpenTemporary(name);
  if (fd_ < 0) throw EFCreateError(name_, errno);
  temporary_ = name;
}

SafeFile::~SafeFile() {
  // fd_ is -1 once Commit has taken it. temporary_ is empty only after a successful rename, so a
  // failed Commit still removes the temporary file.
  if (fd_ >= 0) Close(fd_);
  if (!temporary_.empty()) std::remove(temporary_.c_str());
}

void SafeFile::Write(std::string_view bytes) {
  // A write may take fewer bytes than asked; the loop advances by the count written. EINTR is
  // retried, and any other error throws naming the file as the user gave it.
  while (!bytes.empty()) {
    const auto written = WriteSome(fd_, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(name_, errno);
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

void SafeFile::Commit() {
  if (Sync(fd_, target_) != 0) throw EWriteError(name_, errno);
  const int fd = fd_;
  // Cleared before closing, so the destructor never closes the descriptor a second time.
  fd_ = -1;
  if (Close(fd) != 0) throw EWriteError(name_, errno);
  // Replaces the target on every system (std::rename does not on Windows).
  std::error_code ec;
  std::filesystem::rename(temporary_, target_, ec);
  // default_error_condition maps the code to the generic category, so SystemErrorText gets an
  // errno value.
  if (ec) throw EWriteError(name_, ec.default_error_condition().value());
  temporary_.clear();
}

void WriteFileSafely(const std::string& target, std::string_view bytes) {
  // If Write or Commit throws, the destructor removes the temporary file and the target stays as
  // it was.
  SafeFile file(target);
  file.Write(bytes);
  file.Commit();
}

}  // namespace rtl
