/*
 * Replaces an existing regular file in one step by writing a temporary file beside it and renaming
 * that over the target. Data and mode are flushed before the rename, so a reader finds either the
 * old file or the complete new one. Each failure before the rename takes effect removes the
 * temporary file and leaves the target untouched.
 */
#include "updater/install_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace brevanto::updater {
namespace {

std::string failure(const std::string& what) {
  return "The update could not be installed (" + what + ": " + std::strerror(errno) + ")";
}

}  // namespace

core::VoidResult replace_file_atomically(const std::string& target, std::span<const std::uint8_t> data) {
  using core::Error;
  struct stat info {};
  if (::stat(target.c_str(), &info) != 0) return Error{failure("cannot read " + target)};
  if (!S_ISREG(info.st_mode)) return Error{"The update could not be installed (" + target + " is not a file)"};

  const std::filesystem::path path(target);
  // Staying in the same folder keeps the rename within one file system; for "app" the name starts
  // with ".app.update-".
  std::string temp = (path.parent_path() / ("." + path.filename().string() + ".update-XXXXXX")).string();
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) return Error{failure("cannot write beside " + target)};

  auto abandon = [&](const std::string& what) {
    // The message is built first, because close and unlink may overwrite errno.
    const std::string text = failure(what);
    ::close(fd);
    ::unlink(temp.c_str());
    return Error{text};
  };
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon("write failed");
    // A write may be partial: after 4 of 10 bytes, the next one starts at offset 4.
    written += static_cast<std::size_t>(n);
  }
  // mkostemp creates the file with mode 0600, so the target's permission bits are copied over.
  if (::fchmod(fd, info.st_mode & 07777) != 0) return abandon("cannot set the file mode");
  if (::fsync(fd) != 0) return abandon("cannot flush the file");
  if (::close(fd) != 0) {
    const std::string text = failure("cannot close the file");
    ::unlink(temp.c_str());
    return Error{text};
  }
  if (::rename(temp.c_str(), target.c_str()) != 0) {
    const std::string text = failure("cannot replace " + target);
    ::unlink(temp.c_str());
    return Error{text};
  }
  // The rename is durable once the folder itself is synced.
  if (const int dir = ::open(path.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return core::ok();
}

}  // namespace brevanto::updater
