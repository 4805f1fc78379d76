#include "sheet/sheet_description.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>

#include "common/file_reader.h"
#include "picture/pic_struct.h"
#include "settings/play_state.h"
#include "sheet/direction_names.h"

namespace tamblin::sheet {

namespace {

using Json = nlohmann::json;

// What is wrong, thrown from anywhere in the reading and caught once at its top.
struct Refusal {
  std::string problem;
};

[[noreturn]] void Refuse(std::string problem) { throw Refusal{std::move(problem)}; }

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The parts of a description that are read. The parser keeps the values of these parts and
// drops everything else as it goes, so that a large member nobody reads (a list of layers, a
// packer's own data) costs no memory, and it records the order of the keys that objects, kept
// sorted by key, lose: the frames' and the animations'. It also stops any nesting deeper than
// the limit before it is built. Each value is handled once, so reading is linear in the text.
enum class Part : std::uint8_t {
  kRoot,
  kFrames,      // "frames": frame entries by name, or a list of them
  kFrame,       // one frame entry
  kRect,        // "frame", "spriteSourceSize", "sourceSize"
  kMeta,        // "meta"
  kTags,        // "meta"."frameTags"
  kTag,         // one of them
  kAnimations,  // "animations": frame-name lists by name
  kAnimation,   // one of them
  kValue,       // a member that is read as it is; a container here is kept empty, for its type
  kSkip,        // not read
};

bool IsOneOf(const std::string& key, std::initializer_list<const char*> names) {
  for (const char* name : names) {
    if (key == name) return true;
  }
  return false;
}

// The part of a member called `key` of an object of part `part`.
Part MemberPart(Part part, const std::string& key) {
  switch (part) {
    case Part::kRoot:
      if (key == "frames") return Part::kFrames;
      if (key == "meta") return Part::kMeta;
      if (key == "animations") return Part::kAnimations;
      return Part::kSkip;
    case Part::kFrames:
      return Part::kFrame;
    case Part::kFrame:
      if (IsOneOf(key, {"frame", "spriteSourceSize", "sourceSize"})) return Part::kRect;
      if (IsOneOf(key, {"rotated", "trimmed", "duration", "filename"})) return Part::kValue;
      return Part::kSkip;
    case Part::kRect:
      return IsOneOf(key, {"x", "y", "w", "h"}) ? Part::kValue : Part::kSkip;
    case Part::kMeta:
      if (key == "image") return Part::kValue;
      if (key == "frameTags") return Part::kTags;
      return Part::kSkip;
    case Part::kTag:
      return IsOneOf(key, {"name", "from", "to", "direction", "repeat"}) ? Part::kValue
                                                                         : Part::kSkip;
    case Part::kAnimations:
      return Part::kAnimation;
    default:
      return Part::kSkip;
  }
}

// The part of an element of an array of part `part`, and how many elements are kept: one past
// a limit is enough for the refusal that follows the parse.
Part ElementPart(Part part) {
  switch (part) {
    case Part::kFrames:
      return Part::kFrame;
    case Part::kTags:
      return Part::kTag;
    case Part::kAnimation:
      return Part::kValue;
    default:
      return Part::kSkip;
  }
}

std::size_t KeptElements(Part part) {
  switch (part) {
    case Part::kFrames:
      return kMaxDescribedFrames + 1;
    case Part::kTags:
      return kMaxDescribedTags + 1;
    default:
      return std::numeric_limits<std::size_t>::max();
  }
}

// A SAX handler for nlohmann-json's parser that builds the kept parts as a Json tree, as the
// library's own tree builder does (a repeated key's later value replaces the earlier one).
class DescriptionParser {
 public:
  using Integer = Json::number_integer_t;
  using Unsigned = Json::number_unsigned_t;
  using Float = Json::number_float_t;
  using String = Json::string_t;
  using Binary = Json::binary_t;

  bool null() { return Put(nullptr); }
  bool boolean(bool value) { return Put(value); }
  bool number_integer(Integer value) { return Put(value); }
  bool number_unsigned(Unsigned value) { return Put(value); }
  bool number_float(Float value, const String&) { return Put(value); }
  bool string(String& value) { return Put(value); }
  bool binary(Binary& value) { return Put(Json::binary(value)); }

