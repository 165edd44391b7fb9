#include "engine/placeholder/placeholder_images.h"

#include <algorithm>
#include <filesystem>
#include <cmath>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/placeholder/label_font.h"
#include "engine/placeholder/paint.h"
#include "engine/placeholder/placeholder_fonts.h"
#include "engine/placeholder/placeholder_label.h"

namespace vel {
namespace {

constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kBlack{0, 0, 0, 255};

// A soft pastel from the name, so neighbouring pictures differ.
Color4B baseColor(std::string_view name, const PictureEntry& picture) {
  if (picture.color) return *picture.color;
  uint32_t h = nameHash(name);
  float hue = static_cast<float>(h % 360);
  float saturation = 0.32f + static_cast<float>((h >> 10) & 15) / 100.f;
  float value = 0.86f + static_cast<float>((h >> 16) & 7) / 100.f;
  return colorFromHsv(hue, saturation, value);
}

// Filled: the body colour with a rim of `edge`; outlined: only a line of `thick` pixels inside
// the edge. Both give the same outer edge, so a filled picture and its outline line up.
void drawShape(Image& img, PictureShape shape, bool filled, int thick, Color4B body, Color4B edge) {
  const ShapeField f = shapeField(shape, img.width, img.height);
  for (size_t i = 0; i < f.coverage.size(); ++i) {
    const float line = std::clamp(static_cast<float>(thick) + 0.5f - f.depth[i], 0.f, 1.f);
    const float alpha = f.coverage[i] * (filled ? 1.f : line);
    if (alpha <= 0) continue;
    const Color4B c = filled ? paint::mix(body, edge, line) : edge;
    uint8_t* px = img.pixels.data() + i * 4;
    px[0] = c.r;
    px[1] = c.g;
    px[2] = c.b;
    px[3] = static_cast<uint8_t>(std::lround(alpha * static_cast<float>(c.a)));
  }
}

void drawLabel(Image& img, LabelFont& font, const std::string& text, int boxW, int boxH, Color4B color) {
  Image mask = font.render(text, boxW, boxH);
  if (mask.empty()) return;
  paint::stampMask(img, mask, (img.width - mask.width) / 2, (img.height - mask.height) / 2, color);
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
  manifest_ = std::move(manifest);
  manifestPending_ = false;
  cache_.clear();
}

bool PlaceholderImages::loadManifest(std::string_view fileName) {
  manifestPending_ = false;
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

PictureEntry PlaceholderImages::entryFor(std::string_view name) {
  ensureManifest();
  return manifest_.lookup(name);
}

Image PlaceholderImages::generate(std::string_view name) {
  const PictureEntry s = entryFor(name);
  if (s.look == PictureLook::Transparent) return Image::blank(s.width, s.height);

  const Color4B base = baseColor(name, s);
  const std::string label = s.label ? *s.label : placeholderLabel(name);
  const int shortSide = std::min(s.width, s.height);
  const int border = std::max(2, shortSide / 40);
  const Color4B edge = paint::mix(base, kBlack, 0.28f);
  const Color4B ink = paint::mix(base, kBlack, 0.7f);

  Image img = s.look == PictureLook::Gradient ? paint::verticalGradient(s.width, s.height, paint::mix(base, kWhite, 0.55f),
                                                                          paint::mix(base, kBlack, 0.04f))
                                               : Image::blank(s.width, s.height);
  switch (s.look) {
    case PictureLook::Transparent:
      break;
    case PictureLook::Gradient:
      drawLabel(img, *font_, label, s.width * 3 / 4, shortSide / 12, paint::mix(base, kBlack, 0.45f));
      break;
    case PictureLook::Panel: {
      const float radius = shortSide * 0.18f;
      paint::roundedRect(img, 0, 0, s.width, s.height, radius, edge, edge);
      paint::roundedRect(img, border, border, s.width - border, s.height - border, radius - border,
                         paint::mix(base, kWhite, 0.15f), paint::mix(base, kBlack, 0.06f));
      drawLabel(img, *font_, label, s.width * 4 / 5, std::min(s.height / 2, s.width / 2), ink);
      break;
    }
    case PictureLook::Circle: {
      if (s.shape) {
        drawShape(img, *s.shape, true, border, paint::mix(base, kWhite, 0.15f), edge);
        drawLabel(img, *font_, label, shortSide * 2 / 3, shortSide * 2 / 5, ink);
        break;
      }
      const float r = shortSide * 0.5f;
      paint::disc(img, s.width * 0.5f, s.height * 0.5f, r, edge, edge);
      paint::disc(img, s.width * 0.5f, s.height * 0.5f, r - border, paint::mix(base, kWhite, 0.15f),
                  paint::mix(base, kBlack, 0.06f));
      drawLabel(img, *font_, label, shortSide * 2 / 3, shortSide * 2 / 5, ink);
      break;
    }
    case PictureLook::Region: {
      // Each part a rimmed, fully rounded shape; the label goes on the largest part.
      const PictureRegion* largest = nullptr;
      for (const PictureRegion& r : s.regions) {
        const int rim = std::max(2, std::min(r.w, r.h) / 20);
        const float radius = std::min(r.w, r.h) * 0.5f;
        paint::roundedRect(img, r.x, r.y, r.x + r.w, r.y + r.h, radius, edge, edge);
        paint::roundedRect(img, r.x + rim, r.y + rim, r.x + r.w - rim, r.y + r.h - rim, radius - rim,
                           paint::mix(base, kWhite, 0.15f), paint::mix(base, kBlack, 0.06f));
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
        drawShape(img, *s.shape, false, std::max(2, shortSide / 60), base, edge);
        drawLabel(img, *font_, label, shortSide * 2 / 3, shortSide * 2 / 5, edge);
        break;
      }
      const int thick = std::max(3, shortSide / 16);
      const float radius = shortSide * 0.18f;
      Image ring = Image::blank(s.width, s.height);
      paint::roundedRect(img, 0, 0, s.width, s.height, radius, edge, edge);
      // Punch the inside out again: the frame stays, the middle is see-through.
      paint::roundedRect(ring, thick, thick, s.width - thick, s.height - thick, radius - thick, kWhite, kWhite);
      for (size_t i = 3; i < img.pixels.size(); i += 4)
        img.pixels[i] = static_cast<uint8_t>(img.pixels[i] * (255 - ring.pixels[i]) / 255);
      drawLabel(img, *font_, label, s.width * 4 / 5, std::min(s.height / 3, s.width / 3), edge);
      break;
    }
  }
  return img;
}

std::shared_ptr<const Image> PlaceholderImages::image(std::string_view name) {
  std::string key(name);
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;
  auto img = std::make_shared<const Image>(generate(name));
  cache_.emplace(std::move(key), img);
  return img;
}

std::shared_ptr<const Image> PlaceholderImages::substitute(std::string_view name) {
  auto img = image(name);
  std::string n(name);
  log::warnOnce("picture:" + n,
                log::format("picture %s not found; using a %d x %d placeholder", n.c_str(), img->width, img->height));
  return img;
}

}  // namespace vel
