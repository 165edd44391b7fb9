#include "engine/placeholder/placeholder_images.h"

#include <algorithm>
#include <filesystem>
#include <cmath>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/placeholder_notices.h"
#include "engine/base/picture_budget.h"
#include "engine/placeholder/label_font.h"
#include "engine/placeholder/level_screens.h"
#include "engine/placeholder/paint.h"
#include "engine/placeholder/picture_colors.h"
#include "engine/placeholder/picture_kinds.h"
#include "engine/placeholder/placeholder_fonts.h"
#include "engine/placeholder/placeholder_label.h"

namespace vel {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

void drawLabel(Image& img, LabelFont& font, const std::string& text, int boxW, int boxH, Color4B color) {
  Image mask = font.render(text, boxW, boxH);
  if (mask.empty()) return;
  paint::stampMask(img, mask, (img.width - mask.width) / 2, (img.height - mask.height) / 2, color);
}

void drawLabelIn(Image& img, LabelFont& font, const std::string& text, Rect box, Color4B color) {
  if (box.size.width <= 0 || box.size.height <= 0) return;
  Image mask = font.render(text, static_cast<int>(box.size.width), static_cast<int>(box.size.height));
  if (mask.empty()) return;
  paint::stampMask(img, mask, static_cast<int>(box.midX()) - mask.width / 2, static_cast<int>(box.midY()) - mask.height / 2,
                   color);
}

// The last run of digits in a file name ("LevelScreen_icons_12.png" -> 12), 0 without one.
int lastNumberIn(std::string_view name) {
  size_t end = name.find_last_of("0123456789");
  if (end == std::string_view::npos) return 0;
  size_t begin = end;
  while (begin > 0 && name[begin - 1] >= '0' && name[begin - 1] <= '9') --begin;
  if (end - begin > 6) return 0;
  return std::stoi(std::string(name.substr(begin, end - begin + 1)));
}

// A screen-sized background grows to cover every portrait window, centred on the screen. So does
// a screen-sized layer whose parts reach the screen's edge (a tree in front, a floor): those parts
// run on to the larger picture's edge, so nothing behind them shows in a tall or wide window.
void coverScreen(PictureEntry& e) {
  if (e.width < kScreenWidth || e.height < kScreenHeight) return;
  if (e.look == PictureLook::Gradient) {
    e.width = std::max(e.width, kCoverWidth);
    e.height = std::max(e.height, kCoverHeight);
    return;
  }
  if (e.look != PictureLook::Region || e.width != kScreenWidth || e.height != kScreenHeight) return;
  const auto atEdge = [](const PictureRegion& r) {
    return r.x <= 0 || r.y <= 0 || r.x + r.w >= kScreenWidth || r.y + r.h >= kScreenHeight;
  };
  if (std::none_of(e.regions.begin(), e.regions.end(), atEdge)) return;
  const int dx = (kCoverWidth - kScreenWidth) / 2, dy = (kCoverHeight - kScreenHeight) / 2;
  for (PictureRegion& r : e.regions) {
    const int x0 = r.x <= 0 ? -dx : r.x, y0 = r.y <= 0 ? -dy : r.y;
    const int x1 = r.x + r.w >= kScreenWidth ? kScreenWidth + dx : r.x + r.w;
    const int y1 = r.y + r.h >= kScreenHeight ? kScreenHeight + dy : r.y + r.h;
    r = {x0 + dx, y0 + dy, x1 - x0, y1 - y0};
  }
  e.width = kCoverWidth;
  e.height = kCoverHeight;
}

// Where a look with an `area` draws; the picture, and so the touch area, keeps its size.
Rect areaOf(const PictureEntry& s) {
  if (!s.area) return {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
  return {static_cast<float>(s.area->x), static_cast<float>(s.area->y), static_cast<float>(s.area->w),
          static_cast<float>(s.area->h)};
}

}  // namespace

PlaceholderImages& PlaceholderImages::instance() {
  static PlaceholderImages images{LoadOnFirstUse{}};
  return images;
}

PlaceholderImages::PlaceholderImages(PlaceholderManifest manifest)
    : manifest_(std::move(manifest)), font_(std::make_unique<LabelFont>(PlaceholderFonts::boldFallbackFontPath())) {}

PlaceholderImages::PlaceholderImages(LoadOnFirstUse) : PlaceholderImages() { manifestPending_ = true; }

PlaceholderImages::~PlaceholderImages() = default;

void PlaceholderImages::setManifest(PlaceholderManifest manifest) {
  std::unique_lock lock(manifestMutex_);
  manifest_ = std::move(manifest);
  manifestPending_ = false;
  cache_.clear();
}

std::optional<Image> PlaceholderImages::generateOffThread(std::string_view name) {
  std::shared_lock lock(manifestMutex_);
  if (manifestPending_) return std::nullopt;
  return generate(name);
}

bool PlaceholderImages::loadManifest(std::string_view fileName) {
  {
    std::unique_lock lock(manifestMutex_);
    manifestPending_ = false;
  }
  std::string name(fileName);
  std::optional<std::string> text = Files::instance().readFile(name);
  if (!text) {
    log::warnOnce("placeholder-manifest:" + name,
                  log::format("placeholder manifest %s not found; stand-in pictures are 100 x 100", name.c_str()));
    return false;
  }
  PlaceholderManifest::Parse parsed = PlaceholderManifest::parse(*text);
  if (!parsed.manifest) {
    log::warnOnce("placeholder-manifest:" + name,
                  log::format("placeholder manifest %s is unreadable: %s", name.c_str(), parsed.error.c_str()));
    return false;
  }
  for (const std::string& problem : parsed.problems)
    log::warn(log::format("placeholder manifest %s: %s", name.c_str(), problem.c_str()));
  PlaceholderManifest manifest = std::move(*parsed.manifest);
  mergeManifestFolder(manifest);
  setManifest(std::move(manifest));
  return true;
}

void PlaceholderImages::mergeManifestFolder(PlaceholderManifest& manifest) {
  // Each game keeps its pictures in its own file under placeholders/, merged in name order.
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(Files::instance().resourceRoot()) / "placeholders";
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    std::optional<std::string> text = Files::readWholeFile(file.string());
    if (!text) continue;
    PlaceholderManifest::Parse parsed = PlaceholderManifest::parse(*text);
    const std::string shown = file.filename().string();
    if (!parsed.manifest) {
      log::warn(log::format("placeholder manifest %s is unreadable: %s", shown.c_str(), parsed.error.c_str()));
      continue;
    }
    for (const std::string& problem : parsed.problems)
      log::warn(log::format("placeholder manifest %s: %s", shown.c_str(), problem.c_str()));
    manifest.merge(*parsed.manifest);
  }
}

