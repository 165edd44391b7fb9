#pragma once
// One TrueType face for stand-in picture labels, opened on first use and re-sized per label.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "engine/base/image.h"

typedef struct _TTF_Font TTF_Font;

namespace vel {

class LabelFont {
 public:
  explicit LabelFont(std::string path);
  ~LabelFont();
  LabelFont(const LabelFont&) = delete;
  LabelFont& operator=(const LabelFont&) = delete;

  // The text as a coverage mask (alpha) that fits maxWidth x maxHeight pixels, as large as it
  // can be; empty when the font cannot be opened or the text is empty. Any thread: pictures are
  // also made ahead on workers.
  Image render(std::string_view text, int maxWidth, int maxHeight);

 private:
  bool open();
  bool setSize(int points);

  struct Closer {
    void operator()(TTF_Font* font) const;
  };
  std::mutex mutex_;  // one face, resized per label
  std::string path_;
  std::string data_;  // the font file; must outlive font_
  std::unique_ptr<TTF_Font, Closer> font_;
  bool triedOpen_ = false;
  bool ttfStarted_ = false;
  int size_ = 0;
};

}  // namespace vel
