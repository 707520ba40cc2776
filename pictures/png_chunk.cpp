// SPDX-License-Identifier: GPL-3.0-or-later
#include "png_chunk.h"

#include <cstring>

#include <libdeflate.h>

#include "print_size.h"

namespace mosalith {

void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

void WritePngChunk(const ByteSink& write, const char (&type)[5], const std::uint8_t* data, std::size_t size) {
  std::uint8_t head[8];
  PutBe32(head, static_cast<std::uint32_t>(size));
  std::memcpy(head + 4, type, 4);
  // libdeflate_crc32 with no buffer gives the start value, not the running one.
  std::uint32_t crcValue = libdeflate_crc32(0, head + 4, 4);
  if (size > 0) crcValue = libdeflate_crc32(crcValue, data, size);
  std::uint8_t crc[4];
  PutBe32(crc, crcValue);
  write(head, sizeof head);
  if (size > 0) write(data, size);
  write(crc, sizeof crc);
}

void WritePngHeader(const ByteSink& write, int width, int height) {
  static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  write(kSignature, sizeof kSignature);
  std::uint8_t header[13] = {};
  PutBe32(header, static_cast<std::uint32_t>(width));
  PutBe32(header + 4, static_cast<std::uint32_t>(height));
  header[8] = 8;  // bits per sample
  header[9] = 2;  // RGB; compression, filter method and interlacing stay 0
  WritePngChunk(write, "IHDR", header, sizeof header);
}

void WritePngResolution(const ByteSink& write, int dotsPerInch) {
  std::uint8_t resolution[9];
  PutBe32(resolution, PixelsPerMetre(dotsPerInch));
  PutBe32(resolution + 4, PixelsPerMetre(dotsPerInch));
  resolution[8] = 1;  // the unit is the metre
  WritePngChunk(write, "pHYs", resolution, sizeof resolution);
}

}  // namespace mosalith
