#include "sheet/rect_packer.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace tamblin::sheet {

namespace {

// The top of the packed area, as runs of columns of one height, left to right, covering the
// sheet's width.
struct Segment {
  std::int64_t x;
  std::int64_t y;
  std::int64_t w;
};

// The first value from `value` on that leaves `phase` modulo `period`.
std::int64_t RoundUpToPhase(std::int64_t value, std::int64_t phase, std::int64_t period) {
  return value + ((phase - value) % period + period) % period;
}

std::int64_t NextPowerOfTwo(std::int64_t value) {
  std::int64_t power = 1;
  while (power < value) power *= 2;
  return power;
}

// Packs `order` (indices into sizes, largest first) into a sheet `width` wide and at most
// `height_limit` high. Fills `places` and the extent used; false when something does not fit.
bool PackAtWidth(std::span<const PackSize> sizes, const std::vector<std::size_t>& order,
                 std::int64_t padding, std::int64_t period, std::int64_t width,
                 std::int64_t height_limit, std::vector<sprite::Rect>* places, std::int64_t* used_w,
                 std::int64_t* used_h) {
  // Each rectangle takes its padding on its right and below; the sheet's own right and bottom
  // edges need none, so the bin is that much larger.
  const std::int64_t bin_w = width + padding;
  const std::int64_t bin_h = height_limit + padding;
  std::vector<Segment> skyline{{0, 0, bin_w}};
  places->assign(sizes.size(), sprite::Rect{});
  *used_w = 0;
  *used_h = 0;
  for (const std::size_t index : order) {
    const std::int64_t w = sizes[index].w + padding;
    const std::int64_t h = sizes[index].h + padding;
    bool found = false;
    std::int64_t best_x = 0;
    std::int64_t best_y = 0;
    for (std::size_t i = 0; i < skyline.size(); ++i) {
      const std::int64_t x = RoundUpToPhase(skyline[i].x, sizes[index].x_phase, period);
      // Kept to its phase the rectangle may start in a later segment; it is tried from there.
      if (x >= skyline[i].x + skyline[i].w) continue;
      if (x + w > bin_w) break;
      // The rectangle rests on the highest segment under its width.
      std::int64_t y = 0;
      for (std::size_t j = i; j < skyline.size() && skyline[j].x < x + w; ++j) {
        y = std::max(y, skyline[j].y);
      }
      y = RoundUpToPhase(y, sizes[index].y_phase, period);
      if (y + h > bin_h) continue;
      if (!found || y + h < best_y + h) {
        found = true;
        best_x = x;
        best_y = y;
      }
    }
    if (!found) return false;
    const std::int64_t x = best_x;
    const std::int64_t best_top = best_y + h;
    (*places)[index] = sprite::Rect{static_cast<std::int32_t>(x), static_cast<std::int32_t>(best_y),
                                    sizes[index].w, sizes[index].h};
    *used_w = std::max(*used_w, x + sizes[index].w);
    *used_h = std::max(*used_h, best_y + sizes[index].h);
    // The new segment replaces what lies under it; a segment it covers in part keeps its rest.
    std::vector<Segment> next;
    next.reserve(skyline.size() + 2);
    for (const Segment& segment : skyline) {
      const std::int64_t end = segment.x + segment.w;
      if (end <= x || segment.x >= x + w) {
        next.push_back(segment);
        continue;
      }
      if (segment.x < x) next.push_back({segment.x, segment.y, x - segment.x});
      if (segment.x <= x) next.push_back({x, best_top, w});
      // (x lies in the first segment under the rectangle, so it is added once.)
      if (end > x + w) next.push_back({x + w, segment.y, end - (x + w)});
    }
    // Neighbours of one height become one segment, which keeps the skyline short.
    skyline.clear();
    for (const Segment& segment : next) {
      if (!skyline.empty() && skyline.back().y == segment.y) {
        skyline.back().w += segment.w;
      } else {
        skyline.push_back(segment);
      }
    }
  }
  return true;
}

}  // namespace

bool PackRectangles(std::span<const PackSize> sizes, std::int32_t padding, bool power_of_two,
                    std::int32_t max_side, PackedSheet* sheet, std::int32_t period) {
  *sheet = PackedSheet{};
  if (sizes.empty() || padding < 0 || max_side < 1 || period < 1) return false;
  std::int64_t widest = 0;
  std::int64_t area = 0;
  for (const PackSize& size : sizes) {
    if (size.w < 1 || size.h < 1 || size.w > max_side || size.h > max_side) return false;
    if (size.x_phase < 0 || size.y_phase < 0 || size.x_phase >= period || size.y_phase >= period) {
      return false;
    }
    widest = std::max<std::int64_t>(widest, size.w);
    area += (std::int64_t{size.w} + padding) * (std::int64_t{size.h} + padding);
  }
  // Largest first, by a few measures of "large" (each tried, the best sheet kept): height,
  // width, area and longer side, the order given deciding among equals.
  const auto by = [&](auto key) {
    std::vector<std::size_t> order(sizes.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return key(sizes[a]) > key(sizes[b]); });
    return order;
  };
  const std::vector<std::size_t> orders[] = {
      by([](const PackSize& s) { return std::int64_t{s.h} << 32 | s.w; }),
      by([](const PackSize& s) { return std::int64_t{s.w} << 32 | s.h; }),
      by([](const PackSize& s) { return std::int64_t{s.w} * s.h; }),
      by([](const PackSize& s) {
        return std::int64_t{std::max(s.w, s.h)} << 32 | std::min(s.w, s.h);
      }),
  };

  // Widths from the widest rectangle to a few times the side of a square of the total area.
  std::vector<std::int64_t> widths;
  const std::int64_t square = static_cast<std::int64_t>(std::ceil(std::sqrt(double(area))));
  if (power_of_two) {
    for (std::int64_t w = NextPowerOfTwo(widest); w <= max_side; w *= 2) widths.push_back(w);
  } else {
    const std::int64_t low = std::max(widest, square / 2);
    const std::int64_t high = std::min<std::int64_t>(max_side, std::max(widest, 2 * square));
    constexpr int kSteps = 32;
    for (int step = 0; step <= kSteps; ++step) {
      widths.push_back(low + (high - low) * step / kSteps);
    }
    widths.push_back(std::clamp(square, widest, std::int64_t{max_side}));
    // The widest one kept to its phase may need up to a period more.
    widths.push_back(std::min<std::int64_t>(max_side, widest + period - 1));
  }

  bool found = false;
  std::int64_t best_area = 0;
  std::int64_t best_side = 0;
  std::vector<sprite::Rect> places;
  for (const std::vector<std::size_t>& order : orders) {
    for (const std::int64_t width : widths) {
      std::int64_t used_w = 0;
      std::int64_t used_h = 0;
      if (!PackAtWidth(sizes, order, padding, period, width, max_side, &places, &used_w, &used_h)) {
        continue;
      }
      if (power_of_two) {
        used_w = NextPowerOfTwo(used_w);
        used_h = NextPowerOfTwo(used_h);
        if (used_h > max_side) continue;
      }
      const std::int64_t sheet_area = used_w * used_h;
      const std::int64_t side = std::max(used_w, used_h);
      if (!found || sheet_area < best_area || (sheet_area == best_area && side < best_side)) {
        found = true;
        best_area = sheet_area;
        best_side = side;
        sheet->width = static_cast<std::int32_t>(used_w);
        sheet->height = static_cast<std::int32_t>(used_h);
        sheet->places = places;
      }
    }
  }
  return found;
}

}  // namespace tamblin::sheet
