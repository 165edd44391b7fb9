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
  size_t size() const { return fonts_.size(); }

 private:
  struct Closer {
    void operator()(TTF_Font* f) const;
  };
  bool start();

  std::map<std::string, std::shared_ptr<const std::string>> files_;  // bytes the faces read from
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<TTF_Font, Closer>> fonts_;
  bool started_ = false;
  bool failed_ = false;
};

}  // namespace vel
