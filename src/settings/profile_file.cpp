/*
 * Reads a settings file whole into a result that carries its status, and replaces one by open,
 * write and commit; failure messages name the path.
 */
#include "settings/profile_file.h"

#include <cstring>

#include "common/file_reader.h"
#include "common/replacing_file.h"

namespace tamblin::settings {
namespace {

std::string Failure(const std::string& what, const std::string& path, int error) {
  return what + " \"" + path + "\": " + std::strerror(error);
}

}  // namespace

FileReadResult ReadProfileFile(const std::string& path) {
  FileReadResult result;
  common::FileReader reader;
  if (common::ReadWholeFile(path.c_str(), kMaxSettingsFileBytes, &result.bytes, &reader)) {
    result.status = FileReadStatus::Read;
    return result;
  }
  // Kept apart because WriteSettings starts from an empty text when the file is Missing, but gives
  // up when it is Failed.
  result.status = reader.error() == common::FileReadError::kMissing ? FileReadStatus::Missing
                                                                    : FileReadStatus::Failed;
  result.cause = reader.Reason();
  result.reason = "cannot read \"" + path + "\": " + result.cause;
  return result;
}

bool ReplaceProfileFile(const std::string& path, const std::string& bytes, std::string* reason) {
  common::ReplacingFile file;
  // The chain stops at the first step that fails, so Commit is reached only after the whole write
  // succeeded.
  if (!file.Open(path) || !file.Write(bytes.data(), bytes.size()) || !file.Commit()) {
    if (reason) *reason = Failure("cannot write", path, file.error());
    return false;
  }
  return true;
}

}  // namespace tamblin::settings
