#include "engine/render/texture_atlas.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "engine/base/log.h"
#include "engine/render/gl_api.h"
#include "engine/render/image_io.h"
#include "engine/render/main_thread_queue.h"
#include "engine/render/texture.h"

namespace vel {
namespace {

void bindNew(unsigned& id) {
  gl::GenTextures(1, &id);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, id);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The premultiplied picture with `pad` pixels of its edge repeated on every side.
Image padded(const Image& straight, int pad) {
  Image pre = straight;
  premultiplyAlpha(pre);
  const int w = pre.width, h = pre.height, pw = w + 2 * pad;
  Image out = Image::blank(pw, h + 2 * pad);
  const size_t rowBytes = static_cast<size_t>(w) * 4;
  for (int y = 0; y < out.height; ++y) {
    const uint8_t* src = pre.at(0, std::clamp(y - pad, 0, h - 1));
    uint8_t* dst = out.at(0, y);
    for (int x = 0; x < pad; ++x) std::memcpy(dst + x * 4, src, 4);
    std::memcpy(dst + pad * 4, src, rowBytes);
    for (int x = pad + w; x < pw; ++x) std::memcpy(dst + x * 4, src + rowBytes - 4, 4);
  }
  return out;
}

// Reads pages through a framebuffer of its own; the one bound before is bound again after.
class PageReader {
 public:
  PageReader() {
    gl::GetIntegerv(GL_FRAMEBUFFER_BINDING, &previous_);
    gl::GenFramebuffers(1, &fbo_);
    gl::BindFramebuffer(GL_FRAMEBUFFER, fbo_);
  }
  ~PageReader() {
    gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous_));
    gl::DeleteFramebuffers(1, &fbo_);
  }
  PageReader(const PageReader&) = delete;
  PageReader& operator=(const PageReader&) = delete;

  // Copies read from `page` from now on; whether it can be read.
  bool attach(unsigned page) {
    if (page == attached_) return readable_;
    attached_ = page;
    gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page, 0);
    readable_ = gl::CheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    return readable_;
  }

 private:
  GLint previous_ = 0;
  GLuint fbo_ = 0;
  unsigned attached_ = 0;
  bool readable_ = false;
};

}  // namespace

// --- pages ---------------------------------------------------------------------------------------