  bool start_object(std::size_t) { return Open(Json::object()); }
  bool start_array(std::size_t) { return Open(Json::array()); }
  bool end_object() { return Close(); }
  bool end_array() { return Close(); }

  bool key(String& key) {
    Level& object = open_.back();
    const Part part = object.value != nullptr ? MemberPart(object.part, key) : Part::kSkip;
    member_part_ = part;
    member_ = nullptr;
    if (part == Part::kSkip) return true;
    const auto [member, added] = object.value->get_ref<Json::object_t&>().try_emplace(key, nullptr);
    member_ = &member->second;
    if (object.part == Part::kFrames) {
      // The member's place stays while the object lives (a repeated key's value replaces it).
      frames_.push_back({key, member_, !added});
      if (frames_.size() > kMaxDescribedFrames) TooManyFrames();
    } else if (object.part == Part::kAnimations) {
      animation_names_.push_back(key);
    }
    return true;
  }

  template <class Exception>
  bool parse_error(std::size_t, const std::string&, const Exception& error) {
    throw error;
  }

  // A member of the frames object: its key, its value in the tree, and whether the key came
  // before.
  struct FrameMember {
    std::string name;
    const Json* value;
    bool repeated;
  };

  Json& root() { return root_; }
  const std::vector<FrameMember>& frame_members() const { return frames_; }
  const std::vector<std::string>& animation_names() const { return animation_names_; }

  [[noreturn]] static void TooManyFrames() {
    Refuse("it lists more than " + std::to_string(kMaxDescribedFrames) + " frames");
  }

 private:
  struct Level {
    Json* value;  // null when the container is not kept
    Part part;
    std::size_t elements;
  };

  // Where the next value goes (null: it is dropped), and its part.
  std::pair<Json*, Part> Place() {
    if (open_.empty()) return {&root_, Part::kRoot};
    Level& parent = open_.back();
    if (parent.value == nullptr) return {nullptr, Part::kSkip};
    if (parent.value->is_object()) {
      Json* member = member_;
      member_ = nullptr;
      return {member, member_part_};
    }
    const Part part = ElementPart(parent.part);
    if (part == Part::kSkip || parent.elements >= KeptElements(parent.part)) {
      return {nullptr, Part::kSkip};
    }
    ++parent.elements;
    parent.value->push_back(nullptr);
    return {&parent.value->back(), part};
  }

  template <class Value>
  bool Put(Value&& value) {
    const auto [slot, part] = Place();
    if (slot != nullptr) *slot = std::forward<Value>(value);
    return true;
  }

  bool Open(Json empty) {
    // The top-level value is level 1.
    if (open_.size() >= static_cast<std::size_t>(kMaxDescriptionDepth)) {
      Refuse("it nests deeper than " + std::to_string(kMaxDescriptionDepth) + " levels");
    }
    auto [slot, part] = Place();
    if (slot != nullptr) {
      *slot = std::move(empty);
      // A container is only kept whole in the parts that read into it.
      if (part == Part::kValue) slot = nullptr;
    }
    // A later member of the same name replaces the earlier one, and its keys go with it.
    if (part == Part::kFrames) frames_.clear();
    if (part == Part::kAnimations) animation_names_.clear();
    open_.push_back({slot, slot != nullptr ? part : Part::kSkip, 0});
    return true;
  }

  bool Close() {
    open_.pop_back();
    return true;
  }

