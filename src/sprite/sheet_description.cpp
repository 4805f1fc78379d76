/*
 * Turns the JSON description of a sprite sheet into frames, tags and an image name, refusing what
 * does not hold together. The text is parsed whole while a callback notes the order of the frame
 * names; then frames are read first, the image next and tags last, because a tag's range is
 * checked against the number of frames. Helpers report a problem by throwing, and the public parse
 * function turns that into false and a message. Whether the rectangles fit the sheet is a separate
 * check, as it needs the picture's size.
 */
#include "sprite/sheet_description.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <limits>
#include <set>
#include <system_error>
#include <utility>

#include "picture/file_bytes.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"

namespace tamblin::sprite {

namespace {

using Json = nlohmann::json;

// What is wrong, thrown from anywhere in the reading and caught once at its top.
struct Refusal {
  std::string problem;
};

[[noreturn]] void Refuse(std::string problem) { throw Refusal{std::move(problem)}; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The parser keeps objects sorted by key; the frames' order is the order their keys arrive in,
// which this callback records for the "frames" member of the top object. It also stops any
// nesting deeper than the limit before it is built.
class ParseWatch {
 public:
  // The top object starts at depth 0, its keys come at depth 1, the \"frames\" object starts and
  // ends at depth 1 and its keys come at depth 2. Returning true keeps the parsed value.
  bool operator()(int depth, Json::parse_event_t event, Json& parsed) {
    using Event = Json::parse_event_t;
    if ((event == Event::object_start || event == Event::array_start) &&
        depth > kMaxDescriptionDepth) {
      Refuse("it nests deeper than " + std::to_string(kMaxDescriptionDepth) + " levels");
    }
    if (event == Event::key && depth == 1) {
      top_key_ = parsed.get<std::string>();
      value_of_top_key_ = true;
      return true;
    }
    if (event == Event::object_start && depth == 1 && value_of_top_key_ && top_key_ == "frames") {
      // A later "frames" replaces an earlier one, as in the parsed object.
      frame_names_.clear();
      in_frames_ = true;
    } else if (event == Event::object_end && depth == 1) {
      in_frames_ = false;
    } else if (event == Event::key && depth == 2 && in_frames_) {
      frame_names_.push_back(parsed.get<std::string>());
      // Checked as names arrive, so an overlong list stops the parse at the first name too many.
      // Repeated names count too.
      if (frame_names_.size() > kMaxDescribedFrames) TooManyFrames();
    }
    value_of_top_key_ = false;
    return true;
  }

  const std::vector<std::string>& frame_names() const { return frame_names_; }

  [[noreturn]] static void TooManyFrames() {
    Refuse("it lists more than " + std::to_string(kMaxDescribedFrames) + " frames");
  }

 private:
  std::string top_key_;
  bool value_of_top_key_ = false;
  bool in_frames_ = false;
  std::vector<std::string> frame_names_;
};

// Returns a reference into `object`, so the parsed tree must outlive it. `where` names the place
// in the message.
const Json& Member(const Json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end()) Refuse(where + " has no " + Quoted(key));
  return *found;
}

const Json& ObjectMember(const Json& object, const char* key, const std::string& where) {
  const Json& value = Member(object, key, where);
  if (!value.is_object()) Refuse(where + ": " + Quoted(key) + " is not an object");
  return value;
}

// Accepts whole numbers in the range of std::int32_t, so callers can narrow the result without
// loss. A number written as 2.0 is held as floating point and refused.
std::int64_t Whole(const Json& value, const std::string& what) {
  // Unsigned values go first because is_number_integer is true for them as well:
  // 18446744073709551615 read as std::int64_t would become -1 and pass the range checks below.
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Refuse(what + " is too large");
    }
    return static_cast<std::int64_t>(number);
  }
  if (!value.is_number_integer()) Refuse(what + " is not a whole number");
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min()) Refuse(what + " is too small");
  if (number > std::numeric_limits<std::int32_t>::max()) Refuse(what + " is too large");
  return number;
}

