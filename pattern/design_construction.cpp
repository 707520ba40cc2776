// SPDX-License-Identifier: GPL-3.0-or-later
#include "design_construction.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "wallpaper_lattices.h"

namespace mosalith::detail {
namespace {

using Points = std::vector<ExactPoint>;

// The corners of a polygon under a map.
Points Mapped(const AffineMap& map, const Points& corners) {
  Points mapped;
  for (const ExactPoint& p : corners) mapped.push_back(map(p));
  return mapped;
}

// Local pixel (u, v) of a block shows the tile at these maps of (u, v),
// the block maps of wallpaper_lattices.h in continuous coordinates.
AffineMap BlockToTile(BlockMap block, Fraction n) {
  switch (block) {
    case BlockMap::I: return {1, 0, 0, 1, 0, 0};
    case BlockMap::M: return {-1, 0, 0, 1, n, 0};
    case BlockMap::V: return {1, 0, 0, -1, 0, n};
    case BlockMap::R: return {-1, 0, 0, -1, n, n};
    case BlockMap::Q: return {0, 1, -1, 0, 0, n};
    case BlockMap::QBack: return {0, -1, 1, 0, n, 0};
  }
  throw std::logic_error("Unknown block map");
}

// A block of a layout is one piece, or two where the tile is made
// symmetric about a diagonal: the kept half, and the other half, which
// shows the kept one mirrored across that diagonal.
void AddBlock(DesignConstruction& construction, const SquareLayout& layout, int column, int row, Fraction n) {
  const AffineMap toTile = BlockToTile(layout.At(column, row), n).After(
      AffineMap::Translation({-Fraction(column) * n, -Fraction(row) * n}));
  const AffineMap fromTile = toTile.Inverse();
  const auto add = [&](const Points& inTile, const AffineMap& fold) {
    construction.pieces.push_back({Mapped(fromTile, inTile), fold.After(toTile)});
  };
  const AffineMap asItIs;
  switch (layout.tile) {
    case TileSymmetry::AsCut:
      add({{0, 0}, {n, 0}, {n, n}, {0, n}}, asItIs);
      break;
    case TileSymmetry::MainDiagonal:  // kept: u <= v
      add({{0, 0}, {n, n}, {0, n}}, asItIs);
      add({{0, 0}, {n, 0}, {n, n}}, {0, 1, 1, 0, 0, 0});
      break;
    case TileSymmetry::AntiDiagonal:  // kept: u + v <= n
      add({{0, 0}, {n, 0}, {0, n}}, asItIs);
      add({{n, 0}, {n, n}, {0, n}}, {0, -1, -1, 0, n, n});
      break;
  }
}

DesignConstruction SquareConstruction(const SquareLayout& layout, int side, bool repeatsDown) {
  const Fraction n = side;
  DesignConstruction construction{.pieces = {}, .unit = {layout.columns * n, layout.rows * n},
                                  .repeatsDown = repeatsDown};
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) AddBlock(construction, layout, column, row, n);
  }
  return construction;
}

// The integer hexagon's turn by one slot: M = [[1/2, w/2h], [-3h/2w, 1/2]].
AffineMap SlotTurn(Fraction w, Fraction h) {
  return {Fraction(1, 2), w / (2 * h), -3 * h / (2 * w), Fraction(1, 2), 0, 0};
}

// What a slot shows, in the frame of slot 0 (the triangle from the centre
// to the corners (w, -h) and (w, h)): its upper and lower halves, each
// read at (qx, h + qy) or folded to (qx, h - qy), or the whole slot read
// half-turned within the tile.
enum class SlotReading { AsItIs, Mirrored, UpperKept, LowerKept, HalfTurned };

SlotReading ReadingOf(WallpaperGroup group, int slot) {
  const bool odd = slot % 2 == 1;
  switch (group) {
    case WallpaperGroup::P3: return odd ? SlotReading::HalfTurned : SlotReading::AsItIs;
    case WallpaperGroup::P3m1: return odd ? SlotReading::Mirrored : SlotReading::AsItIs;
    case WallpaperGroup::P31m: return odd ? SlotReading::LowerKept : SlotReading::UpperKept;
    case WallpaperGroup::P6m: return SlotReading::UpperKept;
    default: return SlotReading::AsItIs;
  }
}

struct HexagonGeometry {
  Fraction w, h, n;                  // n: the tile's side
  std::vector<ExactPoint> centres;   // the hexagons of one repeat unit
  ExactPoint unit;
};

