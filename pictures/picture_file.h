// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading a picture file a window at a time, as every decoder does, so that
// bytes a decoder never reaches (padding, data after the picture, the pixels
// of a refused header) are never read and never held; or whole, for tests
// and tools that compare files.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "picture_error.h"

namespace mosalith {

// The file's bytes. Fails with "Cannot open file %s" (the name as given) when
// the file is missing, unreadable or not a regular file, and with
// "File %s is too large (more than 1 GiB)" beyond kMaxPictureFileBytes.
std::vector<std::uint8_t> ReadPictureFile(const std::string& fileName);

// A picture file open for reading, with the same failures as ReadPictureFile
// on opening; a read that fails later fails with "Cannot open file %s" too.
class PictureFileReader {
 public:
  explicit PictureFileReader(const std::string& fileName);
  PictureFileReader(const PictureFileReader&) = delete;
  PictureFileReader& operator=(const PictureFileReader&) = delete;
  virtual ~PictureFileReader();

  const std::string& FileName() const { return fileName_; }
  // The size when opened.
  std::int64_t Size() const { return size_; }
  // Fills buffer from offset on: fewer bytes only at the end of the file
  // (also where it shrank since it was opened). Virtual so that tests can
  // make a read fail where a disk would.
  virtual std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) const;

 private:
  std::string fileName_;
  int fd_ = -1;
  std::int64_t size_ = 0;
};

// "Cannot open file %s", for a reader that fails on a file it reads.
PictureError CannotOpenFile(const std::string& fileName);

// The bytes a decoder reads ahead of itself from a file, at a time.
inline constexpr std::size_t kPictureReadWindowBytes = std::size_t{1} << 20;

}  // namespace mosalith
