#pragma once

#include <functional>
#include <string>
#include <vector>

namespace tamblin::cli {

// The --watch loop of export: `render` writes the GIF once, prints its line and returns the
// files it was made from; after every change to one of them (a write in place, or a new file
// renamed over it) that has settled, it runs again. Changes to `output`, the file the render
// writes, never count. Ends at SIGINT or SIGTERM, never during a render, with exit code 0;
// exit code 1 when the folders cannot be watched.
int WatchAndRender(const std::string& output,
                   const std::function<std::vector<std::string>()>& render);

}  // namespace tamblin::cli
