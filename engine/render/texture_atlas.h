#pragma once
// Shared atlas pages for small pictures, so sprites, labels and particles that draw from one page
// with one blend state go out in one draw call.
//
// A picture no larger than maxSide on both sides is copied into a page (pageSize square, made when
// needed; pages beside a full one are half that side) with `padding` pixels of its own edge repeated around it, so linear filtering at its
// border reads the picture's edge as a texture of its own would (clamp to edge). The Texture it
// gives back is the picture: size, uvRect() and name are the picture's, glId() is the page's.
// Destroying the texture frees its space; a page nobody draws from any more is deleted, so
// purging a scene's pictures gives the memory back.
//
// Larger pictures, render targets and nearest-filtered textures keep textures of their own.
#include <memory>
#include <string>
#include <vector>

#include "engine/base/image.h"
#include "engine/render/atlas_packer.h"

namespace vel {

class Texture;

// One page: a GL texture and the packing of its area.
class TexturePage {
 public:
  static std::shared_ptr<TexturePage> create(int size);
  ~TexturePage();
  TexturePage(const TexturePage&) = delete;
  TexturePage& operator=(const TexturePage&) = delete;

  unsigned glId() const { return id_; }
  int size() const { return size_; }
  bool alive() const;  // its GL context still exists
  AtlasPacker& packer() { return packer_; }
  const AtlasPacker& packer() const { return packer_; }
  // Premultiplied pixels, padded, written into `slot`.
  void write(const PackedRect& slot, const Image& paddedPremultiplied);
  // A texture gives back its slot (it is leaving the page or going).
  void leave(const Texture& texture);

 private:
  friend class TextureAtlas;
  explicit TexturePage(int size) : size_(size), packer_(size, size) {}
  unsigned id_ = 0;
  int size_;
  unsigned long long generation_ = 0;
  AtlasPacker packer_;
  std::vector<Texture*> residents_;  // not owned: each removes itself when it leaves
  bool retiring_ = false;            // its pictures are moving to another page: it takes no new ones
};

class TextureAtlas {
 public:
  struct Settings {
    int pageSize = 2048;
    int maxSide = 512;
    int padding = 2;
    bool enabled = true;
    long long movePixelsPerFrame = 1 << 20;  // a repack's copies per frame (one picture always goes)
  };

  static TextureAtlas& instance();

  // Whether a w x h picture goes on a page under these settings (else a texture of its own).
  static bool takes(const Settings& s, int w, int h);

  // Applies to pictures added from now on.
  void setSettings(const Settings& s) { settings_ = s; }
  const Settings& settings() const { return settings_; }

  // A texture on a page when the picture is small enough and a page has (or a new page gives)
  // room; otherwise a texture of its own. Null without a GL context or for an empty picture.
  // `name` becomes the texture's name (as setName), there for warnings made during the upload.
  std::shared_ptr<Texture> add(const Image& straight, std::string name = {});
  // The same, using up the picture: one too large for a page is not copied for its upload.
  std::shared_ptr<Texture> add(Image&& straight, std::string name = {});

  // New contents for a texture on a page (Texture::upload): in place when the size is the same,
  // else moved to a fitting slot or, too large now, to a texture of its own.
  void replace(Texture& texture, const Image& straight);
  // Moves a texture off its page into a texture of its own (copying on the GPU), e.g. before it
  // gets a filter of its own.
  void detach(Texture& texture);

  // Gathers pictures onto as few pages as hold them, copying on the GPU: a scene built while the
  // one before still held its space may have gone onto two pages; once that one is gone its
  // pictures fit on one again and batch again. Called after a scene is released.
  void compact();
  // Main thread: copies the next share of a repack started by compact(). Runs by itself through
  // MainThreadQueue while there is work; tests may call it directly. Whether any is left.
  bool moveSome();

  // Live pages and the pixels their pictures take (padding included).
  int pageCount();
  long long usedPixels();
  long long pagePixels();  // the live pages' whole area

 private:
  // A slot of the padded size on some page, making a page when none has room.
  bool place(Texture& texture, const Image& straight);
  bool fits(int w, int h) const;
  void prune();
  // Every picture onto one new page, packed afresh, when they fit; whether the move started. The
  // copies go a share per frame (moveSome through MainThreadQueue).
  bool repack();
  void scheduleMoves();

  struct Move {
    Texture* texture;  // checked against from's residents before use: it may be gone
    std::shared_ptr<TexturePage> from;
    PackedRect to;
  };

  Settings settings_;
  std::vector<std::weak_ptr<TexturePage>> pages_;
  std::shared_ptr<TexturePage> target_;  // the page a repack fills
  std::vector<Move> moves_;              // pictures still to copy onto it
};

}  // namespace vel
