/*
 * Reads atlas text line by line into pages and regions, and turns their pixel rectangles into
 * texture coordinates. A line without a colon names a page or a region; a "key: value" line
 * belongs to the open region, or to the latest page when none is open. A blank line closes the
 * region and makes the next name a page. Texture coordinates are computed once the whole text is
 * read, and again for one page when setPageSize() supplies its size.
 */
#include "engine/skeleton/atlas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/base/log.h"

namespace vel {
namespace {

// Dropping '\r' too lets files with Windows line ends parse like the others.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// The result has at least one element, even for empty text, so callers may read parts[0]
// unchecked. "1,,2" gives three parts with an empty one in the middle, which toFloat() refuses.
std::vector<std::string_view> splitValues(std::string_view s) {
  std::vector<std::string_view> out;
  while (true) {
    size_t comma = s.find(',');
    out.push_back(trim(s.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    s.remove_prefix(comma + 1);
  }
  return out;
}

// Finite numbers only: "inf" and "nan" make no sense in an atlas.
bool toFloat(std::string_view s, float& out) {
  if (s.empty()) return false;
  // strtof needs a terminating zero, which a string_view does not promise.
  std::string tmp(s);
  char* end = nullptr;
  float v = std::strtof(tmp.c_str(), &end);
  // The whole text has to be consumed, so "12px" is refused and not read as 12.
  if (end != tmp.c_str() + tmp.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Converting a float beyond int's range is undefined; no real atlas comes near these bounds.
int clampedInt(float f) { return static_cast<int>(std::clamp(f, -1e9f, 1e9f)); }

// Reads `count` numbers; false when any is missing or not a number.
bool numbers(std::string_view value, int count, float* out) {
  auto parts = splitValues(value);
  // Surplus values are ignored; only too few are an error.
  if (static_cast<int>(parts.size()) < count) return false;
  for (int i = 0; i < count; ++i)
    if (!toFloat(parts[static_cast<size_t>(i)], out[i])) return false;
  return true;
}

// Names not recognised here fall back to Linear.
AtlasFilter filterOf(std::string_view s) {
  if (s == "Nearest") return AtlasFilter::Nearest;
  if (s.starts_with("MipMap")) return AtlasFilter::MipMap;
  return AtlasFilter::Linear;
}

// Writes `ok` only on failure, so the caller must have set it to true before.
int degreesOf(std::string_view s, bool& ok) {
  if (s == "true") return 90;
  if (s == "false") return 0;
  float d = 0;
  if (!toFloat(s, d)) {
    ok = false;
    return 0;
  }
  // C++ keeps the sign in %, so the sum brings negative angles into range: -90 becomes 270. The
  // next step rounds down to a quarter turn, so 100 becomes 90.
  int deg = ((clampedInt(d) % 360) + 360) % 360;
  return deg - deg % 90;
}

}  // namespace

Vec2 AtlasRegion::uvOfPacked(float px, float py, const AtlasPage& pg) const {
  float fx = static_cast<float>(x), fy = static_cast<float>(y);
  float w = static_cast<float>(width), h = static_cast<float>(height);
  // Turned counter-clockwise by `degrees` on the page.
  float qx = fx + px, qy = fy + py;
  // With 90 degrees a region 10 wide has its top-right corner (10, 0) land at the top-left of its
  // page rectangle: qx = x + 0, qy = y + (10 - 10).
  switch (degrees) {
    case 90: qx = fx + py; qy = fy + (w - px); break;
    case 180: qx = fx + (w - px); qy = fy + (h - py); break;
    case 270: qx = fx + (h - py); qy = fy + px; break;
    default: break;
  }
  // While the page size is unknown the divisor is 1, so the result is in pixels until
  // setPageSize() is called.
  float pw = pg.width > 0 ? static_cast<float>(pg.width) : 1.f;
  float ph = pg.height > 0 ? static_cast<float>(pg.height) : 1.f;
  return {qx / pw, qy / ph};
}

Vec2 AtlasRegion::uvOfOriginal(float s, float t, const AtlasPage& pg) const {
  // offsetY counts from the bottom of the original picture.
  float top = static_cast<float>(originalHeight) - offsetY - static_cast<float>(height);
  // With an original height of 100, a packed height of 60 and offsetY 10, top is 30, so t = 0.5
  // lies 20 pixels down the packed rectangle. Points in the stripped border fall outside the
  // rectangle and are not clamped.
  return uvOfPacked(s * static_cast<float>(originalWidth) - offsetX, t * static_cast<float>(originalHeight) - top,
                    pg);
}

void Atlas::computeUvs(AtlasRegion& r) const {
  const AtlasPage& page = pages_[static_cast<size_t>(r.page)];
  bool turned = r.degrees == 90 || r.degrees == 270;
  float pw = page.width > 0 ? static_cast<float>(page.width) : 1.f;
  float ph = page.height > 0 ? static_cast<float>(page.height) : 1.f;
  // A 30 x 50 region turned by 90 covers 50 x 30 on the page. The corners describe that page
  // rectangle and do not carry the turn; uvOfPacked() does.
  float fw = static_cast<float>(turned ? r.height : r.width), fh = static_cast<float>(turned ? r.width : r.height);
  r.u = static_cast<float>(r.x) / pw;
  r.v = static_cast<float>(r.y) / ph;
  r.u2 = (static_cast<float>(r.x) + fw) / pw;
  r.v2 = (static_cast<float>(r.y) + fh) / ph;
}

void Atlas::setPageSize(int page, int width, int height) {
  if (page < 0 || page >= static_cast<int>(pages_.size())) return;
  pages_[static_cast<size_t>(page)].width = width;
  pages_[static_cast<size_t>(page)].height = height;
  for (auto& r : regions_)
    if (r.page == page) computeUvs(r);
}

int Atlas::findRegion(std::string_view name, int index) const {
  for (size_t i = 0; i < regions_.size(); ++i)
    if (regions_[i].name == name && (index < 0 || regions_[i].index == index)) return static_cast<int>(i);
  return -1;
}

std::optional<Atlas> Atlas::parse(std::string_view text, std::string_view name) {
  Atlas atlas;
  // Without this a UTF-8 byte order mark would become part of the first page's name.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  bool ok = true;
  bool expectPage = true;  // a name after a blank line (or at the start) opens a page
  bool origGiven = false;
  size_t lineNo = 0;
  // Points into atlas.regions_, which may reallocate on push_back, so finishRegion() clears it
  // before a region is added.
  AtlasRegion* region = nullptr;
  // A region that gave no original size was not stripped, so it takes its packed size. This has to
  // wait until the region's keys are all read, as their order is free.
  auto finishRegion = [&] {
    if (region && !origGiven) {
      region->originalWidth = region->width;
      region->originalHeight = region->height;
    }
    region = nullptr;
    origGiven = false;
  };

  // A failed value ends the loop at once, which leaves lineNo on the offending line for the
  // warning.
  while (!text.empty() && ok) {
    size_t nl = text.find('\n');
    std::string_view raw = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    ++lineNo;
    if (raw.find('\0') != std::string_view::npos) {
      ok = false;
      break;
    }
    std::string_view line = trim(raw);
    if (line.empty()) {
      finishRegion();
      expectPage = true;
      continue;
    }
    size_t colon = line.find(':');
    if (colon == std::string_view::npos) {
      finishRegion();
      if (expectPage) {
        atlas.pages_.emplace_back();
        atlas.pages_.back().name = std::string(line);
        expectPage = false;
      } else if (atlas.pages_.empty()) {
        ok = false;
      } else {
        // The region belongs to the page opened last.
        atlas.regions_.push_back(AtlasRegion{std::string(line), static_cast<int>(atlas.pages_.size()) - 1});
        region = &atlas.regions_.back();
      }
      continue;
    }
    if (atlas.pages_.empty()) {
      // Leading "key: value" lines before any page are a newer header; nothing we need.
      continue;
    }
    std::string_view key = trim(line.substr(0, colon));
    std::string_view value = trim(line.substr(colon + 1));
    float n[4] = {};
    if (!region) {
      AtlasPage& page = atlas.pages_.back();
      if (key == "size") {
        // On failure n may be partly filled, but the values stored from it are discarded with the
        // atlas.
        ok = numbers(value, 2, n);
        page.width = clampedInt(n[0]);
        page.height = clampedInt(n[1]);
      } else if (key == "format") {
        page.format = std::string(value);
      } else if (key == "filter") {
        auto parts = splitValues(value);
        page.minFilter = filterOf(parts[0]);
        page.magFilter = filterOf(parts.size() > 1 ? parts[1] : parts[0]);
      } else if (key == "repeat") {
        // "x", "y" and "xy" turn on the matching axes; "none" contains neither letter.
        page.repeatX = value.find('x') != std::string_view::npos;
        page.repeatY = value.find('y') != std::string_view::npos;
      } else if (key == "pma") {
        page.pma = value == "true";
      }
      continue;
    }
    if (key == "xy") {
      ok = numbers(value, 2, n);
      region->x = clampedInt(n[0]);
      region->y = clampedInt(n[1]);
    } else if (key == "size") {
      ok = numbers(value, 2, n);
      region->width = clampedInt(n[0]);
      region->height = clampedInt(n[1]);
    } else if (key == "bounds") {
      // The newer form: xy and size in one line.
      ok = numbers(value, 4, n);
      region->x = clampedInt(n[0]);
      region->y = clampedInt(n[1]);
      region->width = clampedInt(n[2]);
      region->height = clampedInt(n[3]);
    } else if (key == "orig") {
      ok = numbers(value, 2, n);
      region->originalWidth = clampedInt(n[0]);
      region->originalHeight = clampedInt(n[1]);
      origGiven = true;
    } else if (key == "offset") {
      ok = numbers(value, 2, n);
      region->offsetX = n[0];
      region->offsetY = n[1];
    } else if (key == "offsets") {
      ok = numbers(value, 4, n);
      region->offsetX = n[0];
      region->offsetY = n[1];
      // Unlike "offset", this key carries the original size as well, so it has to set origGiven or
      // finishRegion() would overwrite it.
      region->originalWidth = clampedInt(n[2]);
      region->originalHeight = clampedInt(n[3]);
      origGiven = true;
    } else if (key == "rotate") {
      region->degrees = degreesOf(value, ok);
    } else if (key == "index") {
      ok = numbers(value, 1, n);
      region->index = clampedInt(n[0]);
    }
    // split, pad and custom values are not used.
  }
  // The last region may have no line after it to close it.
  finishRegion();
  if (ok && atlas.pages_.empty()) ok = false;
  if (!ok) {
    log::warn(log::format("atlas %.*s is malformed near line %zu", static_cast<int>(name.size()), name.data(), lineNo));
    return std::nullopt;
  }
  // Done last because position, size and rotation may come in any order.
  for (auto& r : atlas.regions_) {
    if (r.width < 0 || r.height < 0) {
      log::warn(log::format("atlas %.*s has a region with a negative size", static_cast<int>(name.size()), name.data()));
      return std::nullopt;
    }
    atlas.computeUvs(r);
  }
  return atlas;
}

}  // namespace vel
