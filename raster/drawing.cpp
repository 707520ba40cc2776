// SPDX-License-Identifier: GPL-3.0-or-later
#include "drawing.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pixel_formats.h"

namespace mosalith {
namespace {

using detail::ConvertRow;

struct SourceSpan {
  const std::uint8_t* pixels;  // n contiguous pixels in the source's depth
  PixelDepth depth;
  const Rgb* palette;
  int paletteSize;
};

// dst &= src over n bytes: the whole of SRCAND.
void AndBytes(std::uint8_t* dst, const std::uint8_t* src, std::size_t n) {
  for (std::size_t k = 0; k < n; ++k) dst[k] &= src[k];
}

// The colour bytes of a pixel in a non-indexed depth, for comparing colours.
std::uint32_t ColourBytes(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16;
}

// Combines n source pixels into the target row at dst, by the copy mode or,
// when a transparent key is given, leaving out the pixels of that colour.
void CombineSpan(std::uint8_t* dst, PixelDepth dstDepth, const SourceSpan& src, int n, CopyMode mode,
                 const Rgb* transparentKey, std::vector<std::uint8_t>& scratch) {
  if (dstDepth == PixelDepth::Indexed8) throw std::logic_error("cannot draw on an image with a colour table");
  if (!transparentKey && mode == CopyMode::SRCCOPY) {
    ConvertRow(src.pixels, src.depth, src.palette, src.paletteSize, 0, n, dst, dstDepth);
    return;
  }
  const int bpp = BytesPerPixel(dstDepth);
  // 4-byte depths differ only in the fourth byte, which a transparent
  // stamp sets itself: only other sources are converted first.
  const bool fourBytesEach = bpp == 4 && src.depth != PixelDepth::Indexed8 && BytesPerPixel(src.depth) == 4;
  const std::uint8_t* converted = src.pixels;
  if (src.depth != dstDepth && !(transparentKey && fourBytesEach)) {
    scratch.resize(static_cast<std::size_t>(n) * bpp);
    ConvertRow(src.pixels, src.depth, src.palette, src.paletteSize, 0, n, scratch.data(), dstDepth);
    converted = scratch.data();
  }
  if (transparentKey) {
    const std::uint32_t key = std::uint32_t{transparentKey->b} | std::uint32_t{transparentKey->g} << 8 |
                              std::uint32_t{transparentKey->r} << 16;
    if (bpp == 4) {
      const std::uint32_t fourth = std::uint32_t{detail::FourthByte(dstDepth)} << 24;
      // Written without a branch so that it runs four pixels at a time.
      for (int i = 0; i < n; ++i) {
        std::uint32_t pixel, below;
        std::memcpy(&pixel, converted + 4 * i, 4);
        std::memcpy(&below, dst + 4 * i, 4);
        const std::uint32_t colour = pixel & 0xFFFFFFu;
        const std::uint32_t result = colour != key ? colour | fourth : below;
        std::memcpy(dst + 4 * i, &result, 4);
      }
    } else {
      for (int i = 0; i < n; ++i, converted += 3, dst += 3) {
        if (ColourBytes(converted) != key) std::memcpy(dst, converted, 3);
      }
    }
    return;
  }
  AndBytes(dst, converted, static_cast<std::size_t>(n) * bpp);
}

// Copies the sampled pixels of one source row side by side, each with a
// move whose size is known at compile time: this runs once per pixel of
// every scaled copy, so a copy of run-time length would cost a call each.
template <int Bytes>
void GatherColumns(const std::uint8_t* row, const std::vector<int>& columns, std::uint8_t* out) {
  for (const int column : columns) {
    std::memcpy(out, row + static_cast<std::ptrdiff_t>(column) * Bytes, Bytes);
    out += Bytes;
  }
}

void GatherColumns(const std::uint8_t* row, int bytesPerPixel, const std::vector<int>& columns, std::uint8_t* out) {
  switch (bytesPerPixel) {
    case 1: return GatherColumns<1>(row, columns, out);
    case 3: return GatherColumns<3>(row, columns, out);
    default: return GatherColumns<4>(row, columns, out);
  }
}

// The heart of Stamp, StampScaled and CopyArea.
void Blit(RasterImage& target, Rect tr, const RasterImage& source, Rect sr, bool transparent) {
  const std::int64_t tw = tr.Width(), th = tr.Height(), sw = sr.Width(), sh = sr.Height();
  if (target.Empty() || source.Empty() || tw <= 0 || th <= 0 || sw <= 0 || sh <= 0) return;
  const Rgb key = source.PixelAt(0, source.Height() - 1);
  const Rgb* transparentKey = transparent ? &key : nullptr;
  const SourceSpan base{nullptr, source.Depth(), source.Palette().data(), static_cast<int>(source.Palette().size())};
  const int srcBpp = BytesPerPixel(source.Depth());
  const int dstBpp = BytesPerPixel(target.Depth());
  const CopyMode mode = target.Canvas().copyMode;
  std::vector<std::uint8_t> scratch;

  // Target columns that land inside the target and sample inside the source.
  std::vector<int> columnMap;  // source column per target column, scaled case only
  std::int64_t x0 = std::max<std::int64_t>(tr.left, 0);
  std::int64_t x1 = std::min<std::int64_t>(tr.right, target.Width());
  const bool sameSize = tw == sw && th == sh;
  if (sameSize) {
    const std::int64_t shift = std::int64_t{sr.left} - tr.left;
    x0 = std::max(x0, -shift);
    x1 = std::min(x1, source.Width() - shift);
  } else {
    for (; x0 < x1 && sr.left + ScaledSourceIndex(x0 - tr.left, sw, tw) < 0; ++x0) {}
    for (; x1 > x0 && sr.left + ScaledSourceIndex(x1 - 1 - tr.left, sw, tw) >= source.Width(); --x1) {}
    for (std::int64_t x = x0; x < x1; ++x) {
      columnMap.push_back(static_cast<int>(sr.left + ScaledSourceIndex(x - tr.left, sw, tw)));
    }
  }
  if (x0 >= x1) return;
  const int n = static_cast<int>(x1 - x0);

  std::vector<std::uint8_t> gathered(sameSize ? 0 : static_cast<std::size_t>(n) * srcBpp);
  const std::int64_t y0 = std::max<std::int64_t>(tr.top, 0);
  const std::int64_t y1 = std::min<std::int64_t>(tr.bottom, target.Height());
  for (std::int64_t ty = y0; ty < y1; ++ty) {
    const std::int64_t sy = sameSize ? ty - tr.top + sr.top : sr.top + ScaledSourceIndex(ty - tr.top, sh, th);
    if (sy < 0 || sy >= source.Height()) continue;
    const std::uint8_t* sourceRow = source.Row(static_cast<int>(sy));
    SourceSpan span = base;
    if (sameSize) {
      span.pixels = sourceRow + (x0 - tr.left + sr.left) * srcBpp;
    } else {
      GatherColumns(sourceRow, srcBpp, columnMap, gathered.data());
      span.pixels = gathered.data();
    }
    CombineSpan(target.Row(static_cast<int>(ty)) + x0 * dstBpp, target.Depth(), span, n, mode, transparentKey, scratch);
  }
}

void PaintPixel(RasterImage& target, std::int64_t x, std::int64_t y, Rgb colour) {
  if (x < 0 || y < 0 || x >= target.Width() || y >= target.Height()) return;
  detail::PutPixel(target.Row(static_cast<int>(y)) + x * BytesPerPixel(target.Depth()), target.Depth(), colour);
}

// Paints columns x0..x1-1 of row y, cut to the image.
void PaintSpan(RasterImage& target, std::int64_t y, std::int64_t x0, std::int64_t x1, Rgb colour) {
  if (y < 0 || y >= target.Height()) return;
  x0 = std::max<std::int64_t>(x0, 0);
  x1 = std::min<std::int64_t>(x1, target.Width());
  if (x0 >= x1) return;
  const int bpp = BytesPerPixel(target.Depth());
  std::uint8_t pixel[4];
  detail::PutPixel(pixel, target.Depth(), colour);
  std::uint8_t* p = target.Row(static_cast<int>(y)) + x0 * bpp;
  if (std::all_of(pixel + 1, pixel + bpp, [&](std::uint8_t b) { return b == pixel[0]; })) {
    std::memset(p, pixel[0], static_cast<std::size_t>(x1 - x0) * bpp);  // white, black
  } else if (bpp == 4) {
    for (std::int64_t x = x0; x < x1; ++x, p += 4) std::copy_n(pixel, 4, p);
  } else {
    for (std::int64_t x = x0; x < x1; ++x, p += 3) std::copy_n(pixel, 3, p);
  }
}

// Rounds num / den (den > 0) to the nearest whole number, halves up.
std::int64_t RoundDiv(std::int64_t num, std::int64_t den) {
  const std::int64_t twice = 2 * num + den;
  return twice >= 0 ? twice / (2 * den) : -((-twice + 2 * den - 1) / (2 * den));
}

// A 1-pixel line from a up to, not including, b: one pixel per step along
// the longer axis, the other coordinate rounded. Only the steps that can land
// inside the image are walked, so far-away end points cost nothing.
void PaintLine(RasterImage& target, Point a, Point b, Rgb colour) {
  const std::int64_t dx = std::int64_t{b.x} - a.x, dy = std::int64_t{b.y} - a.y;
  const bool alongX = std::abs(dx) >= std::abs(dy);
  const std::int64_t steps = alongX ? std::abs(dx) : std::abs(dy);
  if (steps == 0) return;
  const std::int64_t major0 = alongX ? a.x : a.y, minor0 = alongX ? a.y : a.x;
  const std::int64_t majorStep = (alongX ? dx : dy) > 0 ? 1 : -1, minorSpan = alongX ? dy : dx;
  const std::int64_t majorLimit = alongX ? target.Width() : target.Height();
  // Steps k with 0 <= major0 + k * majorStep < majorLimit.
  std::int64_t first = 0, last = steps - 1;
  if (majorStep > 0) {
    first = std::max(first, -major0);
    last = std::min(last, majorLimit - 1 - major0);
  } else {
    first = std::max(first, major0 - (majorLimit - 1));
    last = std::min(last, major0);
  }
  for (std::int64_t k = first; k <= last; ++k) {
    const std::int64_t major = major0 + k * majorStep;
    const std::int64_t minor = minor0 + RoundDiv(k * minorSpan, steps);
    PaintPixel(target, alongX ? major : minor, alongX ? minor : major, colour);
  }
}

template <typename Whole>
Whole CeilDivOf(Whole num, Whole den) {
  return num >= 0 ? (num + den - 1) / den : -((-num) / den);
}

// ceil(num / den) for den > 0. A polygon fill asks for it per edge and row;
// operands of everyday size take the 32-bit division, quicker than the
// 64-bit one on many processors.
std::int64_t CeilDiv(std::int64_t num, std::int64_t den) {
  constexpr std::int64_t kSmall = std::int64_t{1} << 30;
  if (num > -kSmall && num < kSmall && den < kSmall) {
    return CeilDivOf(static_cast<std::int32_t>(num), static_cast<std::int32_t>(den));
  }
  return CeilDivOf(num, den);
}

}  // namespace

// The source pixel under t's centre. 128-bit products: rectangles may be as
// large as whole numbers allow.
std::int64_t ScaledSourceIndex(std::int64_t t, std::int64_t sourceLength, std::int64_t targetLength) {
  __extension__ using Wide = __int128;
  return static_cast<std::int64_t>((2 * Wide{t} + 1) * sourceLength / (2 * Wide{targetLength}));
}

void Stamp(RasterImage& target, int x, int y, const RasterImage& image) {
  Blit(target, Rect{x, y, x + image.Width(), y + image.Height()}, image, Rect{0, 0, image.Width(), image.Height()},
       image.Transparent());
}

PreparedStamp::PreparedStamp(const RasterImage& image, PixelDepth targetDepth) : image_(&image) {
  if (image.Depth() != targetDepth) {
    AssignImage(converted_, image);
    SetPixelDepth(converted_, targetDepth);
    image_ = &converted_;
  }
  const RasterImage& prepared = *image_;
  nonWhite_.resize(prepared.Height());
  if (targetDepth == PixelDepth::Indexed8) {
    for (Span& span : nonWhite_) span.end = prepared.Width();
    return;
  }
  const int bpp = BytesPerPixel(targetDepth);
  for (int y = 0; y < prepared.Height(); ++y) {
    const std::uint8_t* row = prepared.Row(y);
    const auto isWhite = [&](int x) { return ColourBytes(row + x * bpp) == 0xFFFFFF; };
    Span& span = nonWhite_[y];
    span.end = prepared.Width();
    while (span.begin < span.end && isWhite(span.begin)) ++span.begin;
    while (span.end > span.begin && isWhite(span.end - 1)) --span.end;
  }
}

void Stamp(RasterImage& target, int x, int y, const PreparedStamp& stamp) {
  const RasterImage& image = stamp.Image();
  if (target.Canvas().copyMode != CopyMode::SRCAND || image.Transparent() || image.Depth() != target.Depth() ||
      target.Depth() == PixelDepth::Indexed8) {
    Stamp(target, x, y, image);
    return;
  }
  const int bpp = BytesPerPixel(target.Depth());
  const std::int64_t rowBegin = std::max<std::int64_t>(0, -std::int64_t{y});
  const std::int64_t rowEnd = std::min<std::int64_t>(image.Height(), std::int64_t{target.Height()} - y);
  for (std::int64_t j = rowBegin; j < rowEnd; ++j) {
    const PreparedStamp::Span span = stamp.NonWhite(static_cast<int>(j));
    const std::int64_t begin = std::max<std::int64_t>(span.begin, -std::int64_t{x});
    const std::int64_t end = std::min<std::int64_t>(span.end, std::int64_t{target.Width()} - x);
    if (begin >= end) continue;
    const std::uint8_t* src = image.Row(static_cast<int>(j)) + begin * bpp;
    std::uint8_t* dst = target.Row(static_cast<int>(y + j)) + (x + begin) * bpp;
    AndBytes(dst, src, static_cast<std::size_t>(end - begin) * bpp);
  }
}

void StampScaled(RasterImage& target, Rect rect, const RasterImage& image) {
  Blit(target, rect, image, Rect{0, 0, image.Width(), image.Height()}, image.Transparent());
}

void CopyArea(RasterImage& target, Rect targetRect, const RasterImage& source, Rect sourceRect) {
  Blit(target, targetRect, source, sourceRect, false);
}

void FillPolygon(RasterImage& target, std::span<const Point> points) {
  const std::size_t count = points.size();
  if (count < 2) return;
  const CanvasSettings& canvas = target.Canvas();
  if (canvas.brushStyle != BrushStyle::bsClear && count >= 3) {
    std::int64_t top = points[0].y, bottom = points[0].y;
    for (const Point& p : points) top = std::min<std::int64_t>(top, p.y), bottom = std::max<std::int64_t>(bottom, p.y);
    top = std::max<std::int64_t>(top, 0);
    bottom = std::min<std::int64_t>(bottom, target.Height());
    std::vector<std::int64_t> crossings;
    for (std::int64_t y = top; y < bottom; ++y) {
      crossings.clear();
      for (std::size_t i = 0; i < count; ++i) {
        Point a = points[i], b = points[i + 1 < count ? i + 1 : 0];  // no division: this runs per edge and row
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        if (y < a.y || y >= b.y) continue;  // an edge owns its top end, not its bottom end
        // The first pixel at or right of the crossing: left edges fill their
        // own column, right edges stop before theirs.
        const std::int64_t den = std::int64_t{b.y} - a.y;
        crossings.push_back(CeilDiv(std::int64_t{a.x} * den + (y - a.y) * (std::int64_t{b.x} - a.x), den));
      }
      std::sort(crossings.begin(), crossings.end());
      for (std::size_t k = 0; k + 1 < crossings.size(); k += 2) {
        PaintSpan(target, y, crossings[k], crossings[k + 1], canvas.brushColor);
      }
    }
  }
  if (canvas.penStyle != PenStyle::psClear) {
    for (std::size_t i = 0; i < count; ++i) PaintLine(target, points[i], points[(i + 1) % count], canvas.penColor);
  }
}

void DrawRectangle(RasterImage& target, int x1, int y1, int x2, int y2) {
  const CanvasSettings& canvas = target.Canvas();
  const std::int64_t left = std::min(x1, x2), right = std::max(x1, x2) - std::int64_t{1};
  const std::int64_t top = std::min(y1, y2), bottom = std::max(y1, y2) - std::int64_t{1};
  if (canvas.brushStyle != BrushStyle::bsClear) {
    for (std::int64_t y = std::max<std::int64_t>(top + 1, 0); y < std::min<std::int64_t>(bottom, target.Height()); ++y) {
      PaintSpan(target, y, left + 1, right, canvas.brushColor);
    }
  }
  if (canvas.penStyle == PenStyle::psClear || left > right || top > bottom) return;
  PaintSpan(target, top, left, right + 1, canvas.penColor);
  PaintSpan(target, bottom, left, right + 1, canvas.penColor);
  for (std::int64_t y = std::max<std::int64_t>(top, 0); y <= std::min<std::int64_t>(bottom, target.Height() - 1); ++y) {
    PaintPixel(target, left, y, canvas.penColor);
    PaintPixel(target, right, y, canvas.penColor);
  }
}

}  // namespace mosalith
