// SPDX-License-Identifier: GPL-3.0-or-later
#include "symmetry_elements.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <tuple>
#include <utility>

#include "design_construction.h"

namespace mosalith {
namespace {

using detail::DesignConstruction;
using detail::DesignPiece;
using Points = std::vector<ExactPoint>;

// How far a lattice search for the shortest translation along a line
// reaches, in repeat units: every line of these designs has one within
// three units (the hexagonal lattices' oblique ones).
constexpr int kLatticeReach = 6;

Fraction Mod(Fraction value, Fraction modulus) { return value - modulus * Fraction((value / modulus).Floor()); }

Points Mapped(const AffineMap& map, const Points& corners) {
  Points mapped;
  for (const ExactPoint& p : corners) mapped.push_back(map(p));
  return mapped;
}

Points Moved(const Points& corners, ExactPoint by) { return Mapped(AffineMap::Translation(by), corners); }

ExactPoint Centroid(const Points& corners) {
  ExactPoint sum{0, 0};
  for (const ExactPoint& p : corners) sum = sum + p;
  return Fraction(1, static_cast<std::int64_t>(corners.size())) * sum;
}

bool IsUnitStep(const DesignConstruction& c, ExactPoint v) {
  const Fraction across = v.x / c.unit.x, down = v.y / c.unit.y;
  return across.IsWhole() && down.IsWhole() && (c.repeatsDown || v.y == 0);
}

// The piece whose corners, moved by a whole number of units, are these.
struct PieceMatch {
  std::size_t piece;
  ExactPoint offset;
};

std::optional<PieceMatch> MatchOf(const DesignConstruction& c, const Points& corners) {
  const ExactPoint centre = Centroid(corners);
  for (std::size_t i = 0; i < c.pieces.size(); ++i) {
    const Points& candidate = c.pieces[i].corners;
    if (candidate.size() != corners.size()) continue;
    const ExactPoint offset = centre - Centroid(candidate);
    if (!IsUnitStep(c, offset)) continue;
    const Points moved = Moved(candidate, offset);
    const bool same = std::all_of(corners.begin(), corners.end(), [&](ExactPoint p) {
      return std::find(moved.begin(), moved.end(), p) != moved.end();
    });
    if (same) return PieceMatch{i, offset};
  }
  return std::nullopt;
}

// A symmetry takes every piece onto a piece whose every point shows the
// tile point that the first piece shows at the point it came from.
bool IsSymmetry(const DesignConstruction& c, const AffineMap& map) {
  for (const DesignPiece& piece : c.pieces) {
    const std::optional<PieceMatch> match = MatchOf(c, Mapped(map, piece.corners));
    if (!match) return false;
    const AffineMap shown =
        c.pieces[match->piece].toTile.After(AffineMap::Translation(-1 * match->offset)).After(map);
    if (shown != piece.toTile) return false;
  }
  return true;
}

AffineMap ReducedToUnit(AffineMap map, const DesignConstruction& c) {
  map.tx = Mod(map.tx, c.unit.x);
  if (c.repeatsDown) map.ty = Mod(map.ty, c.unit.y);
  return map;
}

// Every symmetry maps the first piece onto some piece, and at most one
// symmetry maps it onto a given one: the candidates are those maps.
std::vector<AffineMap> OperationsOf(const DesignConstruction& c) {
  const AffineMap& first = c.pieces.front().toTile;
  std::vector<AffineMap> operations;
  for (const DesignPiece& piece : c.pieces) {
    const AffineMap candidate = piece.toTile.Inverse().After(first);
    if (!IsSymmetry(c, candidate)) continue;
    const AffineMap reduced = ReducedToUnit(candidate, c);
    if (std::find(operations.begin(), operations.end(), reduced) == operations.end()) operations.push_back(reduced);
  }
  return operations;
}

// --- The fundamental domain: one piece of each orbit, joined edge to edge.

std::vector<std::size_t> OrbitsOf(const DesignConstruction& c, const std::vector<AffineMap>& operations) {
  std::vector<std::size_t> root(c.pieces.size());
  std::iota(root.begin(), root.end(), std::size_t{0});
  const auto find = [&](std::size_t i) {
    while (root[i] != i) i = root[i] = root[root[i]];
    return i;
  };
  for (const AffineMap& map : operations) {
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      const std::optional<PieceMatch> match = MatchOf(c, Mapped(map, c.pieces[i].corners));
      if (match) root[find(i)] = find(match->piece);
    }
  }
  for (std::size_t i = 0; i < root.size(); ++i) root[i] = find(i);
  return root;
}

Fraction SignedArea(const Points& corners) {
  Fraction sum = 0;
  for (std::size_t i = 0; i < corners.size(); ++i) sum += Cross(corners[i], corners[(i + 1) % corners.size()]);
  return sum;
}

Points PositivelyTurning(Points corners) {
  if (SignedArea(corners) < 0) std::reverse(corners.begin(), corners.end());
  return corners;
}

bool SharesAnEdge(const Points& a, const Points& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    for (std::size_t j = 0; j < b.size(); ++j) {
      if (a[i] == b[(j + 1) % b.size()] && a[(i + 1) % a.size()] == b[j]) return true;
    }
  }
  return false;
}

