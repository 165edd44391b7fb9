#include "platform/desktop/automation/art_report.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>

#include "engine/base/files.h"
#include "engine/base/image_header.h"
#include "engine/core/node.h"
#include "engine/nodes/draw_node.h"
#include "engine/nodes/label.h"
#include "engine/nodes/sprite.h"
#include "engine/placeholder/placeholder_images.h"
#include "engine/render/image_io.h"
#include "engine/render/render_target.h"
#include "engine/render/renderer.h"
#include "platform/desktop/automation/html_text.h"
#include "platform/desktop/automation/tour.h"
#include "platform/desktop/runner/runner.h"

namespace vel::automation {
namespace {

namespace fs = std::filesystem;
using resources::Kind;

const char* kindName(Kind kind) {
  switch (kind) {
    case Kind::Picture: return "picture";
    case Kind::Sound: return "sound";
    case Kind::Particle: return "particle file";
    case Kind::Skeleton: return "skeleton file";
    case Kind::Font: return "font";
  }
  return "file";
}

std::string sizeText(Size s) {
  return std::to_string(static_cast<int>(std::lround(s.width))) + " x " +
         std::to_string(static_cast<int>(std::lround(s.height)));
}

std::string neededText(const ArtItem& item) {
  if (item.kind != Kind::Picture) return "";
  return item.needed ? "needs " + sizeText(*item.needed) : "not in the manifest";
}

std::string statusText(const ArtItem& item) {
  if (!item.problem.empty()) return item.problem + "; the placeholder shows";
  if (!item.real) return "placeholder";
  if (!item.realSize) return "real file";
  if (item.sizeDiffers()) return "real " + sizeText(*item.realSize) + ": size differs";
  return "real " + sizeText(*item.realSize);
}

// --- the contact sheet ---------------------------------------------------------------------------

constexpr int kColumns = 6;
constexpr float kCellWidth = 200, kCellHeight = 250, kMargin = 16, kHeader = 64, kTextRow = 26;
constexpr float kThumbWidth = 184, kThumbHeight = 150;

const Color3B kInk{40, 40, 48};
const Color3B kWarningInk{190, 20, 20};
const Color3B kRealInk{20, 120, 40};

std::string shortened(const std::string& text, size_t most) {
  return text.size() <= most ? text : text.substr(0, most - 3) + "...";
}

// Draws into a node tree laid out top-down; `top` is measured from the sheet's top edge.
class Sheet {
 public:
  explicit Sheet(float height) : height_(height), root_(Node::create()) {}

  void rect(float x, float top, float w, float h, Color4F colour) {
    auto d = DrawNode::create();
    d->drawSolidRect({x, height_ - top - h}, {x + w, height_ - top}, colour);
    root_->addChild(std::move(d));
  }
  void text(const std::string& s, float x, float top, float size, Color3B colour, bool centred) {
    // No font file: the default face, which is not squeezed into the game's window as a stand-in
    // for a game font would be.
    auto label = Label::create(s, "", size);
    label->setColor(colour);
    label->setAnchorPoint({centred ? 0.5f : 0.f, 0.5f});
    label->setPosition(x, height_ - top);
    root_->addChild(std::move(label));
  }
  void picture(const std::string& name, float centreX, float centreTop) {
    auto sprite = Sprite::create(name);
    if (!sprite) return;
    const Size s = sprite->contentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const float scale = std::min({kThumbWidth / s.width, kThumbHeight / s.height, 2.f});
    sprite->setScale(scale);
    sprite->setAnchorPoint({0.5f, 0.5f});
    sprite->setPosition(centreX, height_ - centreTop);
    root_->addChild(std::move(sprite));
  }
  Node& root() { return *root_; }

