#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tamblin::cli {

// What one render of the watch loop did: its line for standard output, and the files it was
// made from.
struct WatchedRender {
  std::string line;
  std::vector<std::string> files;
};

// The --watch loop of export: `render` writes the output once; its files are watched, then its
// line is printed (so whoever reads the line may save at once). After every save of one of them
// it runs again: at once for a new file renamed over it or a close after writing, once it has
// settled for a file that is written and left open.
// Changes to the files the render writes (those for which `own_output` is true) never count.
// Ends at SIGINT or SIGTERM, never during a render, with exit code 0; exit code 1 when the
// folders cannot be watched.
int WatchAndRender(const std::function<bool(const std::string&)>& own_output,
                   const std::function<WatchedRender()>& render);

}  // namespace tamblin::cli
