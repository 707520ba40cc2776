// mosalith-render: the window's pictures and patterns, written to files. It
// loads, draws and composes with the same library code as the window.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "app/failure_text.h"
#include "image_files.h"
#include "pattern/original_view.h"
#include "pattern/compose.h"
#include "pictures/picture_sources.h"
#include "raster/picture_holder.h"
#include "render_options.h"

namespace mosalith {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool HasBmpExtension(std::string_view fileName) {
  return FormatForFileName(fileName) == ImageFileFormat::Bmp;
}

// Loads as the window does: a sample from the catalogue; a .bmp file through
// the picture loader (the dialog's bitmap file type, where a graphic of
// another kind yields an empty picture); any other file decoded as JPEG.
void LoadSource(const RenderOptions& options, PictureHolder& holder) {
  if (options.sampleEntry) {
    LoadSampleJpeg(SampleResourceName(*options.sampleEntry), holder);
  } else if (HasBmpExtension(options.input)) {
    LoadPictureFile(options.input, holder);
  } else {
    LoadJpegFile(options.input, holder.Bitmap());
  }
}

void Render(const RenderOptions& options) {
  PictureHolder sourceHolder(kViewWidth, kViewHeight);
  LoadSource(options, sourceHolder);
  const RasterImage& source = sourceHolder.Bitmap();
  switch (options.view) {
    case RenderView::Source:
      WriteImageFile(options.output, source, options.format);
      break;
    case RenderView::Original:
      WriteImageFile(options.output, DrawOriginalView(source, options.cutX, options.cutY), options.format);
      break;
    case RenderView::Pattern: {
      PictureHolder tile(kTileSize, kTileSize);
      PictureHolder rosette(2 * kTileSize, 2 * kTileSize);
      const bool thirtySix = options.fields == 36;
      const int size = thirtySix ? 480 : 320;
      const RasterImage pattern = ComposePattern(PatternRequest{.source = source,
                                                                .cutX = options.cutX,
                                                                .cutY = options.cutY,
                                                                .method = options.method,
                                                                .fieldCount = thirtySix ? 1 : 0,
                                                                .viewWidth = size,
                                                                .viewHeight = size,
                                                                .tileHolder = tile,
                                                                .rosetteHolder = rosette});
      WriteImageFile(options.output, pattern, options.format);
      break;
    }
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
    std::fprintf(stderr, "mosalith-render: %s\n%s", e.what(), UsageText(SampleCatalogue()).c_str());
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
