// SPDX-License-Identifier: GPL-3.0-or-later
#include "tiled_page.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace mosalith {
namespace {

std::int64_t PowerOfTen(int exponent) {
  std::int64_t value = 1;
  for (int i = 0; i < exponent; ++i) value *= 10;
  return value;
}

// The fraction numerator / denominator (both positive) as a decimal of the
// given places, at least halfUnits halves of its last place below the exact
// value, trailing zeros dropped: 7200 / 300 to 9 places, half a unit below,
// is "23.999999999".
std::string DecimalBelow(std::int64_t numerator, std::int64_t denominator, int places, std::int64_t halfUnits) {
  const std::int64_t scale = PowerOfTen(places);
  const std::int64_t steps = (2 * numerator * scale - halfUnits * denominator) / (2 * denominator);
  std::string digits = std::to_string(steps % scale);
  digits.insert(0, static_cast<std::size_t>(places) - digits.size(), '0');
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  return std::to_string(steps / scale) + (digits.empty() ? "" : "." + digits);
}

// PDF readers take numbers as doubles: nine places, half a unit below.
std::string PdfLength(std::int64_t numerator, std::int64_t denominator) {
  return DecimalBelow(numerator, denominator, 9, 1);
}

// Some SVG readers take numbers as floats, good for 7 digits: seven
// significant digits, two units of the last below, clear of a float's
// rounding either way.
std::string SvgLength(std::int64_t numerator, std::int64_t denominator) {
  int places = 0;
  while (numerator * PowerOfTen(places) / denominator < 1000000) ++places;
  return DecimalBelow(numerator, denominator, places, 4);
}

// A page's objects written one after another, with the cross-reference
// table of where each begins.
class PdfObjects {
 public:
  explicit PdfObjects(const ByteSink& write) : write_(write) {
    // The second line's bytes above 127 mark the file as binary for transfers.
    Put("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
  }

  void Put(std::string_view text) { Put(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()); }
  void Put(const std::uint8_t* data, std::size_t size) {
    write_(data, size);
    written_ += size;
  }
  std::size_t Written() const { return written_; }
  std::size_t Count() const { return offsets_.size(); }  // the objects begun so far

  // An object; the numbers count from 1 in the order they are written.
  void Object(std::string_view body) {
    Begin();
    Put(body);
    End();
  }
  void Begin() {
    offsets_.push_back(written_);
    Put(std::to_string(offsets_.size()) + " 0 obj\n");
  }
  void End() { Put("\nendobj\n"); }

  // An object holding a stream, its length given in its dictionary.
  void StreamObject(std::string_view dictionary, std::string_view data) {
    Begin();
    Put("<< " + (dictionary.empty() ? "" : std::string(dictionary) + " ") + "/Length " + std::to_string(data.size()) + " >>\nstream\n");
    Put(data);
    Put("\nendstream");
    End();
  }

  void Finish() {
    const std::size_t table = written_;
    Put("xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n");
    for (const std::size_t offset : offsets_) {
      std::string entry = std::to_string(offset);
      entry.insert(0, 10 - entry.size(), '0');
      Put(entry + " 00000 n \n");
    }
    Put("trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
        std::to_string(table) + "\n%%EOF\n");
  }

 private:
  const ByteSink& write_;
  std::size_t written_ = 0;
  std::vector<std::size_t> offsets_;
};

// Bytes as base64 text, for a data URL, handed on in pieces.
class Base64Text {
 public:
  explicit Base64Text(const ByteSink& write) : write_(write) {}

  void Add(const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i) {
      held_[heldBytes_++] = data[i];
      if (heldBytes_ == 3) PutGroup(3);
    }
  }
  // The last one or two bytes, padded with '='.
  void Finish() {
    if (heldBytes_ > 0) PutGroup(heldBytes_);
    Flush();
  }

 private:
  void PutGroup(std::size_t bytes) {
    static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    const std::uint32_t group = std::uint32_t{held_[0]} << 16 | std::uint32_t{bytes > 1 ? held_[1] : 0u} << 8 |
                                std::uint32_t{bytes > 2 ? held_[2] : 0u};
    for (std::size_t i = 0; i < 4; ++i) {
      text_[textBytes_++] = i <= bytes ? static_cast<std::uint8_t>(kDigits[group >> (18 - 6 * i) & 0x3F]) : '=';
    }
    heldBytes_ = 0;
    if (textBytes_ == text_.size()) Flush();
  }
  void Flush() {
    write_(text_.data(), textBytes_);
    textBytes_ = 0;
  }

  const ByteSink& write_;
  std::array<std::uint8_t, 3> held_{};
  std::size_t heldBytes_ = 0;
  std::array<std::uint8_t, 4 * 4096> text_{};
  std::size_t textBytes_ = 0;
};

}  // namespace

std::int64_t TiledPageSteps(const RasterImage& unit, const RasterImage& corner) {
  return RepeatedPngSteps(unit, unit.Height()) + (corner.Empty() ? 0 : RepeatedPngSteps(corner, corner.Height()));
}