// `low` is the smallest value accepted: 0 for positions and indexes, 1 for sizes.
std::int32_t Field(const Json& object, const char* key, const std::string& where,
                   std::int64_t low) {
  const std::string what = where + ": " + key;
  const std::int64_t number = Whole(Member(object, key, where), what);
  if (number < low)
    Refuse(what + " is " + std::to_string(number) + ", below " + std::to_string(low));
  return static_cast<std::int32_t>(number);
}

// A missing or null member counts as false, but a 0 or the text \"true\" is refused rather than
// converted.
bool Flag(const Json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return false;
  if (!found->is_boolean()) Refuse(where + ": " + Quoted(key) + " is not true or false");
  return found->get<bool>();
}

// Reads one frame and checks it against the common size kept in `canvas_w` and `canvas_h`, which
// the first frame sets and later ones must match.
DescribedFrame ReadFrame(const std::string& name, const Json& entry, std::int32_t* canvas_w,
                         std::int32_t* canvas_h) {
  const std::string where = "frame " + Quoted(name);
  if (!entry.is_object()) Refuse(where + " is not an object");
  const Json& rect = ObjectMember(entry, "frame", where);
  const std::string rect_where = where + " frame";
  // The last two values, left and top, stay 0 unless the frame is trimmed.
  FramePlacement place{Field(rect, "x", rect_where, 0),
                       Field(rect, "y", rect_where, 0),
                       Field(rect, "w", rect_where, 1),
                       Field(rect, "h", rect_where, 1),
                       0,
                       0};
  if (Flag(entry, "rotated", where)) {
    Refuse(where +
           " is rotated on the sheet; Tamblin does not turn frames back, so export the "
           "sheet without rotation");
  }
  // The size of the frame as shown: that of the rectangle on the sheet, or of the larger canvas
  // around it when transparent borders were trimmed away.
  std::int32_t w = place.w;
  std::int32_t h = place.h;
  if (Flag(entry, "trimmed", where)) {
    const Json& source = ObjectMember(entry, "spriteSourceSize", where);
    const Json& size = ObjectMember(entry, "sourceSize", where);
    const std::string source_where = where + " spriteSourceSize";
    place.left = Field(source, "x", source_where, 0);
    place.top = Field(source, "y", source_where, 0);
    if (Field(source, "w", source_where, 1) != place.w ||
        Field(source, "h", source_where, 1) != place.h) {
      Refuse(where + ": spriteSourceSize is not the size of its frame rectangle");
    }
    w = Field(size, "w", where + " sourceSize", 1);
    h = Field(size, "h", where + " sourceSize", 1);
    // Summed in 64 bits, since two values near the 32-bit limit would overflow. With left 3, w 10
    // and a source width of 12 the right edge is 13, so the frame is refused; a width of 13 just
    // fits.
    if (std::int64_t{place.left} + place.w > w || std::int64_t{place.top} + place.h > h) {
      Refuse(where + ": the trimmed rectangle does not fit in its sourceSize");
    }
  }
  if (w > settings::kMaxFrameSide || h > settings::kMaxFrameSide) {
    Refuse(where + " is " + std::to_string(w) + " x " + std::to_string(h) +
           "; frames may be 1 to " + std::to_string(settings::kMaxFrameSide) + " pixels each way");
  }
  // Zero means that no frame has been read yet; it cannot be a real width, as widths here are at
  // least 1.
  if (*canvas_w == 0) {
    *canvas_w = w;
    *canvas_h = h;
  } else if (w != *canvas_w || h != *canvas_h) {
    Refuse(where + " is " + std::to_string(w) + " x " + std::to_string(h) + ", not " +
           std::to_string(*canvas_w) + " x " + std::to_string(*canvas_h) +
           " as the frames before it; all frames must be one size");
  }
  std::int32_t duration = picture::kNoDuration;
  // A missing or null duration leaves kNoDuration, while an explicit 0 is kept as given.
  const auto found = entry.find("duration");
  if (found != entry.end() && !found->is_null()) {
    duration = static_cast<std::int32_t>(Whole(*found, where + ": duration"));
    if (duration < 0) Refuse(where + ": duration is negative");
  }
  return {name, place, duration};
}