  Json root_;
  std::vector<Level> open_;
  Json* member_ = nullptr;
  Part member_part_ = Part::kSkip;
  std::vector<FrameMember> frames_;
  std::vector<std::string> animation_names_;
};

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

// The value of member `key` of `where` as a 32-bit whole number. The texts of the refusals are
// made only when one is given: a description holds tens of thousands of these numbers.
std::int64_t Whole(const Json& value, const std::string& where, const char* key) {
  const auto what = [&] { return where + ": " + key; };
  if (value.is_number_unsigned()) {
    const auto number = value.get<std::uint64_t>();
    if (number > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
      Refuse(what() + " is too large");
    }
    return static_cast<std::int64_t>(number);
  }
  if (!value.is_number_integer()) Refuse(what() + " is not a whole number");
  const auto number = value.get<std::int64_t>();
  if (number < std::numeric_limits<std::int32_t>::min()) Refuse(what() + " is too small");
  if (number > std::numeric_limits<std::int32_t>::max()) Refuse(what() + " is too large");
  return number;
}

std::int32_t Field(const Json& object, const char* key, const std::string& where,
                   std::int64_t low) {
  const std::int64_t number = Whole(Member(object, key, where), where, key);
  if (number < low) {
    Refuse(where + ": " + key + " is " + std::to_string(number) + ", below " + std::to_string(low));
  }
  return static_cast<std::int32_t>(number);
}

bool Flag(const Json& object, const char* key, const std::string& where) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return false;
  if (!found->is_boolean()) Refuse(where + ": " + Quoted(key) + " is not true or false");
  return found->get<bool>();
}

// Milliseconds, 0 or more; a fraction (150.0, as some packers write every duration) is
// rounded to the nearest millisecond.
std::int32_t Duration(const Json& value, const std::string& where) {
  if (value.is_number_float()) {
    const double milliseconds = value.get<double>();
    if (milliseconds < 0) Refuse(where + ": duration is negative");
    const double rounded = std::round(milliseconds);
    if (!(rounded <= std::numeric_limits<std::int32_t>::max())) {
      Refuse(where + ": duration is too large");
    }
    return static_cast<std::int32_t>(rounded);
  }
  const std::int64_t milliseconds = Whole(value, where, "duration");
  if (milliseconds < 0) Refuse(where + ": duration is negative");
  return static_cast<std::int32_t>(milliseconds);
}

DescribedFrame ReadFrame(const std::string& name, const Json& entry, std::int32_t* canvas_w,
                         std::int32_t* canvas_h) {
  const std::string where = "frame " + Quoted(name);
  if (!entry.is_object()) Refuse(where + " is not an object");
  const Json& rect = ObjectMember(entry, "frame", where);
  const std::string rect_where = where + " frame";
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
    if (std::int64_t{place.left} + place.w > w || std::int64_t{place.top} + place.h > h) {
      Refuse(where + ": the trimmed rectangle does not fit in its sourceSize");
    }
  }
  if (w > settings::kMaxFrameSide || h > settings::kMaxFrameSide) {
    Refuse(where + " is " + std::to_string(w) + " x " + std::to_string(h) +
           "; frames may be 1 to " + std::to_string(settings::kMaxFrameSide) + " pixels each way");
  }
  if (*canvas_w == 0) {
    *canvas_w = w;
    *canvas_h = h;
  } else if (w != *canvas_w || h != *canvas_h) {
    Refuse(where + " is " + std::to_string(w) + " x " + std::to_string(h) + ", not " +
           std::to_string(*canvas_w) + " x " + std::to_string(*canvas_h) +
           " as the frames before it; all frames must be one size");
  }
  std::int32_t duration = picture::kNoDuration;
  const auto found = entry.find("duration");
  if (found != entry.end() && !found->is_null()) duration = Duration(*found, where);
  return {name, place, duration};
}

std::int32_t Direction(const Json& tag, const std::string& where) {
  const auto found = tag.find("direction");
  if (found == tag.end() || found->is_null()) return picture::kTagForward;
  if (!found->is_string()) Refuse(where + ": direction is not text");
  const std::string& text = found->get_ref<const std::string&>();
  if (const std::optional<std::int32_t> direction = DirectionNamed(text)) return *direction;
  Refuse(where + ": direction " + Quoted(text) +
         " is none of forward, reverse, pingpong and pingpong_reverse");
}