// The outline of polygons that meet edge to edge, all turning the same way:
// the edges that no two of them share, walked round.
Points Outline(const std::vector<Points>& polygons) {
  std::vector<std::pair<ExactPoint, ExactPoint>> edges;
  for (const Points& p : polygons) {
    for (std::size_t i = 0; i < p.size(); ++i) edges.emplace_back(p[i], p[(i + 1) % p.size()]);
  }
  std::vector<std::pair<ExactPoint, ExactPoint>> outer;
  for (const auto& [from, to] : edges) {
    if (std::find(edges.begin(), edges.end(), std::pair{to, from}) == edges.end()) outer.emplace_back(from, to);
  }
  Points walk{std::min_element(outer.begin(), outer.end())->first};
  for (std::size_t step = 0; step < outer.size(); ++step) {
    const auto next = std::find_if(outer.begin(), outer.end(), [&](const auto& e) { return e.first == walk.back(); });
    if (next == outer.end()) throw std::logic_error("A domain whose outline does not close");
    if (next->second == walk.front()) break;
    walk.push_back(next->second);
  }
  Points corners;  // without the corners that lie on a straight edge
  for (std::size_t i = 0; i < walk.size(); ++i) {
    const ExactPoint before = walk[(i + walk.size() - 1) % walk.size()], after = walk[(i + 1) % walk.size()];
    if (Cross(walk[i] - before, after - walk[i]) != 0) corners.push_back(walk[i]);
  }
  return corners;
}

bool InsideCell(const DesignConstruction& c, const Points& corners) {
  return std::all_of(corners.begin(), corners.end(), [&](ExactPoint p) {
    return p.x >= 0 && p.x <= c.unit.x && p.y >= 0 && p.y <= c.unit.y;
  });
}

struct PlacedPiece {
  std::size_t orbit;
  Points corners;
};

// Each piece where it lies, then each moved a unit either way, in the
// pieces' order.
std::vector<PlacedPiece> PlacedPieces(const DesignConstruction& c, const std::vector<std::size_t>& orbit) {
  std::vector<ExactPoint> offsets{{0, 0}};
  const int down = c.repeatsDown ? 1 : 0;
  for (int row = -down; row <= down; ++row) {
    for (int column = -1; column <= 1; ++column) {
      if (row != 0 || column != 0) offsets.push_back({column * c.unit.x, row * c.unit.y});
    }
  }
  std::vector<PlacedPiece> placed;
  for (const ExactPoint offset : offsets) {
    for (std::size_t i = 0; i < c.pieces.size(); ++i) {
      placed.push_back({orbit[i], PositivelyTurning(Moved(c.pieces[i].corners, offset))});
    }
  }
  return placed;
}