// A missing or null direction means forward. The words are compared exactly, so \"Forward\" is
// refused.
std::int32_t Direction(const Json& tag, const std::string& where) {
  const auto found = tag.find("direction");
  if (found == tag.end() || found->is_null()) return picture::kTagForward;
  if (!found->is_string()) Refuse(where + ": direction is not text");
  const std::string& text = found->get_ref<const std::string&>();
  if (text == "forward") return picture::kTagForward;
  if (text == "reverse") return picture::kTagReverse;
  if (text == "pingpong") return picture::kTagPingPong;
  if (text == "pingpong_reverse") return picture::kTagPingPongReverse;
  Refuse(where + ": direction " + Quoted(text) +
         " is none of forward, reverse, pingpong and pingpong_reverse");
}

// `index` counts from 0 and serves the messages, which call the first one tag 1 until its name has
// been checked.
DescribedTag ReadTag(const Json& tag, std::size_t index, std::size_t frame_count) {
  std::string where = "tag " + std::to_string(index + 1);
  if (!tag.is_object()) Refuse(where + " is not an object");
  const Json& name_value = Member(tag, "name", where);
  if (!name_value.is_string()) Refuse(where + ": name is not text");
  const std::string& name = name_value.get_ref<const std::string&>();
  if (name.empty()) Refuse(where + " has an empty name");
  // Settings files hold the name on one line.
  if (name.size() > kMaxTagNameBytes) {
    Refuse(where + "'s name is longer than " + std::to_string(kMaxTagNameBytes) + " bytes");
  }
  for (const char c : name) {
    // The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
    // be taken for a control character.
    if (static_cast<unsigned char>(c) < 0x20) Refuse(where + "'s name holds a control character");
  }
  where = "tag " + Quoted(name);
  const std::int32_t from = Field(tag, "from", where, 0);
  const std::int32_t to = Field(tag, "to", where, 0);
  // Both ends are inclusive and count from 0, so 3 frames allow 0 to 2. Field has ruled out
  // negative values, which makes the cast to std::size_t exact, and from <= to bounds `from` as
  // well.
  if (from > to || static_cast<std::size_t>(to) >= frame_count) {
    Refuse(where + " runs from " + std::to_string(from) + " to " + std::to_string(to) +
           ", which is no range of the " + std::to_string(frame_count) + " frames");
  }
  return {name, from, to, Direction(tag, where)};
}

// Fills `out` as it goes and may throw with it half filled; the caller clears it then.
void Read(std::string_view text, SheetDescription* out) {
  ParseWatch watch;
  Json root;
  try {
    // The parser's callback is a std::function, which would copy the watch; std::ref makes it
    // record names in this one. A Refusal thrown by the callback is no Json::exception, so it
    // passes the handler below unchanged.
    root = Json::parse(text.begin(), text.end(), std::ref(watch));
  } catch (const Json::exception& error) {
    std::string what = error.what();
    // "[json.exception.parse_error.101] parse error at ..." without its tag.
    const std::size_t tag_end = what.find("] ");
    if (what.rfind("[json.", 0) == 0 && tag_end != std::string::npos) what.erase(0, tag_end + 2);
    Refuse("it is not JSON: " + what);
  }
  if (!root.is_object()) Refuse("it is not a JSON object");

  const Json& frames = Member(root, "frames", "the description");
  // The pointers lead into `root`, which must stay unchanged while they are in use.
  std::vector<std::pair<std::string, const Json*>> entries;
  if (frames.is_object()) {
    // A parsed object keeps one value per key, so a repeated name shows up just in the recorded
    // list. The views refer to strings held by `watch`, which no longer changes.
    std::set<std::string_view> seen;
    for (const std::string& name : watch.frame_names()) {
      if (!seen.insert(name).second) Refuse("frame " + Quoted(name) + " is listed twice");
      entries.emplace_back(name, &frames.at(name));
    }
  } else if (frames.is_array()) {
    // The watch counts names of the object form, so the array form is counted here. An array keeps
    // its own order, and its names may repeat.
    if (frames.size() > kMaxDescribedFrames) ParseWatch::TooManyFrames();
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Json& entry = frames[i];
      const std::string where = "frame " + std::to_string(i + 1);
      if (!entry.is_object()) Refuse(where + " is not an object");
      const Json& name = Member(entry, "filename", where);
      if (!name.is_string()) Refuse(where + ": filename is not text");
      entries.emplace_back(name.get<std::string>(), &entry);
    }
  } else {
    Refuse("\"frames\" is neither an object nor an array");
  }
  if (entries.empty()) Refuse("it lists no frames");

  for (const auto& [name, entry] : entries) {
    out->frames.push_back(ReadFrame(name, *entry, &out->frame_w, &out->frame_h));
  }
  // Widened before multiplying: 2048 x 2048 x 1024 is 4294967296, which 32 bits would hold as 0.
  const std::uint64_t pixels = std::uint64_t{static_cast<std::uint32_t>(out->frame_w)} *
                               static_cast<std::uint32_t>(out->frame_h) * out->frames.size();
  if (pixels > kMaxDescribedPixels) {
    Refuse("its " + std::to_string(out->frames.size()) + " frames of " +
           std::to_string(out->frame_w) + " x " + std::to_string(out->frame_h) +
           " would need more than " + std::to_string(kMaxDescribedPixels >> 20) + " MiB");
  }

  const Json& meta = ObjectMember(root, "meta", "the description");
  const Json& image = Member(meta, "image", "meta");
  if (!image.is_string()) Refuse("meta: image is not text");
  out->image = image.get<std::string>();
  if (out->image.empty()) Refuse("meta: image is empty");
  // JSON can write this character as an escape, and a C string made from the name would end at it.
  if (out->image.find('\0') != std::string::npos) Refuse("meta: image holds a NUL character");

  const auto tags = meta.find("frameTags");
  // Tags are optional: without them the description is complete with an empty list.
  if (tags == meta.end() || tags->is_null()) return;
  if (!tags->is_array()) Refuse("meta: frameTags is not an array");
  if (tags->size() > kMaxDescribedTags) {
    Refuse("meta: frameTags lists more than " + std::to_string(kMaxDescribedTags) + " tags");
  }
  for (std::size_t i = 0; i < tags->size(); ++i) {
    out->tags.push_back(ReadTag((*tags)[i], i, out->frames.size()));
  }
}

}  // namespace