 private:
  float height_;
  std::unique_ptr<Node> root_;
};

bool writeSheetPng(Renderer& renderer, const std::string& title, const std::vector<ArtItem>& items,
                   const std::string& path) {
  std::vector<const ArtItem*> pictures, others;
  for (const ArtItem& item : items) (item.kind == Kind::Picture ? pictures : others).push_back(&item);
  const int rows = (static_cast<int>(pictures.size()) + kColumns - 1) / kColumns;
  const float width = 2 * kMargin + kColumns * kCellWidth;
  const float othersTop = kHeader + rows * kCellHeight + (others.empty() ? 0 : kMargin);
  const float height = othersTop + static_cast<float>(others.size()) * kTextRow + kMargin;

  Sheet sheet(height);
  sheet.rect(0, 0, width, height, {0.96f, 0.96f, 0.97f, 1});
  sheet.text(title, kMargin, kHeader / 2, 22, kInk, false);
  for (size_t i = 0; i < pictures.size(); ++i) {
    const ArtItem& item = *pictures[i];
    const float x = kMargin + static_cast<float>(i % kColumns) * kCellWidth;
    const float top = kHeader + static_cast<float>(i / kColumns) * kCellHeight;
    const Color4F frame = item.sizeDiffers() || !item.problem.empty() ? Color4F{0.85f, 0.2f, 0.2f, 1}
                          : item.real                                 ? Color4F{0.3f, 0.65f, 0.35f, 1}
                                                                      : Color4F{0.7f, 0.7f, 0.74f, 1};
    sheet.rect(x + 4, top + 4, kCellWidth - 8, kCellHeight - 8, frame);
    sheet.rect(x + 7, top + 7, kCellWidth - 14, kCellHeight - 14, {1, 1, 1, 1});
    sheet.rect(x + 8, top + 8, kThumbWidth, kThumbHeight, {0.82f, 0.82f, 0.85f, 1});
    sheet.picture(item.name, x + kCellWidth / 2, top + 8 + kThumbHeight / 2);
    sheet.text(shortened(item.name, 26), x + kCellWidth / 2, top + 174, 13, kInk, true);
    sheet.text(neededText(item), x + kCellWidth / 2, top + 196, 13, kInk, true);
    const Color3B status = item.sizeDiffers() || !item.problem.empty() ? kWarningInk : item.real ? kRealInk : kInk;
    sheet.text(shortened(statusText(item), 30), x + kCellWidth / 2, top + 218, 13, status, true);
  }
  for (size_t i = 0; i < others.size(); ++i) {
    const ArtItem& item = *others[i];
    const float top = othersTop + (static_cast<float>(i) + 0.5f) * kTextRow;
    sheet.text(std::string(kindName(item.kind)) + ": " + item.name + " - " + statusText(item), kMargin, top, 15,
               item.real ? kRealInk : !item.problem.empty() ? kWarningInk : kInk, false);
  }

  auto target = RenderTarget::create(static_cast<int>(width), static_cast<int>(std::ceil(height)), false);
  if (!target) return false;
  target->begin(renderer, Color4F{1, 1, 1, 1});
  sheet.root().visit(renderer, Affine::identity(), VisitState{});
  Image image = target->readPixels();
  target->end(renderer);
  return savePngFile(image, path);
}

// --- the pages ------------------------------------------------------------------------------------

struct Counts {
  int pictures = 0, real = 0, placeholders = 0, warnings = 0, others = 0;
  void add(const ArtItem& item) {
    if (item.kind == Kind::Picture) ++pictures;
    else ++others;
    if (item.real && item.problem.empty()) ++real;
    else ++placeholders;
    if (item.sizeDiffers() || !item.problem.empty()) ++warnings;
  }
};

std::string countsText(const Counts& c) {
  std::string text = std::to_string(c.pictures) + " pictures, " + std::to_string(c.others) +
                     " other files; " + std::to_string(c.real) + " real, " + std::to_string(c.placeholders) +
                     " placeholders";
  if (c.warnings > 0) text += ", " + std::to_string(c.warnings) + (c.warnings == 1 ? " warning" : " warnings");
  return text;
}

const char* kStyle =
    "<style>body{font-family:sans-serif;margin:16px;color:#222}table{border-collapse:collapse;margin:8px 0 24px}"
    "td,th{border:1px solid #ccc;padding:3px 8px;text-align:left;font-size:14px}.warn{color:#b00;font-weight:bold}"
    ".real{color:#17702a}img{max-width:100%;border:1px solid #aaa}</style>";

}  // namespace

ArtItem describeArt(Kind kind, const std::string& name) {
  ArtItem item;
  item.kind = kind;
  item.name = name;
  const Files& files = Files::instance();
  const std::string path = files.fullPathForFilename(name);
  if (kind == Kind::Picture) {
    if (std::optional<PictureEntry> entry = PlaceholderImages::instance().listedEntry(name))
      item.needed = Size{static_cast<float>(entry->width), static_cast<float>(entry->height)};
  }
  if (path.empty()) return item;
  item.real = true;
  std::error_code ec;
  if (fs::file_size(path, ec) == 0 || ec) {
    item.problem = "the file is empty";
    return item;
  }
  if (kind == Kind::Picture) {
    const std::optional<std::string> bytes = Files::readWholeFile(path);
    const std::optional<ClaimedSize> claimed =
        bytes ? claimedImageSize(bytes->data(), bytes->size()) : std::optional<ClaimedSize>();
    if (!claimed) item.problem = "not a picture file this game reads";
    else item.realSize = Size{static_cast<float>(claimed->width), static_cast<float>(claimed->height)};
  }
  return item;
}

ArtReport::ArtReport() {
  resources::setObserver([this](Kind kind, std::string_view name) { note(kind, name); });
}

ArtReport::~ArtReport() { resources::setObserver({}); }

void ArtReport::note(Kind kind, std::string_view name) {
  if (name.empty()) return;
  std::lock_guard lock(mutex_);
  if (seen_.emplace(kind, std::string(name)).second) current_.requests.emplace_back(kind, std::string(name));
}

int ArtReport::run(runner::Runner& runner, const std::string& dir) {
  const bool walked = walkTour(
      runner, TourSettings{},
      [this](int level) {
        std::lock_guard lock(mutex_);
        // Requests made while a screen starts belong to it; the first screen's came at launch.
        if (!current_.title.empty()) {
          current_ = Screen{};
          seen_.clear();
        }
        current_.level = level;
      },
      [this](const std::string& title, int level) {
        std::lock_guard lock(mutex_);
        current_.title = title;
        current_.level = level;
        current_.scene = currentSceneName();
        screens_.push_back(current_);
        return true;
      });
  resources::setObserver({});
  if (!walked) return 1;

  // Games in level order, each with its screens in the order the walk reached them.
  std::map<int, std::vector<const Screen*>> games;
  for (const Screen& screen : screens_) games[screen.level].push_back(&screen);

  std::error_code ec;
  fs::create_directories(dir, ec);
  std::ofstream top(fs::path(dir) / "index.html");
  top << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>Velmira art report</title>" << kStyle
      << "</head>\n<body>\n<h1>Velmira art report</h1>\n<p>Every file each screen loads, per game. Green: a real "
         "file replaced the placeholder; red: a real picture whose size differs from the size its layout and touch "
         "areas are made for.</p>\n<table><tr><th>game</th><th>screens</th><th>files</th></tr>\n";
  Counts all;
  for (const auto& [level, screens] : games) {
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, "%02d-", level);
    const std::string gameName = level == 0 ? std::string("Menus") : screens.front()->scene;
    const std::string folder = prefix + fileSafe(gameName);
    fs::create_directories(fs::path(dir) / folder, ec);
    std::ofstream page(fs::path(dir) / folder / "index.html");
    page << "<!doctype html>\n<html><head><meta charset=\"utf-8\"><title>" << htmlEscape(gameName) << "</title>"
         << kStyle << "</head>\n<body>\n<p><a href=\"../index.html\">All games</a></p>\n<h1>"
         << (level == 0 ? std::string("Menus and pop-ups") : "Level " + std::to_string(level) + ": " + htmlEscape(gameName))
         << "</h1>\n";
    Counts game;
    for (size_t i = 0; i < screens.size(); ++i) {
      const Screen& screen = *screens[i];
      std::vector<ArtItem> items;
      for (const auto& [kind, name] : screen.requests) items.push_back(describeArt(kind, name));
      char number[24];
      std::snprintf(number, sizeof number, "%02zu-", i + 1);
      const std::string png = number + fileSafe(screen.scene) + ".png";
      const std::string heading = screen.title + " (" + screen.scene + ")";
      if (!writeSheetPng(runner.renderer(), gameName + ": " + heading, items, (fs::path(dir) / folder / png).string())) {
        std::fprintf(stderr, "velmira: cannot write %s in %s/%s\n", png.c_str(), dir.c_str(), folder.c_str());
        return 1;
      }
      Counts counts;
      for (const ArtItem& item : items) counts.add(item);
      page << "<h2>" << htmlEscape(heading) << "</h2>\n<p>" << countsText(counts) << "</p>\n<a href=\"" << htmlEscape(png)
           << "\"><img src=\"" << htmlEscape(png) << "\" alt=\"" << htmlEscape(heading) << "\"></a>\n"
           << "<table><tr><th>file</th><th>kind</th><th>layout and touch areas need</th><th>in the resources</th></tr>\n";
      for (const ArtItem& item : items) {
        const bool warn = item.sizeDiffers() || !item.problem.empty();
        page << "<tr><td>" << htmlEscape(item.name) << "</td><td>" << kindName(item.kind) << "</td><td>"
             << htmlEscape(neededText(item)) << "</td><td class=\"" << (warn ? "warn" : item.real ? "real" : "")
             << "\">" << htmlEscape(statusText(item)) << (warn && item.sizeDiffers() ? " (warning)" : "") << "</td></tr>\n";
        game.add(item);
        all.add(item);
      }
      page << "</table>\n";
    }
    page << "</body></html>\n";
    if (!page.flush()) {
      std::fprintf(stderr, "velmira: cannot write %s/%s/index.html\n", dir.c_str(), folder.c_str());
      return 1;
    }
    top << "<tr><td><a href=\"" << htmlEscape(folder) << "/index.html\">" << htmlEscape(gameName) << "</a></td><td>"
        << screens.size() << "</td><td" << (game.warnings > 0 ? " class=\"warn\"" : "") << ">" << countsText(game)
        << "</td></tr>\n";
  }
  top << "</table>\n</body></html>\n";
  if (!top.flush()) {
    std::fprintf(stderr, "velmira: cannot write %s/index.html\n", dir.c_str());
    return 1;
  }
  std::printf("art report: %zu games, %s; open %s\n", games.size(), countsText(all).c_str(),
              (fs::path(dir) / "index.html").string().c_str());
  return 0;
}

}  // namespace vel::automation
