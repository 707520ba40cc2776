// SPDX-License-Identifier: GPL-3.0-or-later
#include "picture_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

#include "picture_limits.h"

namespace mosalith {
PictureError CannotOpenFile(const std::string& fileName) {
  return PictureError(PictureFailure::CannotOpen, "Cannot open file " + fileName);
}

PictureFileReader::PictureFileReader(const std::string& fileName) : fileName_(fileName) {
  // O_NONBLOCK keeps a named pipe from blocking the open; it is refused below.
  fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw CannotOpenFile(fileName);
  struct stat info {};
  // A directory, pipe or device is no picture file; reading /dev/zero whole would never end.
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd_);
    throw CannotOpenFile(fileName);
  }
  size_ = info.st_size;
  try {
    CheckPictureFileSize(fileName, size_);
  } catch (...) {
    ::close(fd_);
    throw;
  }
  // Decoders read front to back: the kernel may read ahead further.
  (void)::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

PictureFileReader::~PictureFileReader() { ::close(fd_); }

std::size_t PictureFileReader::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const {
  std::size_t filled = 0;
  while (filled < buffer.size()) {
    const ssize_t n = ::pread(fd_, buffer.data() + filled, buffer.size() - filled,
                              static_cast<off_t>(offset + static_cast<std::int64_t>(filled)));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw CannotOpenFile(fileName_);
    if (n == 0) break;  // the file shrank while we read it: take what is there
    filled += static_cast<std::size_t>(n);
  }
  return filled;
}

std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName) {
  const PictureFileReader file(fileName);
  std::vector<std::uint8_t> data(static_cast<std::size_t>(file.Size()));
  data.resize(file.ReadAt(0, data));
  return data;
}

}  // namespace mosalith
