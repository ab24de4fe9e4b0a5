// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// A folder on a tiny tmpfs that is full: a save there fails as on a full
// disk, for data of any size (a flush that fails inside a buffer included).
// Mounting needs root, as CI runs; elsewhere SkipReason() says why not.
class FullDisk {
 public:
  FullDisk() {
    std::string pattern = "/tmp/vimra-full-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) {
      skip_ = std::string("no folder for the tmpfs: ") + std::strerror(errno);
      return;
    }
    path_ = name.data();
    if (::geteuid() != 0) {
      skip_ = "mounting a full tmpfs needs root (CI runs the tests as root)";
    } else if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0) {
      skip_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    } else {
      mounted_ = true;
    }
  }
  ~FullDisk() {
    if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    if (!path_.empty()) ::rmdir(path_.c_str());
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

  // Empty when the disk is there.
  const std::string& SkipReason() const { return skip_; }
  const std::string& Path() const { return path_; }
  std::string File(std::string_view name) const { return path_ + "/" + std::string(name); }

  // Writes the earlier file, then fills every byte left (the filler is
  // kFiller in the folder). False when either did not go as planned.
  bool PutThenFill(std::string_view name, std::string_view earlier) {
    return Put(File(name), earlier) && Fill();
  }
  static bool Put(const std::string& file, std::string_view bytes) {
    return Write(file, bytes, false);
  }
  bool Fill() const { return Write(File(kFiller), std::string(4096, 'x'), true); }

  static constexpr std::string_view kFiller = "filler";

 private:
  // Writes `bytes` once, or (`fill`) until the disk is full, down to single
  // bytes at the end.
  static bool Write(const std::string& file, std::string_view bytes, bool fill) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    if (!fill) {
      ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    } else {
      std::size_t size = bytes.size();
      while (size > 0) {
        if (::write(fd, bytes.data(), size) < 0) {
          if (errno != ENOSPC) ok = false;
          size /= 2;
        }
      }
    }
    return ::close(fd) == 0 && ok;
  }

  std::string path_;
  std::string skip_;
  bool mounted_ = false;
};

}  // namespace testsupport
