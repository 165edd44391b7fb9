#include "games/common/picture_saver.h"

#include <cmath>
#include <utility>

#include "app/host_calls.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/core/director.h"
#include "engine/nodes/render_texture.h"
#include "engine/render/texture_cache.h"

PictureSaver::PictureSaver(PictureSaverOptions options)
    : options_(options), state_(std::make_shared<State>(State{options.handOff, options.whenDone, {}})) {}

PictureSaver::~PictureSaver() = default;

void PictureSaver::setHiddenNodes(std::vector<vel::Node*> nodes) { hidden_ = std::move(nodes); }

const std::string& PictureSaver::savedPath() const { return state_->savedPath; }

void PictureSaver::requestSave(vel::Node& layer) {
  requestPermission();
  layer.scheduleOnce([this, &layer](float) { capture(layer); }, kCaptureDelay, kCaptureKey);
}

bool PictureSaver::capture(vel::Node& layer) {
  vel::TextureCache& cache = vel::TextureCache::instance();
  cache.removeAllTextures();
  cache.removeUnusedTextures();

  // World units are window pixels here (the design resolution is the window's), so the picture
  // is exactly what the window shows.
  const vel::Size size = vel::Director::instance().designSize();
  auto picture = vel::RenderTexture::create(static_cast<int>(std::lround(size.width)),
                                            static_cast<int>(std::lround(size.height)), options_.depthStencil);
  if (!picture) return false;

  std::vector<std::pair<vel::Node*, bool>> shown;
  shown.reserve(hidden_.size());
  for (vel::Node* node : hidden_) {
    if (!node) continue;
    shown.emplace_back(node, node->isVisible());
    node->setVisible(false);
  }
  picture->begin(vel::Color4F{1, 1, 1, 1});
  picture->visitNode(layer);
  picture->end();

  std::weak_ptr<State> weak = state_;
  vel::Node* owner = &layer;
  picture->saveToFile(kFileName, [weak, owner](bool ok, const std::string&) {
    std::shared_ptr<State> state = weak.lock();
    if (!state) return;  // the scene went while the file was being written
    if (!ok) {  // a missing or partial picture is never handed over
      vel::log::warn("picture could not be written; nothing to hand over");
      if (state->whenDone) state->whenDone(false);
      return;
    }
    state->savedPath = vel::Files::instance().writablePath() + kFileName;
    if (state->whenDone) state->whenDone(true);
    else PictureHandOff(state->handOff).poll(*owner, state->savedPath);
  });

  for (auto [node, visible] : shown) node->setVisible(visible);
  return true;
}
