/*
 * Gives callers one vector of width x height words whichever form the frame is stored in.
 */
#include "sprite/frame_words32.h"

#include <cstring>

#include "sprite/blit_object.h"
#include "sprite/frame_drawer.h"
#include "sprite/packed_frame32.h"

namespace tamblin::sprite {

std::vector<std::uint32_t> FrameWords32(const picture::PicStruct& pic,
                                        const picture::FrameNode* frame) {
  if (frame == nullptr || frame->data == nullptr || pic.bytes_per_pixel != 4 || pic.width <= 0 ||
      pic.height <= 0) {
    return {};
  }
  // Both factors are widened first, so the product is not computed in 32-bit int.
  std::vector<std::uint32_t> words(static_cast<std::size_t>(pic.width) *
                                   static_cast<std::size_t>(pic.height));
  if (StoredForm(pic) == FrameForm::kPacked) {
    UnpackRows32(frame->data, pic.width, pic.height, words.data());
  } else {
    // Plain data must hold the full size: 3 x 2 pixels copy 24 bytes.
    std::memcpy(words.data(), frame->data, words.size() * sizeof(std::uint32_t));
  }
  return words;
}

}  // namespace tamblin::sprite