// The six slots of each hexagon, slot k the slot-0 triangle turned by M^k.
DesignConstruction HexagonalConstruction(WallpaperGroup group, const HexagonGeometry& g) {
  const Fraction w = g.w, h = g.h, n = g.n;
  const AffineMap direct{1, 0, 0, 1, 0, h}, mirrored{1, 0, 0, -1, 0, h}, halfTurned{-1, 0, 0, -1, n, n - h};
  const Points whole{{0, 0}, {w, -h}, {w, h}}, upper{{0, 0}, {w, -h}, {w, 0}}, lower{{0, 0}, {w, 0}, {w, h}};
  const AffineMap turn = SlotTurn(w, h);
  DesignConstruction construction{.pieces = {}, .unit = g.unit, .repeatsDown = true};
  for (const ExactPoint& centre : g.centres) {
    AffineMap toSlot = AffineMap::Translation(centre);  // slot 0's frame to the plane, then turned on
    for (int slot = 0; slot < 6; ++slot, toSlot = toSlot.After(turn)) {
      const AffineMap fromSlot = toSlot.Inverse();
      const auto add = [&](const Points& part, const AffineMap& reading) {
        construction.pieces.push_back({Mapped(toSlot, part), reading.After(fromSlot)});
      };
      switch (ReadingOf(group, slot)) {
        case SlotReading::AsItIs: add(whole, direct); break;
        case SlotReading::Mirrored: add(whole, mirrored); break;
        case SlotReading::HalfTurned: add(whole, halfTurned); break;
        case SlotReading::UpperKept:
          add(upper, direct);
          add(lower, mirrored);
          break;
        case SlotReading::LowerKept:
          add(upper, mirrored);
          add(lower, direct);
          break;
      }
    }
  }
  return construction;
}

HexagonGeometry GroupHexagon(int side) {
  const Hexagon hexagon = HexagonOfTile(side);
  const Fraction w = hexagon.w, h = hexagon.h;
  // The hexagon in the middle of the unit first, so that the domain lies inside it.
  return {w, h, side, {{w, 3 * h}, {0, 0}}, {2 * w, 6 * h}};
}

// "Dreieck - Drehung": the rosette's hexagons, 140 wide and 160 high, the
// first centred on (20, 40), on the lattice (140, 0), (70, 120).
HexagonGeometry RosetteHexagon() { return {70, 40, kTileSize, {{20, 40}, {90, 160}}, {140, 240}}; }

// "Dreieck - Spiegelung": the masked tile's triangle (0, 40), (69, 0),
// (69, 80) stamped in four states, twice in each cell of 138 x 160, the
// second stamp moved by (69, 40). The stamps' states are involutions, so
// each is its own way back to the tile.
DesignConstruction TriangleMirrorConstruction() {
  const Points triangle{{0, 40}, {69, 0}, {69, 80}};
  struct Stamp {
    AffineMap state;
    ExactPoint at;
  };
  const AffineMap captured, acrossRows{-1, 0, 0, 1, 80, 0}, halfRound{-1, 0, 0, -1, 80, 80},
      downColumns{1, 0, 0, -1, 0, 80};
  const std::array<Stamp, 4> first = {{{captured, {1, -10}}, {acrossRows, {59, -10}}, {halfRound, {59, 70}},
                                       {downColumns, {1, 70}}}};
  DesignConstruction construction{.pieces = {}, .unit = {138, 160}, .repeatsDown = true};
  for (const ExactPoint second : {ExactPoint{0, 0}, ExactPoint{69, 40}}) {
    for (const Stamp& stamp : first) {
      const AffineMap place = AffineMap::Translation(stamp.at + second).After(stamp.state);
      construction.pieces.push_back({Mapped(place, triangle), place.Inverse()});
    }
  }
  return construction;
}

DesignConstruction MethodConstruction(PatternMethod method) {
  switch (method) {
    case kTriangleMirror: return TriangleMirrorConstruction();
    case kTriangleTurn: return HexagonalConstruction(WallpaperGroup::P6, RosetteHexagon());
    default: break;
  }
  // The square methods are p4 and pmm, some of them moved by (80, 80),
  // which maps the elements, the unit and the first block onto themselves.
  const std::optional<WallpaperGroup> group = SymmetryOfMethod(method);
  if (!group) throw std::invalid_argument("A method number that names no method has no symmetry");
  return SquareConstruction(*SquareLayoutOf(*group), kTileSize, true);
}

