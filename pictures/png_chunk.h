// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// PNG chunks (length, type, data, CRC) handed to whatever writes the file.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>

namespace mosalith {

// A failure inside the PNG encoder; the writer adds the file's name.
class PngEncodingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using ByteSink = std::function<void(const std::uint8_t* data, std::size_t size)>;

// A 32-bit number as PNG stores it, most significant byte first.
void PutBe32(std::uint8_t* p, std::uint32_t v);

void WritePngChunk(const ByteSink& write, const char (&type)[5], const std::uint8_t* data, std::size_t size);

// The signature and the header of an 8-bit RGB picture, not interlaced.
void WritePngHeader(const ByteSink& write, int width, int height);

// The pHYs chunk: the resolution in pixels per metre, the same both ways.
void WritePngResolution(const ByteSink& write, int dotsPerInch);

}  // namespace mosalith
