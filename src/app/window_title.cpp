/*
 * Joins the fixed program caption with up to two optional suffixes.
 */
#include "app/window_title.h"

#include "common/version.h"

namespace tamblin::app {

std::string PlaybackTitle(std::string_view tag, std::string_view reload_error) {
  std::string title = common::kProgramCaption;
  // An empty part also drops its separator, leaving no dangling dash.
  if (!tag.empty()) title.append(" - ").append(tag);
  if (!reload_error.empty()) title.append(" - ").append(reload_error);
  return title;
}

}  // namespace tamblin::app
