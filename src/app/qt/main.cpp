// The desktop program: Qt's options go to Qt, --help, --version and usage errors are answered
// without a display, and the rest is the start request for the run cycle.
#include <QApplication>
#include <cstdio>

#include "app/command_line.h"
#include "app/qt/qt_playback.h"
#include "app/run_cycle.h"
#include "common/installed.h"
#include "common/message_box.h"
#include "common/qt/qt_message_sink.h"
#include "dialog/file_chooser.h"
#include "dialog/qt/qt_file_chooser.h"
#include "form/dialog_host.h"
#include "form/qt/qt_dialog_host.h"

int main(int argc, char** argv) {
  using namespace tamblin;
  const app::CommandLineOption option = app::ParseOption(argc, argv);
  if (option != app::CommandLineOption::None) {
    std::fputs(app::OptionText(option).c_str(), stdout);
    return 0;
  }
  // Usage errors are answered before a display is needed, too.
  if (const app::StartRequest early = app::ParseStart(argc, argv);
      early.kind == app::StartRequest::Kind::UsageError) {
    std::fputs(app::UsageErrorText(early.problem).c_str(), stderr);
    return app::kExitUsage;
  }

  QApplication application(argc, argv);
  // The cycle ends the program, not the last window: between playback and dialog none is open.
  QApplication::setQuitOnLastWindowClosed(false);
  QGuiApplication::setDesktopFileName(QStringLiteral("io.github.tamblin.Tamblin"));

  common::QtMessageSink message_sink;
  const common::ScopedInstall<common::MessageSink> installed_sink(&message_sink);
  form::QtDialogHost dialog_host;
  const common::ScopedInstall<form::DialogHost> installed_host(&dialog_host);
  dialog::QtFileChooser file_chooser;
  const common::ScopedInstall<dialog::FileChooser> installed_chooser(&file_chooser);

  // QApplication has taken its own options out of argv by now.
  const app::StartRequest request = app::ParseStart(argc, argv);
  if (request.kind == app::StartRequest::Kind::UsageError) {
    std::fputs(app::UsageErrorText(request.problem).c_str(), stderr);
    return app::kExitUsage;
  }
  app::QtPlaybackMaker maker;
  const app::CycleHooks hooks{
      app::DialogForStart(request),
      [&maker](settings::PlayState& state, display::AnimArea& area, std::int32_t width,
               std::int32_t height) { return maker.Make(state, area, width, height); },
      [&maker](const settings::PlayState& state) { return maker.LargestZoom(state); }};
  if (request.kind == app::StartRequest::Kind::Play) return app::RunPlay(request, hooks);
  return app::RunCycle(request.file, hooks);
}
