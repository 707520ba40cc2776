// mosalith-render: the window's pictures and patterns, written to files. It
// loads, draws and composes with the same library code as the window.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mosalith_version.h"
#include "pattern/original_view.h"
#include "pattern/compose.h"
#include "pattern/pattern_period.h"
#include "pattern/pattern_unit.h"
#include "pattern/wallpaper_groups.h"
#include "pictures/failure_text.h"
#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "raster/drawing.h"
#include "raster/picture_holder.h"
#include "raster/view_resampling.h"
#include "group_sheet.h"
#include "render_options.h"

namespace mosalith {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

bool DrawsGroups(const RenderOptions& options) { return options.group || options.view == RenderView::Sheet; }

// The pattern, its tile and the sheet read only the rows under the cut-out,
// so a JPEG is decoded no further down than those; the other views show
// every row.
TopRowsNeeded RowsTheViewReads(const RenderOptions& options) {
  if (options.view == RenderView::Original || options.view == RenderView::Source) return {};
  if (!DrawsGroups(options)) {
    return [cutX = options.cutX, cutY = options.cutY](int width, int height) {
      return SourceAreaOfCutOut(width, height, cutX, cutY).bottom;
    };
  }
  const int k = options.scale, side = kTileSize * k;
  const Rect area{options.cutX * k, options.cutY * k, options.cutX * k + side, options.cutY * k + side};
  return [=, how = options.resampling](int width, int height) {
    return PictureAreaRead(width, height, kViewWidth * k, kViewHeight * k, area, how).bottom;
  };
}

// Loads as the window does: a sample from the catalogue; a file as a drop
// on the window loads it, read as what its first bytes show.
void LoadSource(const RenderOptions& options, PictureHolder& holder) {
  if (options.sampleEntry) {
    LoadSampleJpeg(SampleResourceName(*options.sampleEntry), holder, RowsTheViewReads(options));
  } else {
    LoadPictureByContent(options.input, holder, RowsTheViewReads(options));
  }
}

int FieldCount(const RenderOptions& options) { return options.fields == 36 ? 1 : 0; }

RasterImage ComposeView(const RasterImage& source, const RenderOptions& options) {
  return MethodView(source, options.cutX, options.cutY, options.method, FieldCount(options));
}

// The pattern continued over width x height: the view's period, repeated.
// Written from that small unit, so even a 16384 x 16384 picture takes
// little more memory than a row, and a PNG compresses each row once.
void WriteContinuedPattern(const std::string& fileName, const RasterImage& view, int method, int width, int height) {
  WriteRepeatedPictureFile(fileName, MethodRepeatUnit(view, method), width, height);
}

// The groups' tile: the cut-out resampled to 80 K pixels square, K the
// scale, read from the picture at its own resolution.
RasterImage GroupTileOf(const RasterImage& source, const RenderOptions& options) {
  return GroupTile(source, options.cutX, options.cutY, options.scale, options.resampling);
}

// The group's pattern or its repeat unit. The tile goes once the unit is
// built, and the pattern is written from the unit.
void RenderGroup(RasterImage tile, const RenderOptions& options) {
  const RasterImage unit = BuildRepeatUnit(*options.group, tile);
  tile = RasterImage();
  if (options.view == RenderView::Tile) {
    WritePictureFile(options.output, unit);
    return;
  }
  const int side =
      SideAsInWindow(PatternDesign{.fieldCount = FieldCount(options), .group = options.group, .scale = options.scale});
  const RenderSize size = options.size.value_or(RenderSize{side, side});
  WriteRepeatedPictureFile(options.output, unit, size.width, size.height);
}

void Render(const RenderOptions& options) {
  PictureHolder sourceHolder(kViewWidth, kViewHeight);
  LoadSource(options, sourceHolder);
  const RasterImage& source = sourceHolder.Bitmap();
  SetSavesReachTheDisk(options.sync);
  if (options.group && (options.view == RenderView::Pattern || options.view == RenderView::Tile)) {
    RasterImage tile = GroupTileOf(source, options);
    sourceHolder.SetBitmap(RasterImage());  // a camera photo's pixels are not needed any more
    RenderGroup(std::move(tile), options);
    return;
  }
  switch (options.view) {
    case RenderView::Source:
      WritePictureFile(options.output, source);
      break;
    case RenderView::Original:
      WritePictureFile(options.output, DrawOriginalView(source, options.cutX, options.cutY));
      break;
    case RenderView::Sheet:
      WritePictureFile(options.output, DrawGroupSheet(GroupTileOf(source, options)));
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
  if (options.version) {
    std::printf("mosalith-render %s\n%s", kProgramVersion, kLicenceNotice);
    return 0;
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
