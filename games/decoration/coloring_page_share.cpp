// The share button's picture and the one permission check that follows it.
#include <cmath>
#include <vector>

#include "app/host_calls.h"
#include "engine/core/director.h"
#include "engine/nodes/render_texture.h"
#include "engine/nodes/sprite.h"
#include "engine/render/texture_cache.h"
#include "furniture/settings_panel.h"
#include "games/common/picture_saver.h"
#include "games/decoration/coloring_page.h"

namespace {
constexpr const char* kPermissionKey = "isPermissionAccepted";
}  // namespace

void ColoringPage::capturePhotoToSave() {
  vel::TextureCache& cache = vel::TextureCache::instance();
  cache.removeAllTextures();
  cache.removeUnusedTextures();

  const vel::Size window = vel::Director::instance().windowSize();
  auto picture = vel::RenderTexture::create(static_cast<int>(std::lround(window.width)),
                                            static_cast<int>(std::lround(window.height)), true);
  if (picture) {
    std::vector<vel::Node*> hidden{&panel(), backPanel_, frontPanel_, share_, eraser_, reset_, pointer_, changeImage_};
    for (int j = 1; j <= kSwatchCount; ++j) hidden.push_back(swatches_[j]);
    std::vector<bool> wasVisible;
    for (vel::Node* n : hidden) {
      wasVisible.push_back(n->isVisible());
      n->setVisible(false);
    }
    picture->begin(vel::Color4F{1, 1, 1, 1});
    picture->visitNode(*this);
    picture->end();
    // The share sheet reads the file; nothing here waits for it.
    picture->saveToFile(PictureSaver::kFileName, [](bool, const std::string&) {});
    for (size_t i = 0; i < hidden.size(); ++i) hidden[i]->setVisible(wasVisible[i]);
  }
  schedule([this](float) { isPermissionAccepted(); }, kPermissionPoll, kPermissionKey);
}

void ColoringPage::isPermissionAccepted() {
  const bool given = ::isPermissionAccepted();
  unschedule(kPermissionKey);
  if (given) openShareSheet();
  else TouchOn();
}