void PlaceholderImages::ensureManifest() {
  if (manifestPending_) loadManifest();
}

std::optional<PictureEntry> PlaceholderImages::listedEntry(std::string_view name) {
  ensureManifest();
  return manifest_.find(name);
}

PictureEntry PlaceholderImages::entryFor(std::string_view name) {
  ensureManifest();
  PictureEntry e = manifest_.lookup(name);
  coverScreen(e);
  return e;
}

Image PlaceholderImages::generate(std::string_view name) { return generate(name, entryFor(name)); }

Image PlaceholderImages::generate(std::string_view name, const PictureEntry& s) {
  if (s.look == PictureLook::Transparent) return Image::blank(s.width, s.height);

  const PictureColor named = pictureColor(name, s);
  if (s.look == PictureLook::Gradient) {
    const Ramp ramp = backgroundRamp(named);
    Image img = paint::verticalGradient(s.width, s.height, ramp.top, ramp.bottom);
    const std::string label = s.label ? *s.label : placeholderLabel(name);
    const int shortSide = std::min(s.width, s.height);
    drawLabel(img, *font_, label, s.width * 3 / 4, shortSide / 12, paint::mix(named.color, kBlack, 0.45f));
    return img;
  }

  // Never the colour of the scene's background: a swatch or a named colour is its meaning, though.
  Color4B base = named.color;
  if (!named.exact && s.look != PictureLook::Swatch && !s.backdrop.empty() && s.backdrop != name) {
    const Ramp ramp = backgroundRamp(pictureColor(s.backdrop, manifest_.lookup(s.backdrop)));
    const Color4B backdrop[] = {ramp.top, paint::mix(ramp.top, ramp.bottom, 0.5f), ramp.bottom};
    // With room to spare: bodies are shaded a little either side of the base.
    base = standOut(base, backdrop, kMinContrast + 6);
  }
  const std::string label = s.label ? *s.label : placeholderLabel(name);
  const int shortSide = std::min(s.width, s.height);
  const kinds::Frame frame = kinds::frameFor(shortSide);
  const Rim rim = rimFor(base);
  const Color4B light = named.exact ? base : paint::mix(base, kWhite, 0.15f);
  const Color4B deep = named.exact ? base : paint::mix(base, kBlack, 0.06f);
  const Color4B ink = inkFor(base);

  Image img = Image::blank(s.width, s.height);
  switch (s.look) {
    case PictureLook::Transparent:
    case PictureLook::Gradient:
      break;
    case PictureLook::Panel:
      kinds::framedRect(img, 0, 0, s.width, s.height, shortSide * 0.18f, light, deep, rim, frame);
      drawLabel(img, *font_, label, s.width * 4 / 5, std::min(s.height / 2, s.width / 2), ink);
      break;
    case PictureLook::Circle: {
      const Rect box = areaOf(s);
      const float side = std::min(box.size.width, box.size.height);
      if (s.shape) kinds::framedShape(img, *s.shape, box, light, rim, frame);
      else kinds::framedDisc(img, box.midX(), box.midY(), side * 0.5f, light, deep, rim, frame);
      drawLabelIn(img, *font_, label, {box.midX() - side / 3, box.midY() - side / 5, side * 2 / 3, side * 2 / 5}, ink);
      break;
    }
    case PictureLook::Region: {
      // Each part a rimmed, fully rounded shape; the label goes on the largest part.
      const PictureRegion* largest = nullptr;
      for (const PictureRegion& r : s.regions) {
        const float radius = std::min(r.w, r.h) * 0.5f;
        kinds::framedRect(img, r.x, r.y, r.x + r.w, r.y + r.h, radius, light, deep, rim, kinds::frameFor(std::min(r.w, r.h) * 2));
        if (!largest || r.w * r.h > largest->w * largest->h) largest = &r;
      }
      if (largest) {
        Image mask = font_->render(label, largest->w * 3 / 5, std::min(largest->h * 3 / 5, largest->w / 2));
        if (!mask.empty())
          paint::stampMask(img, mask, largest->x + (largest->w - mask.width) / 2,
                           largest->y + (largest->h - mask.height) / 2, ink);
      }
      break;
    }
    case PictureLook::Outline: {
      if (s.shape) {
        // A drawn line, thinner than the frame, as line art over a filled twin.
        const int thin = std::max(2, shortSide / 60);
        kinds::framedShape(img, *s.shape, {0, 0, static_cast<float>(s.width), static_cast<float>(s.height)}, base,
                           {rim.light, named.exact ? base : paint::mix(base, kBlack, 0.28f)}, {std::max(1, thin / 2), thin},
                           true);
        drawLabel(img, *font_, label, shortSide * 2 / 3, shortSide * 2 / 5, rim.dark);
        break;
      }
      // A frame: the rim's halo on both sides of a line in the picture's colour, the middle see-through.
      const int thick = std::max(3, shortSide / 16);
      const float radius = shortSide * 0.18f;
      const Color4B edge = named.exact ? base : paint::mix(base, kBlack, 0.28f);
      const int h = frame.halo;
      paint::roundedRect(img, 0, 0, s.width, s.height, radius, rim.light, rim.light);
      paint::roundedRect(img, h, h, s.width - h, s.height - h, radius - h, edge, edge);
      const int in = thick - h;
      paint::roundedRect(img, in, in, s.width - in, s.height - in, radius - in, rim.light, rim.light);
      // Punch the inside out again: the frame stays, the middle is see-through.
      Image hole = Image::blank(s.width, s.height);
      paint::roundedRect(hole, thick, thick, s.width - thick, s.height - thick, radius - thick, kWhite, kWhite);
      for (size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = static_cast<uint8_t>(img.pixels[i] * (255 - hole.pixels[i]) / 255);
      drawLabel(img, *font_, label, s.width * 4 / 5, std::min(s.height / 3, s.width / 3), edge);
      break;
    }
    case PictureLook::Board:
      kinds::drawBoard(img, s, base, rim, frame);
      if (s.label && !s.label->empty()) drawLabel(img, *font_, label, s.width * 3 / 5, shortSide / 5, ink);
      break;
    case PictureLook::Character:
      kinds::drawCharacter(img, base, rim, frame, s.eyes);
      break;
    case PictureLook::Hand:
      kinds::drawHand(img, base, rim, frame);
      break;
    case PictureLook::Pointer:
      kinds::drawPointer(img, base, rim, frame);
      break;
    case PictureLook::Press:
      kinds::drawPress(img, base, rim, frame);
      break;
    case PictureLook::Eyelids:
      kinds::drawEyelids(img);
      break;
    case PictureLook::Crayon:
      kinds::drawCrayon(img, base, rim, frame);
      break;
    case PictureLook::Page:
      kinds::drawPage(img, s.shape, base, rim, frame);
      break;
    case PictureLook::Level: {
      const int level = lastNumberIn(name);
      const std::optional<Image> screen = level > 0 ? loadLevelScreen(Files::instance().resourceRoot(), level) : std::nullopt;
      const Rect badge = kinds::drawLevelIcon(img, screen ? &*screen : nullptr, base, rim, frame);
      const std::string number = level > 0 ? std::to_string(level) : label;
      drawLabelIn(img, *font_, number, badge, screen ? inkFor(Color4B{255, 255, 255, 255}) : ink);
      break;
    }
    case PictureLook::Card: {
      const bool labelled = !label.empty() && s.label.has_value();
      const Rect where = kinds::drawCard(img, base, rim, frame, labelled);
      if (labelled) drawLabelIn(img, *font_, label, where, inkFor(kWhite));
      break;
    }
    case PictureLook::Button:
      drawLabelIn(img, *font_, label, kinds::drawButton(img, base, rim, frame), ink);
      break;
    case PictureLook::Swatch:
      kinds::drawSwatch(img, areaOf(s), base, rim, frame);
      break;
  }
  return img;
}

Image PlaceholderImages::fitted(std::string_view name, size_t keptBytes) {
  // Made at the budget's size straight away: a manifest asking 8192 x 8192 for every name
  // never has all of them drawn at full size.
  PictureEntry entry = entryFor(name);
  const PictureBudget::Fit fit = PictureBudget::instance().fit(name, entry.width, entry.height, keptBytes);
  entry.width = fit.width;
  entry.height = fit.height;
  return generate(name, entry);
}

std::shared_ptr<const Image> PlaceholderImages::image(std::string_view name) {
  std::string key(name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  size_t kept = 0;
  for (const auto& [n, picture] : cache_) kept += PictureBudget::bytesOf(picture->width, picture->height);
  auto img = std::make_shared<const Image>(fitted(name, kept));
  cache_.emplace(std::move(key), img);
  return img;
}

std::shared_ptr<const Image> PlaceholderImages::substitute(std::string_view name) {
  auto img = image(name);
  std::string n(name);
  placeholders::notice(placeholders::Kind::Picture, n, "picture:" + n,
                       log::format("picture %s not found; using a %d x %d placeholder", n.c_str(), img->width, img->height));
  return img;
}

}  // namespace vel