// Pieces of every orbit, each joined edge to edge to those before, the
// first being start; nothing if the pieces at hand cannot do it.
std::optional<std::vector<Points>> JoinedFrom(const PlacedPiece& start, const std::vector<PlacedPiece>& pieces,
                                              std::size_t orbits) {
  std::vector<Points> chosen{start.corners};
  std::vector<std::size_t> covered{start.orbit};
  while (covered.size() < orbits) {
    const auto joins = std::find_if(pieces.begin(), pieces.end(), [&](const PlacedPiece& p) {
      return std::find(covered.begin(), covered.end(), p.orbit) == covered.end() &&
             std::any_of(chosen.begin(), chosen.end(), [&](const Points& q) { return SharesAnEdge(p.corners, q); });
    });
    if (joins == pieces.end()) return std::nullopt;
    chosen.push_back(joins->corners);
    covered.push_back(joins->orbit);
  }
  return chosen;
}

// A domain inside the cell where pieces inside it make one, the earliest
// such start first; else one from the first piece, wherever it reaches.
Points DomainOf(const DesignConstruction& c, const std::vector<AffineMap>& operations) {
  const std::vector<std::size_t> orbit = OrbitsOf(c, operations);
  std::vector<std::size_t> orbits = orbit;
  std::sort(orbits.begin(), orbits.end());
  orbits.erase(std::unique(orbits.begin(), orbits.end()), orbits.end());
  const std::vector<PlacedPiece> placed = PlacedPieces(c, orbit);
  std::vector<PlacedPiece> inside;
  std::copy_if(placed.begin(), placed.end(), std::back_inserter(inside),
               [&](const PlacedPiece& p) { return InsideCell(c, p.corners); });
  for (const PlacedPiece& start : inside) {
    if (const auto joined = JoinedFrom(start, inside, orbits.size())) return Outline(*joined);
  }
  if (const auto joined = JoinedFrom(placed.front(), placed, orbits.size())) return Outline(*joined);
  throw std::logic_error("A domain that cannot be joined edge to edge");
}

// --- The elements over an area.

struct Area {
  Fraction left, top, right, bottom;
  bool Holds(ExactPoint p) const { return p.x >= left && p.x <= right && p.y >= top && p.y <= bottom; }
};

// The whole numbers from the floor of the least to the ceiling of the greatest.
std::pair<std::int64_t, std::int64_t> Span(std::initializer_list<Fraction> values) {
  const auto [least, greatest] = std::minmax(values);
  return {least.Floor(), -(-greatest).Floor()};
}

// A line's direction as whole numbers without a common factor, pointing
// right, or down where it is upright.
ExactPoint PrimitiveDirection(ExactPoint d) {
  const std::int64_t scale = std::lcm(d.x.Denominator(), d.y.Denominator());
  std::int64_t x = (d.x * scale).Numerator(), y = (d.y * scale).Numerator();
  const std::int64_t divisor = std::gcd(x, y);
  x /= divisor, y /= divisor;
  if (x < 0 || (x == 0 && y < 0)) x = -x, y = -y;
  return {x, y};
}

class ElementFinder {
 public:
  ElementFinder(const DesignSymmetry& symmetry, Rect area)
      : symmetry_(symmetry), area_{area.left, area.top, area.right, area.bottom} {
    for (const AffineMap& map : symmetry.operations) {
      if (map.IsTranslation()) translations_.push_back(map.Shift());  // the identity's among them
    }
  }

  SymmetryElements Find() {
    for (const AffineMap& map : symmetry_.operations) {
      if (map.IsTranslation()) continue;
      if (map.Determinant() == 1) {
        AddTurnCentres(map);
      } else {
        AddLines(map);
      }
    }
    SymmetryElements elements{.mirrors = {}, .glides = {}, .rotations = {}, .cell = symmetry_.cell,
                              .domain = symmetry_.domain};
    for (const auto& [key, line] : lines_) {
      if (!line) continue;  // it does not cross the area
      if (line->shift == ExactPoint{0, 0}) {
        elements.mirrors.push_back({line->from, line->to});
      } else {
        elements.glides.push_back({line->from, line->to, line->shift, line->anchor});
      }
    }
    for (const auto& [centre, order] : centres_) elements.rotations.push_back({centre, order});
    return elements;
  }

