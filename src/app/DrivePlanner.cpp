#include "app/DrivePlanner.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace vx {

namespace {

// Cost units: a pick-up is worth its TrackView value; these are what the path pays.
constexpr float kNearCost = 4;           // per step within kNearWidth of a hazard
constexpr float kNearWidth = 0.9f;       // how far beside the car's outline a hazard still counts as near
constexpr float kSteerCost = 0.4f;       // per step of steering: a calm line is kept unless another pays
constexpr float kShieldHitCost = 700;    // an obstacle taken on a shield
constexpr float kRideValue = 300;        // an open wall-tap wall
constexpr float kCentreCost = 5;         // per unit off the middle of the free run at the path's end
constexpr float kCornerCost = 400;       // a path that ends without room to straighten before a hazard
constexpr float kKeepMargin = 30;        // a new plan must beat the one in force by this much
constexpr float kSpinHeadingCost = 150;  // a 360 spin taken at full heading
constexpr int kImmuneSteps = 8;          // steps after a shield hit in which the hit obstacle is gone
constexpr float kRoom = 4;               // room (road units) to the edge of the viable run that a path likes to keep
constexpr float kRoomCost = 10;          // per unit of room missing, at the end of each level
constexpr float kOneSideCost = 3;        // per step in a place that reaches only one half of the far road

float MoveTowards(float a, float b, float step) {
    if (std::abs(b - a) <= step) return b;
    return a + (b > a ? step : -step);
}

float TargetHeading(DrivePlanner::Move m) {
    switch (m) {
        case DrivePlanner::LeanPlus:
            return 0.1f;
        case DrivePlanner::LeanMinus:
            return -0.1f;
        default:
            return 0;
    }
}

// The direction the keyboard car steers in for an axis value (a negative axis steers towards world +x).
int AxisSteer(float axis) { return axis < 0 ? 1 : (axis > 0 ? -1 : 0); }

// The lateral range of the part of a rectangle (corners in order) within y0 <= y <= y1.
void HalfRange(const float (&cx)[4], const float (&cy)[4], float y0, float y1, float& lo, float& hi) {
    lo = 1e30f;
    hi = -1e30f;
    for (int i = 0; i < 4; ++i) {
        const int j = (i + 1) % 4;
        if (cy[i] >= y0 && cy[i] <= y1) {
            lo = std::min(lo, cx[i]);
            hi = std::max(hi, cx[i]);
        }
        for (float y : {y0, y1}) {
            if ((cy[i] < y) == (cy[j] < y)) continue;
            const float x = cx[i] + (cx[j] - cx[i]) * (y - cy[i]) / (cy[j] - cy[i]);
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
}

using Mask = TrackView::Mask;

// Every cell within k cells of a set cell.
Mask Widen(const Mask& m, int k) {
    Mask r = m;
    // Doubling: r covers shifts -reach..reach of m; each round widens it by up to its own reach again.
    int reach = 0;
    while (reach < k) {
        const int step = std::min(k - reach, reach + 1);
        const Mask base = r;
        for (int w = 0; w < TrackView::kWords; ++w) {
            uint64_t up = base[w] << step, down = base[w] >> step;
            if (w > 0) up |= base[w - 1] >> (64 - step);
            if (w + 1 < TrackView::kWords) down |= base[w + 1] << (64 - step);
            r[w] |= up | down;
        }
        reach += step;
    }
    return r;
}

bool Bit(const Mask& m, int cell) { return (m[cell >> 6] >> (cell & 63)) & 1; }

// into |= from shifted so that cell c of `into` takes cell c + shift of `from` (|shift| < 64).
void OrShifted(Mask& into, const Mask& from, int shift) {
    static_assert(TrackView::kWords == 4);
    if (shift == 0) {
        for (int w = 0; w < 4; ++w) into[w] |= from[w];
    } else if (shift > 0) {
        const int back = 64 - shift;
        into[0] |= (from[0] >> shift) | (from[1] << back);
        into[1] |= (from[1] >> shift) | (from[2] << back);
        into[2] |= (from[2] >> shift) | (from[3] << back);
        into[3] |= from[3] >> shift;
    } else {
        const int k = -shift, back = 64 - k;
        into[0] |= from[0] << k;
        into[1] |= (from[1] << k) | (from[0] >> back);
        into[2] |= (from[2] << k) | (from[1] >> back);
        into[3] |= (from[3] << k) | (from[2] >> back);
    }
}

}  // namespace

void DrivePlanner::BuildViability(const TrackView& view, const CarModel& model, const CarState& start) {
    constexpr float kPairLength = 2;  // road units per pair of rows
    const float speed = std::max(start.speed, 0.1f);
    // Heading bins: a full turn moves the heading by one bin per pair of rows.
    binWidth = std::max(0.01f, model.rotateSpeed * kPairLength / speed);
    binCentre =
        std::min((kMaxHeadingBins - 1) / 2, static_cast<int>(std::ceil(CarModel::kMaxHeading / binWidth - 1e-3f)));
    headingBins = 2 * binCentre + 1;
    auto headingOf = [&](int b) {
        return std::clamp(binWidth * static_cast<float>(b - binCentre), -CarModel::kMaxHeading, CarModel::kMaxHeading);
    };
    // Sideways cells the car covers over a pair of rows while its heading goes from bin b to bin b + turn (or stays
    // at the stop, still steering); each pair moves by whole cells (see below), so that the map follows the car's
    // reach closely, a shade generous at times and a shade strict at others (the paths themselves are checked
    // exactly).
    const float perUnit = model.keyboard ? 1.f : model.lateralFactor;
    const float keyShift = model.keyboard ? model.turnSpeed / speed : 0;  // the keyboard car's own shift while steering
    std::array<std::array<double, 3>, kMaxHeadingBins> cellsPerPair;
    std::array<int, kMaxHeadingBins> half;
    for (int b = 0; b < headingBins; ++b) {
        CarState probe;
        probe.heading = headingOf(b);
        const Outline& o = OutlineOf(probe);
        half[b] = static_cast<int>(std::min(std::max(o.frontHi, -o.frontLo), std::max(o.rearHi, -o.rearLo)) /
                                   TrackView::kCell);
        for (int t = 0; t < 3; ++t) {
            const int turn = t - 1;
            const float h0 = headingOf(b), h1 = headingOf(std::clamp(b + turn, 0, headingBins - 1));
            cellsPerPair[b][t] = ((h0 + h1) * 0.5f * perUnit + static_cast<float>(turn) * keyShift) * kPairLength *
                                 model.lateralSign / TrackView::kCell;
        }
    }

    // From the car to the far end of what the view holds (a little past the farthest obstacle; nothing is placed
    // beyond it yet): well beyond the paths' own end, so that a path does not end in a trap it cannot see.
    viableFrom = std::max(0, view.RowOf(start.y) - 3) / 2;
    viableTo =
        std::clamp(std::max(view.RowOf(view.farthest + 8), view.RowOf(start.y + 120)) / 2, viableFrom, kPairRows - 1);
    static const std::array<Mask, kMaxHeadingBins> kAllViable = [] {
        std::array<Mask, kMaxHeadingBins> all;
        for (auto& m : all) m.fill(~0ull);
        return all;
    }();
    const ViabilityKey key{binWidth,        perUnit * model.lateralSign,
                           keyShift,        view.car.width,
                           view.car.length, view.car.lean,
                           start.shield,    keepBothSides};
    if (!(key == viabilityKey))
        for (auto& k : pairKeys) k.pair = -1;
    viabilityKey = key;
    basePair = static_cast<long>(std::lround(view.baseY * 0.5f));

    // The two halves of the road at the far end, split at the middle of its widest run free of deadly cells.
    std::array<std::array<Mask, kMaxHeadingBins>, kLayers> terminal;
    terminal[0] = kAllViable;
    {
        Mask walls{};
        for (int r = 2 * viableTo; r <= 2 * viableTo + 1 && r < TrackView::kRows; ++r)
            for (int w = 0; w < TrackView::kWords; ++w) walls[w] |= view.deadly[r][w];
        int bestFrom = 0, bestLength = 0;
        for (int c = 0, from = 0; c <= TrackView::kCells; ++c) {
            if (c < TrackView::kCells && !Bit(walls, c)) continue;
            if (c - from > bestLength) {
                bestLength = c - from;
                bestFrom = from;
            }
            from = c + 1;
        }
        const int middle = bestFrom + bestLength / 2;
        Mask low{}, high{};
        for (int c = 0; c < TrackView::kCells; ++c) (c < middle ? low : high)[c >> 6] |= 1ull << (c & 63);
        terminal[1].fill(low);
        terminal[2].fill(high);
    }

    int halfMin = half[0], halfMax = half[0];
    for (int b = 0; b < headingBins; ++b) {
        halfMin = std::min(halfMin, half[b]);
        halfMax = std::max(halfMax, half[b]);
    }
    std::array<Mask, 16> widened;  // the blocked cells widened by halfMin .. halfMax
    bool nextChanged = false;
    for (int d = viableTo; d >= viableFrom; --d) {
        Mask blocked{}, ride{};
        bool anyRide = false;
        for (int r = 2 * d; r <= 2 * d + 1; ++r)
            for (int w = 0; w < TrackView::kWords; ++w) {
                blocked[w] |= view.deadly[r][w] | (start.shield ? 0 : view.obstacle[r][w]);
                ride[w] |= view.ride[r][w];
                anyRide |= view.ride[r][w] != 0;
            }
        const bool last = d == viableTo;
        const int slot = Slot(d);
        PairKey& pk = pairKeys[slot];
        const bool kept = pk.pair == basePair + d;
        if (kept && pk.last == last && !nextChanged && pk.blocked == blocked && pk.ride == ride) continue;

        // Whole cells from this pair to the next: the rounded road position of the pair's end less that of its start,
        // so that the rounding does not add up along a stretch driven at one heading.
        std::array<std::array<int, 3>, kMaxHeadingBins> shifts;
        const double at = static_cast<double>(basePair + d);
        for (int b = 0; b < headingBins; ++b)
            for (int t = 0; t < 3; ++t) {
                const double u = cellsPerPair[b][t];
                shifts[b][t] = static_cast<int>(std::floor(u * (at + 1) + 0.5) - std::floor(u * at + 0.5));
            }

        widened[0] = Widen(blocked, halfMin);
        for (int k = 1; k <= halfMax - halfMin && k < 16; ++k) widened[k] = Widen(widened[k - 1], 1);
        bool same = kept && pk.last == last;
        Mask any{};
        for (int layer = 0; layer < (keepBothSides ? kLayers : 1); ++layer) {
            const std::array<Mask, kMaxHeadingBins>& next = last ? terminal[layer] : viable[layer][Slot(d + 1)];
            std::array<Mask, kMaxHeadingBins> cur;
            for (int b = 0; b < headingBins; ++b) {
                // A cell c is good when, for one of the turns, one of the cells c + shift of the next pair is.
                Mask reach{};
                for (int t = 0; t < 3; ++t) {
                    OrShifted(reach, next[std::clamp(b + t - 1, 0, headingBins - 1)], shifts[b][t]);
                }
                if (anyRide) {
                    const Mask rideAt = Widen(ride, half[b]);
                    for (int w = 0; w < TrackView::kWords; ++w) reach[w] |= rideAt[w];
                }
                const Mask& carBlocked = widened[std::min(15, half[b] - halfMin)];
                for (int w = 0; w < TrackView::kWords; ++w) cur[b][w] = ~carBlocked[w] & reach[w];
            }
            for (int b = 0; b < headingBins && same; ++b) same = cur[b] == viable[layer][slot][b];
            for (int b = 0; b < headingBins; ++b) viable[layer][slot][b] = cur[b];
            if (layer == 0)
                for (int b = 0; b < headingBins; ++b)
                    for (int w = 0; w < TrackView::kWords; ++w) any[w] |= cur[b][w];
        }
        nextChanged = !same;
        viableAny[slot] = any;
        pk = {basePair + d, last, blocked, ride};
    }
}

DrivePlanner::PlaceInMaps DrivePlanner::At(const TrackView& view, float x, float y, float heading) const {
    const int d = static_cast<int>(y - view.baseY) >> 1;
    if (d < viableFrom || d > viableTo) return {};
    const int slot = Slot(d), c = CellIndex(x), b = BinIndex(heading);
    PlaceInMaps p;
    p.viable = Bit(viable[0][slot][b], c);
    p.bothSides = !keepBothSides || (Bit(viable[1][slot][b], c) && Bit(viable[2][slot][b], c));
    return p;
}

void DrivePlanner::ViableRun(int r, float x, float& left, float& right) const {
    left = right = x;
    const int d = r / 2;
    if (d < viableFrom || d > viableTo) return;
    // Any heading: the room the car has at that row.
    const Mask& v = viableAny[Slot(d)];
    const int c = std::clamp(static_cast<int>((x - TrackView::kMinX) / TrackView::kCell), 0, TrackView::kCells - 1);
    if (!Bit(v, c)) return;
    // The first cell that is not viable above c, and below it.
    int hi = TrackView::kCells;
    for (int w = c >> 6; w < TrackView::kWords; ++w) {
        uint64_t gaps = ~v[w];
        if (w == c >> 6) gaps &= ~0ull << (c & 63);
        if (gaps) {
            hi = w * 64 + std::countr_zero(gaps);
            break;
        }
    }
    int lo = -1;
    for (int w = c >> 6; w >= 0; --w) {
        uint64_t gaps = ~v[w];
        if (w == c >> 6) gaps &= (c & 63) == 63 ? ~0ull : ((1ull << ((c & 63) + 1)) - 1);
        if (gaps) {
            lo = w * 64 + 63 - std::countl_zero(gaps);
            break;
        }
    }
    left = TrackView::CentreOf(lo + 1);
    right = TrackView::CentreOf(hi - 1);
}

int DrivePlanner::Control(Move m, const CarModel& model, const CarState& s) {
    int want = 0;
    switch (m) {
        case HoldPlus:
            return 1;
        case HoldMinus:
            return -1;
        case Coast:
            return 0;
        default: {
            const float err = TargetHeading(m) - s.heading;
            want = err > model.rotateSpeed * 0.5f ? 1 : (err < -model.rotateSpeed * 0.5f ? -1 : 0);
        }
    }
    if (!model.keyboard || want != 0) return want;
    // Keyboard, steering to stop: an axis about to reach rest is let go; a larger one is stopped by a tap of the
    // other key (one step the other way, then rest).
    const int steering = AxisSteer(s.axis);
    if (steering == 0 || std::abs(s.axis) <= model.axisStep * 1.001f) return 0;
    return -steering;
}

void DrivePlanner::Step(const CarModel& model, CarState& s, int control) {
    s.y += s.speed;
    if (s.frozen > 0) {
        // The 360 spin: no sideways motion and no input; the heading comes back as it was.
        --s.frozen;
        s.speed += model.acceleration;
        return;
    }
    int steer = control;
    float dx;
    if (model.keyboard) {
        dx = s.heading * s.speed;
        const float raw = static_cast<float>(-control);
        if (raw != 0) {
            if (s.axis != 0 && (s.axis > 0) != (raw > 0)) s.axis = 0;
            s.axis = MoveTowards(s.axis, raw, model.axisStep);
        } else {
            s.axis = MoveTowards(s.axis, 0, model.axisStep);
        }
        steer = AxisSteer(s.axis);
        dx += static_cast<float>(steer) * model.turnSpeed;
    } else {
        dx = s.speed * s.heading * model.lateralFactor;
    }
    if (steer != 0)
        s.heading = std::clamp(s.heading + static_cast<float>(steer) * model.rotateSpeed, -CarModel::kMaxHeading,
                               CarModel::kMaxHeading);
    s.x += dx * model.lateralSign;
    s.speed += model.acceleration;
}

void DrivePlanner::PrepareOutlines(const TrackView& view, const CarModel& model) {
    (void)model;
    const float w = view.car.width, l = view.car.length;
    if (w == outlineWidth && l == outlineLength && view.car.lean == outlineLean) return;
    outlineWidth = w;
    outlineLength = l;
    outlineLean = view.car.lean;
    lean = view.car.lean;
    for (int i = 0; i < kOutlines; ++i) {
        const float h = -0.5f + 0.01f * static_cast<float>(i);
        // The raw heading is the y component of an unnormalised rotation (w = 1): the yaw is twice its angle.
        const float yaw = 2 * std::atan(h);
        const float sn = std::sin(yaw) * lean, cs = std::cos(yaw);
        // Half axes: along the car (towards its +y end) and across it.
        const float ax = sn * l / 2, ay = cs * l / 2, bx = cs * w / 2, by = -sn * w / 2;
        const float cx[4] = {ax + bx, ax - bx, -ax - bx, -ax + bx};
        const float cy[4] = {ay + by, ay - by, -ay - by, -ay + by};
        const float top = *std::max_element(cy, cy + 4), bottom = *std::min_element(cy, cy + 4);
        Outline& o = outlines[i];
        HalfRange(cx, cy, 0, top, o.frontLo, o.frontHi);
        HalfRange(cx, cy, bottom, 0, o.rearLo, o.rearHi);
        o.frontDy = top / 2;
        o.rearDy = bottom / 2;
        o.ax = ax;
        o.ay = ay;
        o.bx = bx;
        o.by = by;
    }
    // A spinning car sweeps the circle of its corners; a square around it stands for it.
    const float d = std::sqrt(w * w + l * l) / 2;
    outlines[kOutlines] = {-d, d, d / 2, -d, d, -d / 2, 0, d, d, 0};
}

const DrivePlanner::Outline& DrivePlanner::OutlineOf(const CarState& s) const {
    if (s.frozen > 0) return outlines[kOutlines];
    const int i = std::clamp(static_cast<int>((s.heading + 0.5f) * 100 + 0.5f), 0, kOutlines - 1);
    return outlines[i];
}

[[gnu::flatten]] int DrivePlanner::ControlAt(Move m, const CarModel& model, const CarState& s) {
    return s.frozen > 0 ? 0 : Control(m, model, s);
}

// The search's innermost loop: its calls (the step, the control, the look-ups) are inlined into it.
[[gnu::flatten]] void DrivePlanner::Advance(const TrackView& view, const CarModel& model, Node& n, Move m, int steps,
                                            int stepIndex, Sibling* record, int first) {
    for (int k = first; k < steps && n.status == 0; ++k) {
        const int control = ControlAt(m, model, n.car);
        if (record) {
            record->before[k] = n;
            record->control[k] = static_cast<int8_t>(control);
            record->ran = k + 1;
        }
        Step(model, n.car, control);
        ++n.steps;
        ++pathSteps;
        if (control != 0) n.cost += kSteerCost;
        if (n.immune > 0) --n.immune;
        // Every other step meets the view, and the last one: the view grows hazards along the road by more than the
        // car covers in two steps. Every step is held against the viable places, whose pairs of rows the fast car
        // may cross in less than two steps: a path that has left them is lost whatever it does next.
        if (((stepIndex + k) & 1) != 0 || k == steps - 1) Meet(view, model, n, stepIndex + k);
        if (n.status != 0) continue;
        const PlaceInMaps here = At(view, n.car.x, n.car.y, n.car.heading);
        if (!here.viable)
            n.status = 1;
        else if (!here.bothSides)
            n.cost += kOneSideCost;
    }
}

void DrivePlanner::Meet(const TrackView& view, const CarModel& model, Node& n, int stepIndex) {
    const Outline& o = OutlineOf(n.car);
    const float rowY = n.car.y - view.baseY;
    const int rf = static_cast<int>(rowY + o.frontDy), rr = static_cast<int>(rowY + o.rearDy);
    // Beyond what the grid holds the path ends, unharmed.
    if (rf >= TrackView::kRows || rr < 0) return;
    const float fl = n.car.x + o.frontLo, fh = n.car.x + o.frontHi;
    const float bl = n.car.x + o.rearLo, bh = n.car.x + o.rearHi;
    if (std::min(fl, bl) < TrackView::kMinX + 1 || std::max(fh, bh) > TrackView::kMaxX - 1) {
        n.status = 1;
        return;
    }
    const float disc = 1.f - static_cast<float>(stepIndex) * (1.f / 200);
    // Most steps pass in open road: one look at the widened outline settles them.
    const TrackView::Span wideF = TrackView::SpanOf(fl - kNearWidth, fh + kNearWidth);
    const TrackView::Span wideR = TrackView::SpanOf(bl - kNearWidth, bh + kNearWidth);
    if (wideF.Hits(view.any[rf]) || wideR.Hits(view.any[rr])) {
        const TrackView::Span front = TrackView::SpanOf(fl, fh), rear = TrackView::SpanOf(bl, bh);
        if (front.Hits(view.deadly[rf]) || rear.Hits(view.deadly[rr])) {
            n.status = 1;
            return;
        }
        if (n.immune == 0 && (front.Hits(view.obstacle[rf]) || rear.Hits(view.obstacle[rr]))) {
            if (!n.car.shield) {
                n.status = 1;
                return;
            }
            n.car.shield = false;
            n.immune = kImmuneSteps;
            n.cost += kShieldHitCost;
        }
        if (front.Hits(view.ride[rf]) || rear.Hits(view.ride[rr])) {
            // The slide and the return after the stage cannot swerve: a ride into a hazard is a crash.
            if (!view.RideSafe(n.car.x, n.car.y)) {
                n.status = 1;
                return;
            }
            n.cost -= kRideValue * disc;
            n.status = 2;
            return;
        }
        n.cost += kNearCost;
    }
    const uint32_t reach = (view.rewardRows[rf] | view.rewardRows[rr]) & ~n.taken;
    for (uint32_t bits = reach; bits; bits &= bits - 1) {
        const int i = std::countr_zero(bits);
        const TrackView::Reward& r = view.rewards[i];
        if (std::max(fh, bh) < r.minX || std::min(fl, bl) > r.maxX) continue;
        if (n.car.y + o.frontDy * 2 < r.minY + view.grow || n.car.y + o.rearDy * 2 > r.maxY - view.grow) continue;
        // A pick-up changes the car's course (a 360 spin, a shield): it is taken exactly when the outlines meet.
        if (!Touches(n.car.x, n.car.y, o, r)) continue;
        n.taken |= 1u << i;
        if (takeSpins || r.pickup != TrackView::Pickup::Turn360) n.cost -= r.value * disc;
        if (r.pickup == TrackView::Pickup::Turn360) {
            // The spin keeps the heading: coming out of it with a turned car leaves little to steer with.
            n.car.frozen = model.spinSteps;
            n.cost += kSpinHeadingCost * std::abs(n.car.heading) / CarModel::kMaxHeading;
        }
        if (r.pickup == TrackView::Pickup::Shield) n.car.shield = true;
    }
}

bool DrivePlanner::Touches(float x, float y, const Outline& o, const TrackView::Reward& r) {
    // Separating axes: the car's two and the normals of the pick-up's edges.
    auto overlapOn = [&](float nx, float ny) {
        const float c = x * nx + y * ny;
        const float reach = std::abs(o.ax * nx + o.ay * ny) + std::abs(o.bx * nx + o.by * ny);
        float lo = 1e30f, hi = -1e30f;
        for (int i = 0; i < r.points; ++i) {
            const float d = r.outline[i].x * nx + r.outline[i].y * ny;
            lo = std::min(lo, d);
            hi = std::max(hi, d);
        }
        return hi >= c - reach && lo <= c + reach;
    };
    if (!overlapOn(o.ax, o.ay) || !overlapOn(o.bx, o.by)) return false;
    for (int i = 0; i < r.points; ++i) {
        const glm::vec2 e = r.outline[(i + 1) % r.points] - r.outline[i];
        if (!overlapOn(-e.y, e.x)) return false;
    }
    return true;
}

float DrivePlanner::RoomCost(const TrackView& view, const Node& n) const {
    float left, right;
    ViableRun(view.RowOf(n.car.y), n.car.x, left, right);
    const float room = std::min(n.car.x - left, right - n.car.x);
    return kRoomCost * std::max(0.f, kRoom - room);
}

float DrivePlanner::EndCost(const TrackView& view, const CarModel& model, const Node& n) const {
    if (n.status != 0) return 0;
    const int r = view.RowOf(n.car.y);
    float left, right;
    ViableRun(r, n.car.x, left, right);
    float cost = kCentreCost * std::abs(n.car.x - (left + right) * 0.5f);
    // Where the car ends up once it has turned straight (the keyboard car's own shift goes the other way while it
    // turns back): it must still be inside the viable run.
    const float h = std::abs(n.car.heading);
    const float straightenSteps = h / model.rotateSpeed;
    float drift = model.keyboard ? (h * n.car.speed * 0.5f - model.turnSpeed) * straightenSteps
                                 : n.car.speed * model.lateralFactor * h * straightenSteps * 0.5f;
    drift *= (n.car.heading > 0 ? 1.f : -1.f) * model.lateralSign;
    const float stopX = n.car.x + drift;
    if (stopX < left || stopX > right) cost += kCornerCost;
    return cost;
}

void DrivePlanner::Finish(const TrackView& view, const CarModel& model, Node& n) const {
    n.cost += EndCost(view, model, n);
}

DrivePlanner::Plan DrivePlanner::Score(const TrackView& view, const CarModel& model, const CarState& start,
                                       const uint8_t* moves, int steps) {
    PrepareOutlines(view, model);
    BuildViability(view, model, start);
    return Replay(view, model, start, moves, steps);
}

DrivePlanner::Plan DrivePlanner::Replay(const TrackView& view, const CarModel& model, const CarState& start,
                                        const uint8_t* moves, int steps) {
    Node n;
    n.car = start;
    for (int k = 0; k < steps && n.status == 0; ++k) Advance(view, model, n, static_cast<Move>(moves[k]), 1, k);
    Finish(view, model, n);
    Plan p;
    p.steps = steps;
    std::copy(moves, moves + steps, p.moves.begin());
    p.cost = n.cost;
    p.survived = n.status == 1 ? n.steps : steps;
    return p;
}

int DrivePlanner::Select(std::array<Node, kBeam * kMoveCount>& out, int count) {
    // Sorted by one number: crashed paths after the others, the longer-lived first.
    std::array<std::pair<double, int>, kBeam * kMoveCount> ranked;
    for (int i = 0; i < count; ++i) {
        const Node& n = out[i];
        const double rank = n.status == 1 ? 1e12 - static_cast<double>(n.steps) * 1e7 + n.cost : n.cost;
        ranked[i] = {rank, i};
    }
    std::sort(ranked.begin(), ranked.begin() + count);
    std::array<int, kBeam * kMoveCount> order;
    for (int i = 0; i < count; ++i) order[i] = ranked[i].second;

    // One node per lateral place (half a unit), heading and axis state: a small open-addressed set of keys.
    constexpr int kSlots = 512;
    std::array<uint32_t, kSlots> slots;
    slots.fill(0);
    std::array<int, kBeam * kMoveCount> unique;
    int uniqueCount = 0;
    float xMin = 1e30f, xMax = -1e30f;
    for (int i = 0; i < count; ++i) {
        const Node& n = out[order[i]];
        if (n.status != 1) {
            const uint32_t key = 1 + (static_cast<uint32_t>(static_cast<int>((n.car.x - TrackView::kMinX) * 2)) << 12) +
                                 (static_cast<uint32_t>(static_cast<int>((n.car.heading + 1) * 30 + 0.5f)) << 3) +
                                 static_cast<uint32_t>(AxisSteer(n.car.axis) + 1) + (n.status == 2 ? 4u : 0u);
            uint32_t slot = (key * 2654435761u) >> 23;
            bool dup = false;
            while (slots[slot] != 0) {
                if (slots[slot] == key) {
                    dup = true;
                    break;
                }
                slot = (slot + 1) & (kSlots - 1);
            }
            if (dup) continue;
            slots[slot] = key;
            xMin = std::min(xMin, n.car.x);
            xMax = std::max(xMax, n.car.x);
        }
        unique[uniqueCount++] = order[i];
    }

    // Keep a few: first the cheapest of each stripe across the ground the paths cover, each split by heading (left,
    // straight, right), so that the beam keeps a way round on either side; then the cheapest of the rest.
    std::array<Node, kBeam> kept;
    std::array<bool, kBeam * kMoveCount> taken{};
    int keptCount = 0;
    constexpr int kHeadings = 3;
    const int stripes = std::max(1, shape.beam * 3 / 4 / kHeadings);
    std::array<bool, kBeam * kHeadings> stripeUsed{};
    for (int i = 0; i < uniqueCount && xMax >= xMin && keptCount < shape.beam; ++i) {
        const Node& n = out[unique[i]];
        if (n.status == 1) continue;
        const int across = std::min(
            stripes - 1, static_cast<int>((n.car.x - xMin) / (xMax - xMin + 1e-3f) * static_cast<float>(stripes)));
        const int turn = n.car.heading < -0.05f ? 0 : (n.car.heading > 0.05f ? 2 : 1);
        const int stripe = across * kHeadings + turn;
        if (stripeUsed[stripe]) continue;
        stripeUsed[stripe] = true;
        taken[i] = true;
        kept[keptCount++] = n;
    }
    for (int i = 0; i < uniqueCount && keptCount < shape.beam; ++i)
        if (!taken[i]) kept[keptCount++] = out[unique[i]];
    std::copy(kept.begin(), kept.begin() + keptCount, out.begin());
    return keptCount;
}

void DrivePlanner::Beam(const TrackView& view, const CarModel& model, const CarState& start) {
    Node root;
    root.car = start;
    const Node* parents = &root;
    int parentCount = 1;
    int stepIndex = 0;
    levelsRun = 0;
    for (int level = 0; level < shape.levels && stepIndex + shape.levelSteps[level] <= kMaxSteps; ++level) {
        auto& out = levels[level];
        int count = 0;
        const int steps = shape.levelSteps[level];
        for (int p = 0; p < parentCount; ++p) {
            const Node& parent = parents[p];
            if (parent.status != 0) {
                // A finished path (crashed or on the wall) goes on as it is.
                out[count] = parent;
                out[count].parent = p;
                out[count].move = Coast;
                ++count;
                continue;
            }
            std::array<int, kMoveCount> record;
            for (int m = 0; m < shape.moves; ++m) {
                // Manoeuvres often steer alike for a while (a lean starts as a hold, a straight at rest coasts): the
                // path is the same as an earlier sibling's as long as the controls are, so it takes over the longest
                // such prefix and steps only the rest. Controls alone decide a path, so the result is unchanged.
                const Move move = static_cast<Move>(m);
                // record[m]: the sibling slot that holds this child's steps (a child that repeats one shares its slot).
                int shared = 0, from = -1;
                for (int q = 0; q < m; ++q) {
                    if (record[q] != q) continue;
                    const Sibling& t = siblings[q];
                    int k = 0;
                    while (k < t.ran && ControlAt(move, model, t.before[k].car) == t.control[k]) ++k;
                    if (k > shared || from < 0) {
                        shared = k;
                        from = q;
                    }
                }
                Sibling& mine = siblings[m];
                Node child;
                record[m] = m;
                if (from >= 0 && shared == siblings[from].ran) {
                    child = siblings[from].result;
                    record[m] = from;
                    pathSteps += shared;
                } else {
                    if (shared > 0) {
                        const Sibling& t = siblings[from];
                        std::copy(t.before.begin(), t.before.begin() + shared, mine.before.begin());
                        std::copy(t.control.begin(), t.control.begin() + shared, mine.control.begin());
                        child = t.before[shared];
                        pathSteps += shared;
                    } else {
                        child = parent;
                    }
                    mine.ran = shared;
                    // The last manoeuvre has no later sibling to share its steps with.
                    Advance(view, model, child, move, steps, stepIndex, m + 1 < shape.moves ? &mine : nullptr, shared);
                    if (child.status == 0) child.cost += RoomCost(view, child);
                    mine.result = child;
                }
                child.parent = p;
                child.move = static_cast<uint8_t>(m);
                out[count++] = child;
            }
        }
        stepIndex += steps;
        levelCount[level] = Select(out, count);
        parents = out.data();
        parentCount = levelCount[level];
        ++levelsRun;
    }

    // The best end, with its end-of-path cost; when every path crashes, the one that lasts longest.
    int bestIndex = 0;
    float bestCost = 1e30f;
    const auto& last = levels[levelsRun - 1];
    for (int i = 0; i < levelCount[levelsRun - 1]; ++i) {
        Node n = last[i];
        Finish(view, model, n);
        const bool crashed = n.status == 1;
        const Node& b = last[bestIndex];
        if (i == 0 || (!crashed && (b.status == 1 || n.cost < bestCost)) ||
            (crashed && b.status == 1 && n.steps > b.steps)) {
            bestIndex = i;
            bestCost = n.cost;
        }
    }
    // Moves per step, from the last level back to the first.
    best = Plan{};
    int index = bestIndex;
    int end = stepIndex;
    for (int level = levelsRun - 1; level >= 0; --level) {
        const Node& n = levels[level][index];
        const int steps = shape.levelSteps[level];
        for (int k = end - steps; k < end; ++k) best.moves[k] = n.move;
        end -= steps;
        index = n.parent;
    }
    const Node& n = last[bestIndex];
    best.steps = stepIndex;
    best.cost = bestCost;
    best.survived = n.status == 1 ? n.steps : stepIndex;
}

const DrivePlanner::Plan& DrivePlanner::Search(const TrackView& view, const CarModel& model, const CarState& start,
                                               const Plan* previous, int shift) {
    PrepareOutlines(view, model);
    BuildViability(view, model, start);
    shape.beam = std::clamp(shape.beam, 1, kBeam);
    shape.moves = std::clamp(shape.moves, 1, static_cast<int>(kMoveCount));
    shape.levels = std::clamp(shape.levels, 1, kLevels);
    pathSteps = 0;
    Beam(view, model, start);
    // The plan in force, moved on by the steps since it was made, keeps going unless this one is clearly better.
    if (previous && shift < previous->steps) {
        std::array<uint8_t, kMaxSteps> moves;
        for (int k = 0; k < kMaxSteps; ++k) moves[k] = previous->moves[std::min(shift + k, previous->steps - 1)];
        candidate = Replay(view, model, start, moves.data(), best.steps);
        // A plan that stays clear longer wins outright; between two that last as long, the cheaper one by a margin.
        const bool longer = candidate.survived > best.survived;
        if (longer || (candidate.survived == best.survived && candidate.cost <= best.cost + kKeepMargin))
            best = candidate;
    }
    return best;
}

}  // namespace vx