// The part of a convex polygon where side(point) >= 0, side being linear:
// its corners in turn, without repeated corners or corners on a straight
// edge; empty when less than an area is left.
template <typename Side>
Points ClippedTo(const Points& corners, Side side) {
  Points kept;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const ExactPoint p = corners[i], q = corners[(i + 1) % corners.size()];
    const Fraction sp = side(p), sq = side(q);
    if (sp >= 0) kept.push_back(p);
    if ((sp > 0 && sq < 0) || (sp < 0 && sq > 0)) kept.push_back(p + (sp / (sp - sq)) * (q - p));
  }
  Points distinct;
  for (std::size_t i = 0; i < kept.size(); ++i) {
    if (kept[i] != kept[(i + 1) % kept.size()]) distinct.push_back(kept[i]);
  }
  Points clean;
  for (std::size_t i = 0; i < distinct.size(); ++i) {
    const ExactPoint before = distinct[(i + distinct.size() - 1) % distinct.size()], p = distinct[i];
    if (Cross(p - before, distinct[(i + 1) % distinct.size()] - p) != 0) clean.push_back(p);
  }
  return clean.size() >= 3 ? clean : Points();
}

struct Bounds {
  Fraction left, top, right, bottom;
};

Bounds BoundsOf(const std::vector<DesignPiece>& pieces) {
  const ExactPoint start = pieces.front().corners.front();
  Bounds b{start.x, start.y, start.x, start.y};
  for (const DesignPiece& piece : pieces) {
    for (const ExactPoint& p : piece.corners) {
      b.left = std::min(b.left, p.x), b.right = std::max(b.right, p.x);
      b.top = std::min(b.top, p.y), b.bottom = std::max(b.bottom, p.y);
    }
  }
  return b;
}

// The whole numbers k for which [low, high] moved by k steps meets [from, to].
std::pair<std::int64_t, std::int64_t> StepsMeeting(Fraction low, Fraction high, Fraction from, Fraction to,
                                                   Fraction step) {
  return {((from - high) / step).Floor(), -((low - to) / step).Floor()};
}

}  // namespace

DesignConstruction LaidOut(DesignConstruction design, RepeatLayout layout) {
  if (layout == RepeatLayout::Straight) return design;
  if (!design.repeatsDown) throw std::invalid_argument("A frieze repeats along its band only");
  const ExactPoint u = design.unit;
  const bool drop = layout == RepeatLayout::HalfDrop;
  const PatternPeriod laidSize = UnitSizeInLayout(
      {static_cast<int>(u.x.Numerator()), static_cast<int>(u.y.Numerator())}, layout);
  DesignConstruction laid{.pieces = {}, .unit = {laidSize.width, laidSize.height}, .repeatsDown = true};
  const Bounds bounds = BoundsOf(design.pieces);
  // Column (or row) 0 shows the design as it is, 1 the design moved along
  // it by half a unit; every piece of the plane that meets the strip, cut
  // to it, once (the strip repeats along itself with the design's unit).
  const Fraction half = HalfOf(static_cast<int>((drop ? u.y : u.x).Numerator()));
  for (int part = 0; part < 2; ++part) {
    const Fraction from = part * (drop ? u.x : u.y), to = from + (drop ? u.x : u.y);
    const ExactPoint moved = drop ? ExactPoint{0, part * half} : ExactPoint{part * half, 0};
    const auto [first, last] = drop ? StepsMeeting(bounds.left, bounds.right, from, to, u.x)
                                    : StepsMeeting(bounds.top, bounds.bottom, from, to, u.y);
    for (std::int64_t k = first; k <= last; ++k) {
      const ExactPoint by = moved + (drop ? ExactPoint{k * u.x, 0} : ExactPoint{0, k * u.y});
      const AffineMap back = AffineMap::Translation(-1 * by);
      for (const DesignPiece& piece : design.pieces) {
        Points corners = Mapped(AffineMap::Translation(by), piece.corners);
        corners = ClippedTo(corners, [&](ExactPoint p) { return (drop ? p.x : p.y) - from; });
        corners = ClippedTo(corners, [&](ExactPoint p) { return to - (drop ? p.x : p.y); });
        if (!corners.empty()) laid.pieces.push_back({corners, piece.toTile.After(back)});
      }
    }
  }
  return laid;
}

DesignConstruction ConstructionOf(const PatternDesign& design) {
  const int side = kTileSize * design.Scale();
  return std::visit(ByKind{[](PatternMethod method) { return MethodConstruction(method); },
                           [&](WallpaperGroup group) {
                             if (const auto layout = SquareLayoutOf(group)) {
                               return SquareConstruction(*layout, side, true);
                             }
                             return HexagonalConstruction(group, GroupHexagon(side));
                           },
                           [&](FriezeGroup frieze) { return SquareConstruction(FriezeLayoutOf(frieze), side, false); }},
                    design.What());
}

}  // namespace mosalith::detail