// On success `problem` is left as it was; on refusal or lack of memory it is set and `out` is
// emptied again, so no half-read description gets out.
bool ParseSheetDescription(std::string_view text, SheetDescription* out, std::string* problem) {
  *out = SheetDescription{};
  try {
    Read(text, out);
    return true;
  } catch (const Refusal& refusal) {
    *problem = refusal.problem;
  } catch (const std::bad_alloc&) {
    *problem = "it needs more memory than there is";
  }
  *out = SheetDescription{};
  return false;
}

bool ReadSheetDescriptionFile(const char* path, SheetDescription* out, std::string* problem) {
  *out = SheetDescription{};
  // The overload taking an error code reports failure through it instead of throwing, and the size
  // is checked before the bytes are loaded.
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) {
    *problem = "it cannot be read: " + error.message();
    return false;
  }
  if (size > kMaxDescriptionBytes) {
    *problem = "it is larger than " + std::to_string(kMaxDescriptionBytes >> 20) +
               " MiB, more than any sheet description needs";
    return false;
  }
  std::vector<std::uint8_t> bytes;
  if (!picture::ReadFileBytes(path, &bytes)) {
    *problem = "it cannot be read";
    return false;
  }
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParseSheetDescription(text, out, problem);
}

bool RectanglesFitSheet(const SheetDescription& description, std::int32_t sheet_w,
                        std::int32_t sheet_h, std::string* problem) {
  for (const DescribedFrame& frame : description.frames) {
    const FramePlacement& p = frame.place;
    // Field has refused negative positions, so the right and bottom edges are enough to test.
    // Reaching the edge is allowed: x 96 with w 32 fits a sheet 128 wide. The first frame that
    // does not fit ends the check.
    if (std::int64_t{p.x} + p.w <= sheet_w && std::int64_t{p.y} + p.h <= sheet_h) continue;
    *problem = "frame " + Quoted(frame.name) + " (" + std::to_string(p.w) + " x " +
               std::to_string(p.h) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y) +
               ") lies outside the " + std::to_string(sheet_w) + " x " + std::to_string(sheet_h) +
               " sheet";
    return false;
  }
  return true;
}

}  // namespace tamblin::sprite
