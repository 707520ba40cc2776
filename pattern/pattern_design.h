// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A design: what a pattern is made of. The window's composer request, the
// export dialog and the renderer each hold one, and ask it what follows
// from it (its unit's size, its size as in the window, the picture pixels
// it reads, its names) rather than working that out for themselves. The
// units themselves are built by the functions of pattern_unit.h.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "pattern/frieze_groups.h"
#include "pattern/pattern_period.h"
#include "pattern/wallpaper_groups.h"
#include "raster/drawing.h"
#include "raster/view_resampling.h"

namespace mosalith {

// The methods in the order of the window's method group.
enum PatternMethod : int {
  kSquareTurn = 0,
  kSquareTurnII = 1,
  kSquareMirror = 2,
  kSquareMirrorII = 3,
  kTriangleMirror = 4,
  kTriangleTurn = 5,
};

// The methods' names as the method group shows them, by PatternMethod; the
// third keeps its trailing blank.
inline constexpr std::array<std::string_view, 6> kPatternMethodNames = {
    "Quadrat - Drehung",    "Quadrat - Drehung II", "Quadrat - Spiegelung ",
    "Quadrat - Spiegelung II", "Dreieck - Spiegelung", "Dreieck - Drehung",
};

inline constexpr int kViewWidth = 480;  // the original view, to which every source is scaled
inline constexpr int kViewHeight = 360;
inline constexpr int kTileSize = 80;
inline constexpr int kMaxCutX = kViewWidth - kTileSize;   // 400
inline constexpr int kMaxCutY = kViewHeight - kTileSize;  // 280

// The limits of what the renderer and the export write: a design's scale,
// and a pattern's width and height.
inline constexpr int kMaxDesignScale = 16;
inline constexpr int kMaxPatternSide = 16384;

// How many fields the window's pattern view shows: 4 x 4 or 6 x 6 cells of 80.
enum class FieldCount { Sixteen, ThirtySix };

// The pattern view's side: 320 for 16 fields, 480 for 36.
constexpr int PatternViewSize(FieldCount fields) { return fields == FieldCount::ThirtySix ? 480 : 320; }

struct PatternSize {
  int width = 0;
  int height = 0;
  friend bool operator==(PatternSize, PatternSize) = default;
};

// The wallpaper group a window method's pattern has in its geometry: p4
// for the square turns, pmm for the square mirrors, pmg for the triangle
// mirrors (their four tile states mirror across the triangles' upright
// sides only), p6 for the rosette; nothing for a number that names no
// method.
std::optional<WallpaperGroup> SymmetryOfMethod(int method);

// A design's name (a method's caption as the method group shows it, a
// group's or frieze's "p4m"), the short international symbol and orbifold
// signature of its symmetry (a method's those of SymmetryOfMethod), and
// what repeats in it in a few words: in English for --help, in German for
// the export dialog and the sheet. An unknown method has no names at all.
struct DesignNames {
  std::string_view name;
  std::string_view symbol;
  std::string_view orbifold;
  std::string_view english;
  std::string_view german;

  // "p4g (4*2)"; empty without a symbol.
  std::string SymbolAndOrbifold() const;
};

// One answer per kind of design, for std::visit over PatternDesign::What():
// a kind added to PatternDesign::Kind fails to compile wherever a question
// has no answer for it yet.
template <typename... Answers>
struct ByKind : Answers... {
  using Answers::operator()...;
};

class PatternDesign {
 public:
  // The window's first design: "Quadrat - Spiegelung II" at 16 fields.
  PatternDesign() = default;

  // A window method at a field count, built as the window builds it: from
  // the picture brought to 480 x 360, at scale 1. Any number is taken; one
  // that names none of the six methods makes a white pattern.
  static PatternDesign OfMethod(int method, FieldCount fields);

  // A wallpaper group from the cut-out taken from the picture at its own
  // resolution, resampled to a tile of 80 x scale pixels square. The field
  // count is the window's: the size as in the window shows as many fields.
  static PatternDesign OfGroup(WallpaperGroup group, int scale = 1, Resampling how = Resampling::Box,
                               FieldCount fields = FieldCount::Sixteen);

  // A frieze, a band along x, from the cut-out as a group takes it. Its
  // size as in the window is the view's width times the scale, one band high.
  static PatternDesign OfFrieze(FriezeGroup frieze, int scale = 1, Resampling how = Resampling::Box,
                                FieldCount fields = FieldCount::Sixteen);

  // What repeats: each kind of design is one alternative.
  using Kind = std::variant<PatternMethod, WallpaperGroup, FriezeGroup>;
  const Kind& What() const { return kind_; }

  std::optional<PatternMethod> Method() const;  // nothing for a group
  std::optional<WallpaperGroup> Group() const;  // nothing for a method or a frieze
  std::optional<FriezeGroup> Frieze() const;    // nothing for a method or a group
  FieldCount Fields() const { return fields_; }
  int Scale() const { return scale_; }  // always 1 for a method
  // How the picture becomes the tile; a method always takes the window's
  // own stretch and holds Box here.
  Resampling HowResampled() const { return resampling_; }

  // The repeat unit's size, without building it.
  PatternPeriod UnitSize() const;

  // The pattern's size as in the window: the view's 320 x 320 or 480 x 480,
  // times the scale; a frieze's band is that wide and its own height.
  PatternSize SizeAsInWindow() const;

  // The rectangle of a picture of this size (in its own pixels, inside it)
  // that the design reads with the cut-out at (cutX, cutY) of the 480 x 360
  // view; a JPEG need not be decoded beyond it. A Transparent picture that
  // a method stretches is read at its bottom-left pixel as well, where its
  // key colour lies.
  Rect PictureArea(int pictureWidth, int pictureHeight, int cutX, int cutY) const;

  DesignNames Names() const;

  // Where a group or frieze takes its tile: the cut-out's square, 80 x scale pixels
  // on a side, in the picture resampled to the view times the scale.
  struct ScaledCutOut {
    PatternSize view;
    Rect area;
  };
  ScaledCutOut CutOutAtScale(int cutX, int cutY) const;

  friend bool operator==(const PatternDesign&, const PatternDesign&) = default;

 private:
  PatternDesign(Kind kind, FieldCount fields, int scale, Resampling how)
      : kind_(kind), fields_(fields), scale_(scale), resampling_(how) {}

  Kind kind_ = kSquareMirrorII;
  FieldCount fields_ = FieldCount::Sixteen;
  int scale_ = 1;
  Resampling resampling_ = Resampling::Box;
};

}  // namespace mosalith