std::shared_ptr<TexturePage> TexturePage::create(int size) {
  if (size <= 0 || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  std::shared_ptr<TexturePage> p(new TexturePage(size));
  p->generation_ = gl::contextGeneration();
  bindNew(p->id_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  return p;
}

TexturePage::~TexturePage() {
  if (id_ && gl::contextAlive(generation_)) gl::DeleteTextures(1, &id_);
}

bool TexturePage::alive() const { return gl::contextAlive(generation_); }

void TexturePage::leave(const Texture& t) {
  packer_.release(t.slot_);
  std::erase(residents_, &t);
}

void TexturePage::write(const PackedRect& slot, const Image& px) {
  if (!alive()) return;
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, id_);
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::TexSubImage2D(GL_TEXTURE_2D, 0, slot.x, slot.y, px.width, px.height, GL_RGBA, GL_UNSIGNED_BYTE,
                    px.pixels.data());
}

// --- atlas ---------------------------------------------------------------------------------------

TextureAtlas& TextureAtlas::instance() {
  static TextureAtlas atlas;
  return atlas;
}

bool TextureAtlas::fits(int w, int h) const { return takes(settings_, w, h); }

bool TextureAtlas::takes(const Settings& s, int w, int h) {
  return s.enabled && w > 0 && h > 0 && w <= s.maxSide && h <= s.maxSide && w + 2 * s.padding <= s.pageSize &&
         h + 2 * s.padding <= s.pageSize;
}

void TextureAtlas::prune() {
  std::erase_if(pages_, [](const std::weak_ptr<TexturePage>& w) {
    auto p = w.lock();
    return !p || !p->alive();
  });
}

bool TextureAtlas::place(Texture& t, const Image& straight) {
  if (!fits(straight.width, straight.height)) return false;
  const int pad = settings_.padding;
  const int pw = straight.width + 2 * pad, ph = straight.height + 2 * pad;
  prune();
  std::shared_ptr<TexturePage> page;
  std::optional<PackedRect> slot;
  for (const auto& weak : pages_) {
    auto p = weak.lock();
    if (p && !p->retiring_ && p->size() <= settings_.pageSize && (slot = p->packer().allocate(pw, ph))) {
      page = std::move(p);
      break;
    }
  }
  if (!page) {
    // Pages beside a full one are most often a scene built while the one before still holds it:
    // the spill is small and compact() gathers it back, so each takes a quarter of the area.
    int side = settings_.pageSize;
    const bool fullPageAlive = std::any_of(pages_.begin(), pages_.end(), [&](const std::weak_ptr<TexturePage>& w) {
      const auto p = w.lock();
      return p && !p->retiring_ && p->size() == settings_.pageSize;
    });
    if (fullPageAlive) {
      side = settings_.pageSize / 2;
      while (side < std::max(pw, ph)) side *= 2;
      side = std::min(side, settings_.pageSize);
    }
    page = TexturePage::create(side);
    if (!page || !(slot = page->packer().allocate(pw, ph))) return false;
    pages_.push_back(page);
  }
  page->write(*slot, padded(straight, pad));
  page->residents_.push_back(&t);
  t.page_ = std::move(page);
  t.slot_ = *slot;
  t.pad_ = pad;
  t.id_ = t.page_->glId();
  t.generation_ = gl::contextGeneration();
  t.width_ = straight.width;
  t.height_ = straight.height;
  t.bottomUp_ = false;
  t.learnAlpha(straight);
  return true;
}

std::shared_ptr<Texture> TextureAtlas::add(const Image& straight, std::string name) {
  if (straight.empty() || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  std::shared_ptr<Texture> t(new Texture());
  if (place(*t, straight)) {
    t->setName(std::move(name));
    return t;
  }
  return Texture::create(straight, Texture::Filter::Linear, std::move(name));
}

std::shared_ptr<Texture> TextureAtlas::add(Image&& straight, std::string name) {
  if (straight.empty() || !gl::contextAlive(gl::contextGeneration())) return nullptr;
  if (fits(straight.width, straight.height)) return add(static_cast<const Image&>(straight), std::move(name));
  return Texture::create(std::move(straight), Texture::Filter::Linear, std::move(name));
}

void TextureAtlas::replace(Texture& t, const Image& straight) {
  if (!t.page_ || straight.empty()) return;
  if (straight.width == t.width_ && straight.height == t.height_ && t.page_->alive()) {
    t.page_->write(t.slot_, padded(straight, t.pad_));
    t.learnAlpha(straight);
    return;
  }
  t.page_->leave(t);
  t.page_.reset();
  t.id_ = 0;
  if (place(t, straight)) return;
  t.generation_ = gl::contextGeneration();
  bindNew(t.id_);
  t.uploadOwn(straight);
}

void TextureAtlas::detach(Texture& t) {
  if (!t.page_ || !t.page_->alive()) return;
  unsigned id = 0;
  bool complete = false;
  {
    PageReader reader;
    complete = reader.attach(t.page_->glId());
    if (complete) {
      bindNew(id);
      // Framebuffer rows are texture rows, so the copy keeps the picture's top row first.
      gl::CopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.slot_.x + t.pad_, t.slot_.y + t.pad_, t.width_, t.height_, 0);
    }
  }
  if (!complete) {
    log::warnOnce("atlas.detach", "texture atlas: cannot read a page back; the picture stays on its page");
    return;
  }
  t.page_->leave(t);
  t.page_.reset();
  t.stored_ = {0, 0, t.width_, t.height_};
  t.id_ = id;
  t.generation_ = gl::contextGeneration();
}

void TextureAtlas::compact() {
  if (!moves_.empty()) return;
  prune();
  std::vector<std::shared_ptr<TexturePage>> pages;
  for (const auto& weak : pages_) {
    if (auto p = weak.lock(); p && p->alive()) pages.push_back(std::move(p));
  }
  if (pages.size() < 2) return;
  // Into the largest pages, the fullest first: a spill page goes back into the page it spilled from.
  std::stable_sort(pages.begin(), pages.end(), [](const auto& a, const auto& b) {
    if (a->size() != b->size()) return a->size() > b->size();
    return a->packer().usedArea() > b->packer().usedArea();
  });
  {
    PageReader reader;
    // The smallest, emptiest page first goes into the others.
    for (size_t from = pages.size() - 1; from > 0; --from) {
      TexturePage& src = *pages[from];
      long long room = 0;
      for (size_t to = 0; to < from; ++to) {
        const TexturePage& p = *pages[to];
        room += static_cast<long long>(p.size()) * p.size() - p.packer().usedArea();
      }
      if (room < src.packer().usedArea()) continue;
      if (!reader.attach(src.glId())) continue;
      const std::vector<Texture*> residents = src.residents_;  // moving edits the list
      for (Texture* t : residents) {
        for (size_t to = 0; to < from; ++to) {
          TexturePage& dst = *pages[to];
          std::optional<PackedRect> slot = dst.packer().allocate(t->slot_.width, t->slot_.height);
          if (!slot) continue;
          gl::ActiveTexture(GL_TEXTURE0);
          gl::BindTexture(GL_TEXTURE_2D, dst.glId());
          gl::CopyTexSubImage2D(GL_TEXTURE_2D, 0, slot->x, slot->y, t->slot_.x, t->slot_.y, t->slot_.width,
                                t->slot_.height);
          src.leave(*t);
          dst.residents_.push_back(t);
          t->page_ = pages[to];
          t->slot_ = *slot;
          t->id_ = dst.glId();
          break;
        }
      }
    }
  }
  pages.clear();  // emptied pages go now
  if (pageCount() > 1) repack();
}

bool TextureAtlas::repack() {
  // Pictures placed while an old scene held space leave holes no single move fills; packed afresh,
  // largest first, they often fit one page again. The copies go a share per frame.
  const int side = settings_.pageSize;
  std::vector<std::shared_ptr<TexturePage>> pages;
  std::vector<Move> moves;
  long long used = 0;
  for (const auto& weak : pages_) {
    auto p = weak.lock();
    if (!p || !p->alive()) continue;
    if (p->size() > side) return false;
    used += p->packer().usedArea();
    for (Texture* t : p->residents_) moves.push_back({t, p, {}});
    pages.push_back(std::move(p));
  }
  if (pages.size() < 2 || used > static_cast<long long>(side) * side) return false;
  std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) {
    const PackedRect &ra = a.texture->slot_, &rb = b.texture->slot_;
    const int sa = std::max(ra.width, ra.height), sb = std::max(rb.width, rb.height);
    return sa != sb ? sa > sb : ra.area() > rb.area();
  });
  AtlasPacker plan(side, side);
  for (Move& m : moves) {
    std::optional<PackedRect> slot = plan.allocate(m.texture->slot_.width, m.texture->slot_.height);
    if (!slot) return false;
    m.to = *slot;
  }
  auto target = TexturePage::create(side);
  if (!target) return false;
  target->packer_ = plan;
  for (const auto& p : pages) p->retiring_ = true;
  // One page read at a time: its pictures go together.
  std::stable_sort(moves.begin(), moves.end(), [](const Move& a, const Move& b) { return a.from < b.from; });
  pages_.push_back(target);
  target_ = std::move(target);
  moves_ = std::move(moves);
  scheduleMoves();
  return true;
}