namespace {

// An image XObject of the picture at its own pixel size, deflated under the
// PNG predictors, not interpolated. Its length follows it, as the next
// object, so that the deflated rows go straight to the file.
void PutImage(PdfObjects& pdf, const RasterImage& picture, ProgressCounter& progress) {
  const std::string width = std::to_string(picture.Width()), height = std::to_string(picture.Height());
  pdf.Begin();
  const std::string lengthObject = std::to_string(pdf.Count() + 1);
  pdf.Put("<< /Type /XObject /Subtype /Image /Width " + width + " /Height " + height +
          " /ColorSpace /DeviceRGB /BitsPerComponent 8 /Interpolate false /Filter /FlateDecode /DecodeParms "
          "<< /Predictor 15 /Colors 3 /BitsPerComponent 8 /Columns " +
          width + " >> /Length " + lengthObject + " 0 R >>\nstream\n");
  const std::size_t start = pdf.Written();
  DeflateUnitRows(
      picture, [&](const std::uint8_t* data, std::size_t size) { pdf.Put(data, size); }, progress);
  const std::size_t length = pdf.Written() - start;
  pdf.Put("\nendstream");
  pdf.End();
  pdf.Object(std::to_string(length));
}

}  // namespace

void WritePdfPage(const RasterImage& unit, const RasterImage& corner, int width, int height, int dotsPerInch,
                  const ByteSink& write, ProgressCounter& progress) {
  // Points, the page's unit: 72 to the inch.
  const std::string pageWidth = PdfLength(std::int64_t{width} * 72, dotsPerInch);
  const std::string pageHeight = PdfLength(std::int64_t{height} * 72, dotsPerInch);
  const std::string pointsPerPixel = PdfLength(72, dotsPerInch);
  const std::string unitWidth = std::to_string(unit.Width()), unitHeight = std::to_string(unit.Height());
  // The page's pixels, rows downward from the top left corner, as the
  // pattern's space and the corner's.
  const std::string pixelSpace = pointsPerPixel + " 0 0 -" + pointsPerPixel + " 0 " + pageHeight;
  // An image (row 0 on top) over the pixels of its size.
  const auto overPixels = [](const RasterImage& picture) {
    const std::string h = std::to_string(picture.Height());
    return std::to_string(picture.Width()) + " 0 0 -" + h + " 0 " + h + " cm";
  };

  PdfObjects pdf(write);
  pdf.Object("<< /Type /Catalog /Pages 2 0 R >>");
  pdf.Object("<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
  pdf.Object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + pageWidth + " " + pageHeight +
             "] /Resources << /Pattern << /Unit 5 0 R >>" +
             (corner.Empty() ? "" : " /XObject << /Corner 8 0 R >>") + " >> /Contents 4 0 R >>");
  std::string content = "/Pattern cs /Unit scn\n0 0 " + pageWidth + " " + pageHeight + " re\nf";
  if (!corner.Empty()) content += "\nq " + pixelSpace + " cm " + overPixels(corner) + " /Corner Do Q";
  pdf.StreamObject("", content);
  pdf.StreamObject("/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 " + unitWidth + " " +
                       unitHeight + "] /XStep " + unitWidth + " /YStep " + unitHeight + " /Matrix [" + pixelSpace +
                       "] /Resources << /XObject << /Cell 6 0 R >> >>",
                   overPixels(unit) + "\n/Cell Do");
  PutImage(pdf, unit, progress);  // objects 6 and 7
  if (!corner.Empty()) PutImage(pdf, corner, progress);  // 8 and 9
  pdf.Finish();
}

void WriteSvgPage(const RasterImage& unit, const RasterImage& corner, int width, int height, int dotsPerInch,
                  const ByteSink& write, ProgressCounter& progress) {
  const auto put = [&](const std::string& text) {
    write(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
  };
  // At 96 dpi the page's pixels are CSS pixels, exactly; at any other
  // resolution its size is given in millimetres (25.4 to the inch).
  const auto length = [&](int pixels) {
    if (dotsPerInch == kScreenDotsPerInch) return std::to_string(pixels) + "px";
    return SvgLength(std::int64_t{pixels} * 254, std::int64_t{dotsPerInch} * 10) + "mm";
  };
  // An <image> of the picture's pixel size, its PNG embedded: optimizeSpeed
  // for SVG 1.1 readers, pixelated for CSS ones, both show each pixel as a
  // square, never smoothed.
  const auto image = [&](const RasterImage& picture) {
    put("<image width=\"" + std::to_string(picture.Width()) + "\" height=\"" + std::to_string(picture.Height()) +
        "\" image-rendering=\"optimizeSpeed\" style=\"image-rendering:pixelated\" "
        "xlink:href=\"data:image/png;base64,");
    Base64Text base64(write);
    EncodeRepeatedPng(picture, picture.Width(), picture.Height(), dotsPerInch,
                      [&](const std::uint8_t* data, std::size_t size) { base64.Add(data, size); }, progress);
    base64.Finish();
    put("\"/>\n");
  };
  const std::string w = std::to_string(width), h = std::to_string(height);
  const std::string uw = std::to_string(unit.Width()), uh = std::to_string(unit.Height());
  put("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\" "
      "width=\"" + length(width) + "\" height=\"" + length(height) + "\" viewBox=\"0 0 " + w + " " + h + "\">\n"
      "<defs>\n"
      "<pattern id=\"unit\" patternUnits=\"userSpaceOnUse\" width=\"" + uw + "\" height=\"" + uh + "\">\n");
  image(unit);
  put("</pattern>\n"
      "</defs>\n"
      "<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"url(#unit)\"/>\n");
  if (!corner.Empty()) image(corner);
  put("</svg>\n");
}

}  // namespace mosalith
