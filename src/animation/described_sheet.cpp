/*
 * Turns a sheet description into cut frames. One SheetDescription carries the data through:
 * ReadSheetDescription fills it, DescribedImagePath takes from it the picture that the caller must
 * load, and CutDescribedFrames applies it to that loaded picture. The cut comes before durations
 * and tags, because durations are written into the frame nodes it makes.
 */
#include "animation/described_sheet.h"

#include <cstring>
#include <filesystem>
#include <vector>

#include "common/message_box.h"
#include "picture/pic_struct.h"
#include "picture/picture_loader.h"
#include "sheet/placed_frame_cutter.h"

namespace tamblin::animation {

namespace {

// Always returns false, so a failing caller can report and give up in one statement.
bool Refuse(const char* path, const std::string& problem) {
  common::ErrorBox(std::string(path) + ": " + problem);
  return false;
}

bool AttachDescribedTags(picture::PicStruct* pic, const std::vector<sheet::DescribedTag>& tags) {
  std::vector<picture::DecodedTag> table;
  table.reserve(tags.size());
  for (const sheet::DescribedTag& tag : tags) {
    table.push_back({tag.name, tag.from, tag.to, tag.direction, tag.repeat});
  }
  return picture::AttachTags(pic, table);
}

}  // namespace

bool ReadSheetDescription(const char* path, sheet::SheetDescription* description) {
  std::string problem;
  if (!sheet::ReadSheetDescriptionFile(path, description, &problem)) return Refuse(path, problem);
  for (const std::string& note : description->notes)
    common::NoteBox(std::string(path) + ": " + note);
  return true;
}

std::string DescribedImagePath(const char* description_path,
                               const sheet::SheetDescription& description) {
  // For example, a description "art/walk" that names "walk.png" gives "art/walk.png".
  const std::filesystem::path image(description.image);
  if (image.is_absolute()) return image.string();
  return (std::filesystem::path(description_path).parent_path() / image).string();
}

bool CutDescribedFrames(picture::PicStruct* pic, const char* description_path,
                        const sheet::SheetDescription& description, std::int32_t pack,
                        std::int32_t orientation, std::int32_t default_duration) {
  std::string problem;
  // The picture's real size is known only once it is loaded, so the rectangles are checked here,
  // before any cutting.
  if (!sheet::RectanglesFitSheet(description, pic->width, pic->height, &problem)) {
    return Refuse(description_path, problem);
  }
  std::vector<sheet::FramePlacement> places;
  places.reserve(description.frames.size());
  bool any_duration = false;
  for (const sheet::DescribedFrame& frame : description.frames) {
    places.push_back(frame.place);
    // A negative duration means the description gave none; 0 counts as given.
    any_duration = any_duration || frame.duration >= 0;
  }
  if (!sheet::CutPlacedFrames(pic, places, description.frame_w, description.frame_h, pack,
                              orientation)) {
    common::ErrorBox(description_path);
    return false;
  }
  std::size_t i = 0;
  // The nodes must be in the order of description.frames and no more numerous, since i indexes it
  // unchecked.
  for (picture::FrameNode* node = pic->first_frame; node != nullptr; node = node->next, ++i) {
    const std::int32_t duration = description.frames[i].duration;
    // With a default of 100, durations 80 and -1 become 80 and 100; if all are negative, the nodes
    // keep theirs.
    if (any_duration) node->duration = duration >= 0 ? duration : default_duration;
  }
  if (!AttachDescribedTags(pic, description.tags)) {
    picture::PicFreeTags(pic);
    return Refuse(description_path, "no memory for its tags");
  }
  return true;
}

}  // namespace tamblin::animation
