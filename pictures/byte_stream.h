// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A picture's bytes read as a stream, from memory or from a file a window at
// a time, so that a file's bytes are read only when a decoder reaches them.
// Internal to pictures/.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "picture_file.h"

namespace mosalith {

// Reads advance the position and stop at the end; a seek outside the data
// fails and leaves the position as it was.
class ByteStream {
 public:
  explicit ByteStream(std::span<const std::uint8_t> data) : window_(data), size_(data.size()) {}
  explicit ByteStream(const PictureFileReader& file)
      : file_(&file), size_(static_cast<std::uint64_t>(std::max<std::int64_t>(file.Size(), 0))) {}

  std::uint64_t Position() const { return position_; }
  std::uint64_t Size() const { return size_; }
  bool AtEnd() const { return position_ >= size_; }
  void Seek(std::int64_t to) {
    if (to >= 0 && static_cast<std::uint64_t>(to) <= size_) position_ = static_cast<std::uint64_t>(to);
  }
  // Up to n bytes from the position on, fewer at the end; valid until the
  // next read.
  std::span<const std::uint8_t> Take(std::size_t n) {
    std::size_t count = Remaining(n);
    if (!InWindow(count)) {
      Fill(count);
      count = Remaining(n);  // less where the file shrank
    }
    const std::span<const std::uint8_t> bytes = window_.subspan(static_cast<std::size_t>(position_ - windowStart_), count);
    position_ += count;
    return bytes;
  }
  // Leaves byte unchanged at the end.
  bool Get(std::uint8_t& byte) {
    if (AtEnd() || (!InWindow(1) && !Fill(1))) return false;
    byte = window_[static_cast<std::size_t>(position_++ - windowStart_)];
    return true;
  }
  void Skip() { Take(1); }
  // Reads on up to and including the next byte of the value; false when the
  // data end first.
  bool SkipPast(std::uint8_t value) {
    for (;;) {
      if (!InWindow(1) && (AtEnd() || !Fill(1))) return false;
      const std::uint8_t* from = window_.data() + (position_ - windowStart_);
      const std::size_t count = static_cast<std::size_t>(window_.data() + window_.size() - from);
      const void* found = std::memchr(from, value, count);
      if (found != nullptr) {
        position_ += static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(found) - from) + 1;
        return true;
      }
      position_ += count;
    }
  }

 private:
  std::size_t Remaining(std::size_t n) const {
    return static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - position_));
  }
  bool InWindow(std::size_t n) const {
    return position_ >= windowStart_ && position_ + n <= windowStart_ + window_.size();
  }
  // Reads the window from the position on, at least n bytes unless the file
  // ends first (then the end is where it ended). False when nothing is left.
  bool Fill(std::size_t n) {
    if (file_ == nullptr) return false;
    buffer_.resize(std::max(n, kPictureReadWindowBytes));
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(buffer_.size(), size_ - position_));
    const std::size_t got = file_->ReadAt(static_cast<std::int64_t>(position_), std::span(buffer_.data(), wanted));
    windowStart_ = position_;
    window_ = std::span<const std::uint8_t>(buffer_.data(), got);
    if (got < wanted) size_ = position_ + got;  // the file shrank
    return got > 0;
  }

  const PictureFileReader* file_ = nullptr;
  std::vector<std::uint8_t> buffer_;
  std::span<const std::uint8_t> window_;  // the bytes from windowStart_ on
  std::uint64_t windowStart_ = 0;
  std::uint64_t size_ = 0;
  std::uint64_t position_ = 0;
};

}  // namespace mosalith
