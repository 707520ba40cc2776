// mosalith-render: the window's pictures and patterns, written to files. It
// loads, draws and composes with the same library code as the window.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "pattern/original_view.h"
#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "pictures/failure_text.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "render_options.h"

namespace mosalith {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool HasBmpExtension(std::string_view fileName) {
  return PictureFileFormatFor(fileName) == PictureFileFormat::Bmp;
}

// The pattern and its tile read only the rows under the cut-out, so a JPEG
// is decoded no further down than those; the other views show every row.
TopRowsNeeded RowsTheViewReads(const RenderOptions& options) {
  if (options.view != RenderView::Pattern && options.view != RenderView::Tile) return {};
  return [cutY = options.cutY](int height) { return TopSourceRowsOfCutOut(height, cutY); };
}

// Loads as the window does: a sample from the catalogue; a .bmp file through
// the picture loader (the dialog's bitmap file type, where a graphic of
// another kind yields an empty picture); any other file decoded as JPEG.
void LoadSource(const RenderOptions& options, PictureHolder& holder) {
  if (options.sampleEntry) {
    LoadSampleJpeg(SampleResourceName(*options.sampleEntry), holder, RowsTheViewReads(options));
  } else if (HasBmpExtension(options.input)) {
    LoadPictureFile(options.input, holder);
  } else {
    LoadJpegFile(options.input, holder.Bitmap(), RowsTheViewReads(options));
  }
}

RasterImage ComposeView(const RasterImage& source, const RenderOptions& options) {
  PictureHolder tile(kTileSize, kTileSize);
  PictureHolder rosette(2 * kTileSize, 2 * kTileSize);
  const int fieldCount = options.fields == 36 ? 1 : 0;
  const int size = PatternViewSize(fieldCount);
  return ComposePattern(PatternRequest{.source = source,
                                       .cutX = options.cutX,
                                       .cutY = options.cutY,
                                       .method = options.method,
                                       .fieldCount = fieldCount,
                                       .viewWidth = size,
                                       .viewHeight = size,
                                       .tileHolder = tile,
                                       .rosetteHolder = rosette});
}

// The pattern continued over width x height: the view's period, repeated.
// Written row by row from that small unit, so even a 16384 x 16384 picture
// takes no more memory than a row.
void WriteContinuedPattern(const std::string& fileName, const RasterImage& view, int method, int width, int height) {
  const PatternPeriod period = PeriodOfPattern(method);
  RasterImage unit = RasterImage::Sized(period.width, period.height, PixelDepth::Bits24);
  CopyArea(unit, Rect{0, 0, period.width, period.height}, view, Rect{0, 0, period.width, period.height});
  const std::size_t unitRowBytes = static_cast<std::size_t>(period.width) * 3;
  const std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
  WritePictureFile(fileName, width, height, [&](int y, std::uint8_t* bgr) {
    const std::uint8_t* unitRow = PixelRow(unit, y % period.height);
    for (std::size_t done = 0; done < rowBytes; done += unitRowBytes) {
      std::memcpy(bgr + done, unitRow, std::min(unitRowBytes, rowBytes - done));
    }
  });
}

void Render(const RenderOptions& options) {
  PictureHolder sourceHolder(kViewWidth, kViewHeight);
  LoadSource(options, sourceHolder);
  const RasterImage& source = sourceHolder.Bitmap();
  SetSavesReachTheDisk(options.sync);
  switch (options.view) {
    case RenderView::Source:
      WritePictureFile(options.output, source);
      break;
    case RenderView::Original:
      WritePictureFile(options.output, DrawOriginalView(source, options.cutX, options.cutY));
      break;
    case RenderView::Tile: {
      const PatternPeriod period = PeriodOfPattern(options.method);
      WriteContinuedPattern(options.output, ComposeView(source, options), options.method, period.width, period.height);
      break;
    }
    case RenderView::Pattern:
      if (options.size) {
        WriteContinuedPattern(options.output, ComposeView(source, options), options.method, options.size->width,
                              options.size->height);
      } else {
        WritePictureFile(options.output, ComposeView(source, options));
      }
      break;
  }
}

}  // namespace
}  // namespace mosalith

int main(int argc, char** argv) {
  using namespace mosalith;
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  RenderOptions options;
  try {
    options = ParseRenderArguments(args, SampleCatalogue());
  } catch (const UsageError& e) {
    // One line: the reason, and where the whole usage is.
    std::fprintf(stderr, "mosalith-render: %s (see --help)\n", e.what());
    return kExitUsage;
  }
  if (options.help) {
    std::fputs(UsageText(SampleCatalogue()).c_str(), stdout);
    return 0;
  }
  try {
    Render(options);
  } catch (const std::exception& e) {
    // The text the window's failure report would show.
    std::fprintf(stderr, "%s\n", FailureReportText(FailureMessage(e)).c_str());
    return kExitFailure;
  }
  return 0;
}