// How many times the editor plays a tag before it goes on: its sheet export writes the count
// as text ("2"), and a number is taken as well. The editor stores it in 16 bits; 0 or no value
// gives none.
std::int32_t Repeat(const Json& tag, const std::string& where) {
  constexpr std::int64_t kMaxRepeat = 65535;
  const auto found = tag.find("repeat");
  if (found == tag.end() || found->is_null()) return 0;
  std::int64_t count = -1;
  if (found->is_string()) {
    const std::string& text = found->get_ref<const std::string&>();
    if (!text.empty()) count = 0;
    for (const char c : text) {
      if (c < '0' || c > '9') {
        count = -1;
        break;
      }
      // Once past the limit the count only needs to stay past it.
      if (count <= kMaxRepeat) count = count * 10 + (c - '0');
    }
  } else if (found->is_number_unsigned()) {
    count = std::min<std::uint64_t>(found->get<std::uint64_t>(), kMaxRepeat + 1);
  } else if (found->is_number_integer()) {
    count = std::max<std::int64_t>(found->get<std::int64_t>(), -1);
  }
  if (count < 0 || count > kMaxRepeat) {
    Refuse(where + ": repeat " + found->dump() + " is not a count of 0 to " +
           std::to_string(kMaxRepeat));
  }
  return static_cast<std::int32_t>(count);
}

// What is wrong with a tag's name, as the end of a sentence that begins with the tag; empty when
// nothing is.
std::string TagNameProblem(const std::string& name) {
  if (name.empty()) return " has an empty name";
  // Settings files hold the name on one line.
  if (name.size() > kMaxTagNameBytes) {
    return "'s name is longer than " + std::to_string(kMaxTagNameBytes) + " bytes";
  }
  for (const char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return "'s name holds a control character";
  }
  return {};
}

DescribedTag ReadTag(const Json& tag, std::size_t index, std::size_t frame_count) {
  std::string where = "tag " + std::to_string(index + 1);
  if (!tag.is_object()) Refuse(where + " is not an object");
  const Json& name_value = Member(tag, "name", where);
  if (!name_value.is_string()) Refuse(where + ": name is not text");
  const std::string& name = name_value.get_ref<const std::string&>();
  const std::string name_problem = TagNameProblem(name);
  if (!name_problem.empty()) Refuse(where + name_problem);
  where = "tag " + Quoted(name);
  const std::int32_t from = Field(tag, "from", where, 0);
  const std::int32_t to = Field(tag, "to", where, 0);
  if (from > to || static_cast<std::size_t>(to) >= frame_count) {
    Refuse(where + " runs from " + std::to_string(from) + " to " + std::to_string(to) +
           ", which is no range of the " + std::to_string(frame_count) + " frames");
  }
  return {name, from, to, Direction(tag, where), Repeat(tag, where)};
}

// Whether a list of frame names names consecutive frames of the description, in its order; the
// first of them in `first`.
bool ConsecutiveFrames(const Json& list,
                       const std::unordered_map<std::string_view, std::size_t>& frame_index,
                       std::size_t* first) {
  if (!list.is_array() || list.empty()) return false;
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (!list[i].is_string()) return false;
    const auto found = frame_index.find(list[i].get_ref<const std::string&>());
    if (found == frame_index.end()) return false;
    if (i == 0) {
      *first = found->second;
    } else if (found->second != *first + i) {
      return false;
    }
  }
  return true;
}

// A name in a note, cut to 40 bytes (at a character's start).
std::string NoteName(const std::string& name) {
  constexpr std::size_t kShown = 40;
  if (name.size() <= kShown) return Quoted(name);
  std::size_t cut = kShown;
  while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
  return Quoted(name.substr(0, cut) + "...");
}

// The "animations" member some packers write, frame names by animation name:
//   "animations": {"walk": ["walk_0.png", "walk_1.png", "walk_2.png"], ...}
// An animation whose frames are consecutive in the description's order plays as a forward tag
// over them, after the tags of meta.frameTags. One that is not (another order, a gap, a frame
// that is not there, a name no tag may have, no room for more tags) is left out and named in a
// note; nothing in "animations" refuses the description.
void ReadAnimations(const Json& root, const std::vector<std::string>& names,
                    SheetDescription* out) {
  const auto animations = root.find("animations");
  if (animations == root.end() || animations->is_null()) return;
  if (!animations->is_object()) {
    out->notes.push_back("\"animations\" is not an object of frame lists and gives no tags");
    return;
  }
  std::unordered_map<std::string_view, std::size_t> frame_index;
  for (std::size_t i = 0; i < out->frames.size(); ++i) frame_index.emplace(out->frames[i].name, i);
  std::vector<std::string_view> unread;
  std::set<std::string_view> seen;
  for (const std::string& name : names) {
    // A name given twice holds its later list, which is read once.
    if (!seen.insert(name).second) continue;
    const Json& list = animations->at(name);
    std::size_t first = 0;
    if (ConsecutiveFrames(list, frame_index, &first) && TagNameProblem(name).empty() &&
        out->tags.size() < kMaxDescribedTags) {
      out->tags.push_back({name, static_cast<std::int32_t>(first),
                           static_cast<std::int32_t>(first + list.size() - 1),
                           picture::kTagForward});
    } else {
      unread.push_back(name);
    }
  }
  if (unread.empty()) return;
  constexpr std::size_t kNamed = 8;
  std::string listed;
  for (std::size_t i = 0; i < unread.size() && i < kNamed; ++i) {
    listed += (i == 0 ? "" : ", ") + NoteName(std::string(unread[i]));
  }
  if (unread.size() > kNamed) listed += " and " + std::to_string(unread.size() - kNamed) + " more";
  out->notes.push_back(
      unread.size() == 1
          ? "animation " + listed + " is no run of consecutive frames and gives no tag"
          : "animations " + listed + " are no runs of consecutive frames and give no tags");
}

