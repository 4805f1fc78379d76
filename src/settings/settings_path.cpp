/*
 * Builds the path of a settings file, and of a picture named in one, from the given text, the
 * environment and what exists on disk. Bare settings names go under ConfigFolder, while picture
 * names are tested with stat before a second place is tried. No folder is created here.
 */
#include "settings/settings_path.h"

#include <pwd.h>
#include <unistd.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

namespace tamblin::settings {
namespace {

std::string NonEmptyVariable(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string ConfigFolder() {
  std::string base = NonEmptyVariable("XDG_CONFIG_HOME");
  if (base.empty()) {
    std::string home = NonEmptyVariable("HOME");
    if (home.empty()) {
      // Without HOME the account's own home folder is the next best fixed place.
      if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir) {
        home = account->pw_dir;
      }
    }
    // With no home found either, the folder is relative to the current one: "./.config/tamblin".
    base = (home.empty() ? std::string(".") : home) + "/.config";
  }
  while (!base.empty() && base.back() == '/') base.pop_back();
  // Trailing slashes are gone by now, so "/cfg/" gives "/cfg/tamblin" and "/" gives "/tamblin".
  return base + "/tamblin";
}

}  // namespace

bool IsBareSettingsName(std::string_view name) { return name.find('/') == std::string_view::npos; }

std::string SettingsFilePath(std::string_view name) {
  if (!IsBareSettingsName(name)) return std::string(name);
  return ConfigFolder() + "/" + std::string(name);
}

std::string PictureFilePath(std::string_view name, std::string_view settings_file) {
  const std::string given(name);
  const auto there = [](const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
  };
  // The order matters: stat runs only for a relative name that has a settings file to fall back
  // on.
  if (given.empty() || given.front() == '/' || settings_file.empty() || there(given)) return given;
  const std::filesystem::path folder = std::filesystem::path(settings_file).parent_path();
  // A settings file in the current folder has no other folder to offer.
  if (folder.empty()) return given;
  const std::string beside = (folder / given).string();
  // For "art/a.bmp" named in "/x/my.ini" this tests "/x/art/a.bmp".
  return there(beside) ? beside : given;
}

}  // namespace tamblin::settings