 private:
  struct Line {
    ExactPoint from, to, shift, anchor;
  };
  using LineKey = std::tuple<Fraction, Fraction, Fraction>;  // direction, then where across it

  ExactPoint Step(std::int64_t across, std::int64_t down) const {
    return {across * symmetry_.unit.x, down * symmetry_.unit.y};
  }
  std::int64_t DownReach(std::int64_t reach) const { return symmetry_.repeatsDown ? reach : 0; }

  static int OrderOf(const AffineMap& map) {
    AffineMap power = map;
    for (int order = 2; order <= 6; ++order) {
      power = map.After(power);
      if (power.IsTranslation()) return order;
    }
    throw std::logic_error("A turn of no order 2 to 6");
  }

  // The centre of p -> A p + t + step is c0 + (I - A)^-1 step: the steps
  // are those that (I - A) takes the area, moved by -c0, onto.
  void AddTurnCentres(const AffineMap& map) {
    const int order = OrderOf(map);
    const AffineMap rest{1 - map.xx, -map.xy, -map.yx, 1 - map.yy, 0, 0};  // I - A
    const AffineMap back = rest.Inverse();
    const ExactPoint c0 = back(map.Shift());
    std::vector<Fraction> across, down;
    for (const ExactPoint corner : {ExactPoint{area_.left, area_.top}, ExactPoint{area_.right, area_.top},
                                    ExactPoint{area_.left, area_.bottom}, ExactPoint{area_.right, area_.bottom}}) {
      const ExactPoint step = rest(corner - c0);
      across.push_back(step.x / symmetry_.unit.x);
      down.push_back(step.y / symmetry_.unit.y);
    }
    const auto [i0, i1] = Span({across[0], across[1], across[2], across[3]});
    auto [j0, j1] = Span({down[0], down[1], down[2], down[3]});
    if (!symmetry_.repeatsDown) j0 = j1 = 0;
    for (std::int64_t j = j0; j <= j1; ++j) {
      for (std::int64_t i = i0; i <= i1; ++i) {
        const ExactPoint centre = c0 + back(Step(i, j));
        if (!area_.Holds(centre)) continue;
        int& highest = centres_[centre];
        highest = std::max(highest, order);
      }
    }
  }

  // The shortest translation of the design along d, from these translations
  // moved by whole units; none where there is none (upright in a frieze).
  std::optional<ExactPoint> ShortestAlong(ExactPoint d, const Points& from) const {
    std::optional<ExactPoint> shortest;
    for (const ExactPoint t : from) {
      for (std::int64_t j = -DownReach(kLatticeReach); j <= DownReach(kLatticeReach); ++j) {
        for (std::int64_t i = -kLatticeReach; i <= kLatticeReach; ++i) {
          const ExactPoint v = t + Step(i, j);
          if (v == ExactPoint{0, 0} || Cross(v, d) != 0) continue;
          if (!shortest || Dot(v, v) < Dot(*shortest, *shortest)) shortest = v;
        }
      }
    }
    return shortest;
  }

