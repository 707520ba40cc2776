// SPDX-License-Identifier: GPL-3.0-or-later
// mosalith-render: the window's pictures and patterns, written to files. It
// loads, draws and composes with the same library code as the window.

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mosalith_version.h"
#include "pattern/element_overlay.h"
#include "pattern/elements_svg.h"
#include "pattern/original_view.h"
#include "pattern/pattern_design.h"
#include "pattern/pattern_unit.h"
#include "pattern/repeat_layout.h"
#include "pictures/failure_text.h"
#include "pictures/picture_reader_choice.h"
#include "pictures/picture_sources.h"
#include "pictures/picture_writer.h"
#include "raster/picture_region.h"
#include "group_sheet.h"
#include "render_options.h"

namespace mosalith {
namespace {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

// The pattern, its tile and the sheet read only the picture under the
// cut-out, so of a JPEG only that area is decoded; the other views show the
// whole picture.
AreaNeeded AreaTheViewReads(const RenderOptions& options) {
  if (options.view == RenderView::Original || options.view == RenderView::Source) return {};
  return [design = options.design, cutX = options.cutX, cutY = options.cutY](int width, int height) {
    return design.PictureArea(width, height, cutX, cutY);
  };
}

// Loads as the window does: a sample from the catalogue; a file as a drop
// on the window loads it, read as what its first bytes show.
PictureRegion LoadSource(const RenderOptions& options) {
  const AreaNeeded area = AreaTheViewReads(options);
  if (options.sampleEntry) return DecodeSampleRegion(SampleResourceName(*options.sampleEntry), area);
  return LoadRegionByContent(options.input, area);
}

// The pattern or its repeat unit, written from the unit (of the textile
// layout, if one was asked for): even a 16384 x 16384 picture takes little
// more memory than a row, a PNG compresses each row once, and a PDF or SVG
// page holds the unit once. A method's pattern at the view's size is the
// window's own picture, written as the window saves it.
void RenderPattern(const RenderOptions& options, PictureRegion&& source) {
  const PatternDesign& design = options.design;
  const int dpi = options.dotsPerInch;
  if (options.view == RenderView::Pattern && !options.size && design.Method() &&
      options.repeat == RepeatLayout::Straight && !options.overlay) {
    WritePictureFile(options.output, MethodView(design, source, options.cutX, options.cutY), dpi);
    return;
  }
  // A camera photo's pixels are not needed once the design has read them.
  const RasterImage unit =
      UnitInLayout(RepeatUnit(design, std::move(source), options.cutX, options.cutY), options.repeat);
  const PatternSize unitSize{unit.Width(), unit.Height()};
  const PatternSize size =
      options.view == RenderView::Tile ? unitSize : options.size.value_or(design.SizeAsInWindow());
  if (options.overlay) {
    const OverlaidRepeat overlaid = OverlayElements(design, unit, size.width, size.height, options.repeat);
    WriteRepeatedPictureFile(options.output, overlaid.unit, overlaid.corner, size.width, size.height, dpi);
  } else if (options.view == RenderView::Tile) {
    WritePictureFile(options.output, unit, dpi);
  } else {
    WriteRepeatedPictureFile(options.output, unit, size.width, size.height, dpi);
  }
}

// The elements over the pattern's area (of the textile layout, if one was
// asked for), with no picture to read.
void RenderElements(const RenderOptions& options) {
  const PatternDesign& design = options.design;
  const PatternSize size = options.size.value_or(design.SizeAsInWindow());
  const SymmetryElements elements =
      ElementsMeeting(SymmetryOf(design, options.repeat), Rect{0, 0, size.width, size.height});
  WriteWholeFile(options.output, ElementsSvg(elements, size.width, size.height, LookOf(design)));
}

void Render(const RenderOptions& options) {
  SetSavesReachTheDisk(options.sync);
  if (options.view == RenderView::Elements) {
    RenderElements(options);
    return;
  }
  PictureRegion source = LoadSource(options);
  switch (options.view) {
    case RenderView::Source:
      WritePictureFile(options.output, source.pixels, options.dotsPerInch);
      break;
    case RenderView::Original:
      WritePictureFile(options.output, DrawOriginalView(source.pixels, options.cutX, options.cutY), options.dotsPerInch);
      break;
    case RenderView::Sheet:
      WritePictureFile(options.output,
                       DrawGroupSheet(DesignTile(options.design, source, options.cutX, options.cutY), options.overlay),
                       options.dotsPerInch);
      break;
    case RenderView::Elements:
      break;  // written above, without a picture
    case RenderView::Tile:
    case RenderView::Pattern:
      RenderPattern(options, std::move(source));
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