void TextureAtlas::scheduleMoves() {
  MainThreadQueue::instance().post([this] {
    moveSome();
    if (!moves_.empty()) scheduleMoves();
  });
}

bool TextureAtlas::moveSome() {
  if (moves_.empty()) return false;
  if (!target_ || !target_->alive()) {
    moves_.clear();
    target_.reset();
    return false;
  }
  PageReader reader;
  long long spent = 0;
  size_t done = 0;
  for (; done < moves_.size() && (spent == 0 || spent < settings_.movePixelsPerFrame); ++done) {
    Move& m = moves_[done];
    TexturePage& from = *m.from;
    // Gone (or moved off by a new upload) since the plan: its place on the new page is free again.
    if (std::find(from.residents_.begin(), from.residents_.end(), m.texture) == from.residents_.end()) {
      target_->packer_.release(m.to);
      continue;
    }
    if (!reader.attach(from.glId())) {
      // Stays where it is; the page is kept for it.
      target_->packer_.release(m.to);
      continue;
    }
    Texture& t = *m.texture;
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, target_->glId());
    gl::CopyTexSubImage2D(GL_TEXTURE_2D, 0, m.to.x, m.to.y, t.slot_.x, t.slot_.y, t.slot_.width, t.slot_.height);
    spent += t.slot_.area();
    from.leave(t);
    target_->residents_.push_back(&t);
    t.page_ = target_;
    t.slot_ = m.to;
    t.id_ = target_->glId();
  }
  moves_.erase(moves_.begin(), moves_.begin() + static_cast<std::ptrdiff_t>(done));
  if (moves_.empty()) {
    target_.reset();
    prune();
    // A page left holding a picture it could not give up takes new ones again.
    for (const auto& weak : pages_) {
      if (const auto p = weak.lock()) p->retiring_ = false;
    }
  }
  return !moves_.empty();
}

int TextureAtlas::pageCount() {
  prune();
  return static_cast<int>(pages_.size());
}

long long TextureAtlas::usedPixels() {
  prune();
  long long n = 0;
  for (const auto& weak : pages_) {
    if (auto p = weak.lock()) n += p->packer().usedArea();
  }
  return n;
}

long long TextureAtlas::pagePixels() {
  prune();
  long long n = 0;
  for (const auto& weak : pages_) {
    if (auto p = weak.lock()) n += static_cast<long long>(p->size()) * p->size();
  }
  return n;
}

}  // namespace vel
