#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "picture_limits.h"
#include "picture_sources.h"

namespace mosalith {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

PictureError CannotOpen(const std::string& fileName) { return PictureError("Cannot open file " + fileName); }

}  // namespace

std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName) {
  // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
  FileDescriptor file(::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) throw CannotOpen(fileName);
  struct stat info {};
  // A directory, pipe or device is no picture file; reading /dev/zero whole would never end.
  if (::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) throw CannotOpen(fileName);
  CheckPictureFileSize(fileName, info.st_size);

  std::vector<std::uint8_t> data(static_cast<std::size_t>(info.st_size));
  std::size_t filled = 0;
  while (filled < data.size()) {
    const ssize_t n = ::read(file.get(), data.data() + filled, data.size() - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CannotOpen(fileName);
    if (n == 0) break;  // the file shrank while we read it: take what is there
    filled += static_cast<std::size_t>(n);
  }
  data.resize(filled);
  return data;
}

}  // namespace mosalith
