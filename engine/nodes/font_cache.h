#pragma once
// Open TrueType faces shared by every label, one per (file, point size, outline width). Faces are
// opened from memory: FreeType reads a face in many small pieces, each a system call on a file.
#include <map>
#include <memory>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace vel {

class FontCache {
 public:
  static FontCache& instance();
  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // `path` is a full path. Null (warned once per file) when it does not open.
  TTF_Font* font(const std::string& path, int points, int outline = 0);
  void clear();
  // Closes the faces nobody asked for since the call before the last (called when a scene has
  // gone, so the running scene's and the one before's stay; a label asks at layout, and a face
  // closed early only opens again): a face per size and outline, each with its glyph cache, would
  // otherwise add up over a run.
  void releaseUnused();
  size_t size() const { return fonts_.size(); }

 private:
  struct Closer {
    void operator()(TTF_Font* f) const;
  };
  bool start();

  std::map<std::string, std::shared_ptr<const std::string>> files_;  // bytes the faces read from
  struct Face {
    std::unique_ptr<TTF_Font, Closer> font;
    unsigned long long used = 0;  // the period it was last asked for in
  };
  std::map<std::tuple<std::string, int, int>, Face> fonts_;
  unsigned long long period_ = 0;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace vel
