#pragma once

namespace tamblin::cli {

// Exit codes shared by every subcommand.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitRefused = 1;  // the input was refused; the messages are on stderr
inline constexpr int kExitUsage = 2;

// Each subcommand gets the arguments after its own name.
int RunDecode(int argc, char** argv);
int RunConvert(int argc, char** argv);
int RunInfo(int argc, char** argv);
int RunSettings(int argc, char** argv);
int RunFrames(int argc, char** argv);
int RunExport(int argc, char** argv);
int RunPack(int argc, char** argv);
int RunThumbnail(int argc, char** argv);
int RunContact(int argc, char** argv);

}  // namespace tamblin::cli
