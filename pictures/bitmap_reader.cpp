#include "bitmap_reader.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QtGlobal>
#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

#include "bitmap_header.h"
#include "picture_limits.h"
#include "picture_sources.h"

namespace mosalith {
namespace {

// Qt's reader refuses images above its own allocation limit (256 MB by
// default); ours is checked from the header already, so lift Qt's to match
// for the one read and put it back afterwards.
class AllocationLimit {
 public:
  explicit AllocationLimit(int megabytes) : saved_(QImageReader::allocationLimit()) {
    QImageReader::setAllocationLimit(megabytes);
  }
  AllocationLimit(const AllocationLimit&) = delete;
  AllocationLimit& operator=(const AllocationLimit&) = delete;
  ~AllocationLimit() { QImageReader::setAllocationLimit(saved_); }

 private:
  int saved_;
};

// Qt's reader reports what it steps over in a damaged file (a seek past the
// end, a colour index out of the table) as warnings on stderr. Like libjpeg's
// warnings they are dropped; a file it cannot read becomes our own failure.
class QtWarningsDropped {
 public:
  QtWarningsDropped() { previous_ = qInstallMessageHandler(Handle); }
  QtWarningsDropped(const QtWarningsDropped&) = delete;
  QtWarningsDropped& operator=(const QtWarningsDropped&) = delete;
  ~QtWarningsDropped() { qInstallMessageHandler(previous_); }

 private:
  static void Handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if ((type == QtCriticalMsg || type == QtFatalMsg) && previous_) previous_(type, context, message);
  }
  static inline QtMessageHandler previous_ = nullptr;
};

[[noreturn]] void NotValid() { throw PictureError("Bitmap image is not valid"); }

// Qt decodes at most 4 bytes per pixel; a little room for its row padding.
constexpr int kQtLimitMegabytes = static_cast<int>(kMaxPicturePixels * 4 / (1024 * 1024)) + 64;

RasterImage FromIndexed(const QImage& indexed) {
  std::vector<Rgb> palette;
  for (QRgb c : indexed.colorTable()) {
    palette.push_back(Rgb{static_cast<std::uint8_t>(qRed(c)), static_cast<std::uint8_t>(qGreen(c)),
                          static_cast<std::uint8_t>(qBlue(c))});
  }
  if (palette.size() > 256) palette.resize(256);
  RasterImage image;
  SetPixelDepth(image, PixelDepth::Indexed8);
  image.SetWidth(indexed.width());
  image.SetHeight(indexed.height());
  image.SetPalette(std::move(palette));
  for (int y = 0; y < indexed.height(); ++y) {
    std::copy_n(indexed.constScanLine(y), indexed.width(), PixelRow(image, y));
  }
  return image;
}

// The colour bytes as stored: alpha, where a file has it, plays no part in
// how a bitmap is shown, so it is not multiplied in.
RasterImage FromTrueColour(const QImage& source, PixelDepth depth) {
  const QImage pixels = source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32
                            ? source
                            : source.convertToFormat(QImage::Format_ARGB32);
  RasterImage image;
  SetPixelDepth(image, depth);
  image.SetWidth(pixels.width());
  image.SetHeight(pixels.height());
  const int bytes = BytesPerPixel(depth);
  for (int y = 0; y < pixels.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    std::uint8_t* out = PixelRow(image, y);
    for (int x = 0; x < pixels.width(); ++x, out += bytes) {
      out[0] = static_cast<std::uint8_t>(qBlue(in[x]));
      out[1] = static_cast<std::uint8_t>(qGreen(in[x]));
      out[2] = static_cast<std::uint8_t>(qRed(in[x]));
      if (bytes == 4) out[3] = 0;
    }
  }
  return image;
}

}  // namespace

RasterImage DecodeBitmap(std::span<const std::uint8_t> data) {
  const BitmapHeader header = ReadBitmapHeader(data);
  if (data.size() > static_cast<std::size_t>(std::numeric_limits<qsizetype>::max())) NotValid();
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()),
                                                   static_cast<qsizetype>(data.size()));
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  const QtWarningsDropped quiet;
  QImageReader reader(&buffer, "bmp");
  reader.setAutoDetectImageFormat(false);  // a bitmap file, or no picture at all
  const QSize claimed = reader.size();
  const QSize size(claimed.width(), std::abs(claimed.height()));  // top-down files report a negative height
  const QImage::Format format = reader.imageFormat();
  if (!size.isValid() || size.isEmpty() || format == QImage::Format_Invalid) NotValid();
  CheckPictureSize(size.width(), size.height());
  // Qt leaves pixels that the file does not set (data that end early, the
  // skips of run-length encoding) as the allocator left them. Reading into
  // an image of the reader's own size and format, cleared first, makes those
  // pixels colour 0 instead of stray memory.
  QImage decoded(size, format);
  if (decoded.isNull()) NotValid();
  decoded.fill(0);
  {
    AllocationLimit limit(kQtLimitMegabytes);
    if (!reader.read(&decoded) || decoded.isNull()) NotValid();
  }

  if (decoded.format() == QImage::Format_Mono || decoded.format() == QImage::Format_MonoLSB) {
    decoded = decoded.convertToFormat(QImage::Format_Indexed8);
  }
  if (decoded.format() == QImage::Format_Indexed8) return FromIndexed(decoded);
  return FromTrueColour(decoded, header.bitsPerPixel == 32 ? PixelDepth::Bits32 : PixelDepth::Bits24);
}

}  // namespace mosalith