  // p -> A p + t' (A a reflection, t' = t + step) maps the line through t'/2
  // along A's fixed direction onto itself, moved by s = (t' + A t') / 2.
  // The points t'/2 of one line lie half a unit step apart at most, so the
  // steps are those that put t'/2 in the area widened by one.
  void AddLines(const AffineMap& map) {
    const ExactPoint d = PrimitiveDirection(map.xx + 1 != 0 || map.yx != 0 ? ExactPoint{map.xx + 1, map.yx}
                                                                           : ExactPoint{map.xy, map.yy + 1});
    const std::optional<ExactPoint> unitStep = ShortestAlong(d, {{0, 0}});
    const std::optional<ExactPoint> period = ShortestAlong(d, translations_);
    const Fraction widen = unitStep ? Fraction(static_cast<std::int64_t>(std::ceil(VectorLength(*unitStep)))) : Fraction(0);
    const ExactPoint t = map.Shift();
    const auto [i0, i1] = Span({(2 * (area_.left - widen) - t.x) / symmetry_.unit.x,
                                (2 * (area_.right + widen) - t.x) / symmetry_.unit.x});
    auto [j0, j1] = Span({(2 * (area_.top - widen) - t.y) / symmetry_.unit.y,
                          (2 * (area_.bottom + widen) - t.y) / symmetry_.unit.y});
    if (!symmetry_.repeatsDown) j0 = j1 = 0;
    for (std::int64_t j = j0; j <= j1; ++j) {
      for (std::int64_t i = i0; i <= i1; ++i) {
        const ExactPoint moved = t + Step(i, j);
        const ExactPoint anchor = Fraction(1, 2) * moved;
        // Where the line lies across its direction, growing rightwards and downwards.
        const Fraction across = d.x == 0 ? Cross(anchor, d) : Cross(d, anchor);
        const auto [line, isNew] = lines_.try_emplace(LineKey{d.x, d.y, across});
        if (!isNew) continue;
        const std::optional<std::pair<ExactPoint, ExactPoint>> segment = Clipped(anchor, d);
        if (!segment) continue;
        const ExactPoint shift = ShortestShift(Fraction(1, 2) * (moved + map.Turn(moved)), period);
        line->second = Line{segment->first, segment->second, shift, anchor};
      }
    }
  }

  // The shift along the line less the nearest whole number of periods.
  static ExactPoint ShortestShift(ExactPoint shift, const std::optional<ExactPoint>& period) {
    if (shift == ExactPoint{0, 0}) return shift;
    if (!period) throw std::logic_error("A glide along a line with no translation");
    Fraction periods = Dot(shift, *period) / Dot(*period, *period);
    periods -= Fraction((periods + Fraction(1, 2)).Floor());
    if (periods == Fraction(-1, 2)) periods = Fraction(1, 2);
    return periods * *period;
  }

  // The part of the line through p along d inside the area, if it has a length.
  std::optional<std::pair<ExactPoint, ExactPoint>> Clipped(ExactPoint p, ExactPoint d) const {
    std::optional<Fraction> low, high;
    const auto limit = [&](Fraction start, Fraction step, Fraction least, Fraction most) {
      if (step == 0) return start >= least && start <= most;
      Fraction a = (least - start) / step, b = (most - start) / step;
      if (b < a) std::swap(a, b);
      if (!low || a > *low) low = a;
      if (!high || b < *high) high = b;
      return true;
    };
    if (!limit(p.x, d.x, area_.left, area_.right) || !limit(p.y, d.y, area_.top, area_.bottom)) return std::nullopt;
    if (!(*low < *high)) return std::nullopt;
    return std::pair{p + *low * d, p + *high * d};
  }

  const DesignSymmetry& symmetry_;
  Area area_;
  Points translations_;
  std::map<LineKey, std::optional<Line>> lines_;  // every line met, crossing the area or not
  std::map<ExactPoint, int> centres_;
};

}  // namespace

DesignSymmetry SymmetryOf(const PatternDesign& design, RepeatLayout layout) {
  const DesignConstruction construction = detail::LaidOut(detail::ConstructionOf(design), layout);
  DesignSymmetry symmetry;
  symmetry.operations = OperationsOf(construction);
  symmetry.unit = construction.unit;
  symmetry.repeatsDown = construction.repeatsDown;
  const ExactPoint u = construction.unit;
  symmetry.cell = {{0, 0}, {u.x, 0}, {u.x, u.y}, {0, u.y}};
  symmetry.domain = DomainOf(construction, symmetry.operations);
  return symmetry;
}

SymmetryElements ElementsMeeting(const DesignSymmetry& symmetry, Rect area) {
  return ElementFinder(symmetry, area).Find();
}

SymmetryElements ElementsMeeting(const PatternDesign& design, Rect area) {
  return ElementsMeeting(SymmetryOf(design), area);
}

double VectorLength(ExactPoint v) {
  if (v.x == 0) return std::abs(v.y.ToDouble());
  if (v.y == 0) return std::abs(v.x.ToDouble());
  return std::sqrt(Dot(v, v).ToDouble());
}

}  // namespace mosalith