void Read(std::string_view text, SheetDescription* out) {
  DescriptionParser parser;
  try {
    Json::sax_parse(text.begin(), text.end(), &parser);
  } catch (const Json::exception& error) {
    std::string what = error.what();
    // "[json.exception.parse_error.101] parse error at ..." without its tag.
    const std::size_t tag_end = what.find("] ");
    if (what.rfind("[json.", 0) == 0 && tag_end != std::string::npos) what.erase(0, tag_end + 2);
    Refuse("it is not JSON: " + what);
  }
  const Json& root = parser.root();
  if (!root.is_object()) Refuse("it is not a JSON object");

  const Json& frames = Member(root, "frames", "the description");
  std::vector<std::pair<std::string, const Json*>> entries;
  if (frames.is_object()) {
    for (const DescriptionParser::FrameMember& member : parser.frame_members()) {
      if (member.repeated) Refuse("frame " + Quoted(member.name) + " is listed twice");
      entries.emplace_back(member.name, member.value);
    }
  } else if (frames.is_array()) {
    if (frames.size() > kMaxDescribedFrames) DescriptionParser::TooManyFrames();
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
  if (out->image.find('\0') != std::string::npos) Refuse("meta: image holds a NUL character");

  const auto tags = meta.find("frameTags");
  if (tags != meta.end() && !tags->is_null()) {
    if (!tags->is_array()) Refuse("meta: frameTags is not an array");
    if (tags->size() > kMaxDescribedTags) {
      Refuse("meta: frameTags lists more than " + std::to_string(kMaxDescribedTags) + " tags");
    }
    for (std::size_t i = 0; i < tags->size(); ++i) {
      out->tags.push_back(ReadTag((*tags)[i], i, out->frames.size()));
    }
  }
  ReadAnimations(root, parser.animation_names(), out);
}

}  // namespace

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
  common::FileReader reader;
  std::string text;
  if (common::ReadWholeFile(path, kMaxDescriptionBytes, &text, &reader)) {
    return ParseSheetDescription(text, out, problem);
  }
  if (reader.error() == common::FileReadError::kTooLarge) {
    *problem = "it is larger than " + std::to_string(kMaxDescriptionBytes >> 20) +
               " MiB, more than any sheet description needs";
  } else {
    *problem = "it cannot be read: " + reader.Reason();
  }
  return false;
}

bool RectanglesFitSheet(const SheetDescription& description, std::int32_t sheet_w,
                        std::int32_t sheet_h, std::string* problem) {
  for (const DescribedFrame& frame : description.frames) {
    const FramePlacement& p = frame.place;
    if (std::int64_t{p.x} + p.w <= sheet_w && std::int64_t{p.y} + p.h <= sheet_h) continue;
    *problem = "frame " + Quoted(frame.name) + " (" + std::to_string(p.w) + " x " +
               std::to_string(p.h) + " at " + std::to_string(p.x) + ", " + std::to_string(p.y) +
               ") lies outside the " + std::to_string(sheet_w) + " x " + std::to_string(sheet_h) +
               " sheet";
    return false;
  }
  return true;
}

}  // namespace tamblin::sheet
