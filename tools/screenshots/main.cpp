// tamblin-screenshots OUT_DIR [SETTINGS-FILE]: runs the program's own cycle once, saving the
// settings dialog as OUT_DIR/dialog.png, its Frames dialog as OUT_DIR/frames_dialog.png and its
// View dialog as OUT_DIR/view_dialog.png before pressing "Start", and the playback window after
// a number of steps as OUT_DIR/playback.png before closing it; the second dialog is left with
// "Exit". Then it plays the sample sheet on its own at zoom 4 and saves the window with the
// onion skin and the pixel grid, paused after a few steps, as OUT_DIR/onion_grid.png. Run it in
// the folder the settings name their pictures from.
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/qt/playback_window.h"
#include "app/qt/qt_playback.h"
#include "app/run_cycle.h"
#include "common/message_box.h"
#include "common/qt/qt_message_sink.h"
#include "common/version.h"
#include "dialog/file_chooser.h"
#include "dialog/qt/qt_file_chooser.h"
#include "engine/key_actions.h"
#include "engine/tick.h"
#include "form/dialog_host.h"
#include "form/qt/qt_dialog_host.h"

namespace {

// Steps shown before the playback picture is taken.
constexpr int kSteps = 12;

bool Save(QWidget* widget, const QString& file) {
  if (widget == nullptr || !widget->grab().save(file)) {
    std::fprintf(stderr, "tamblin-screenshots: could not save %s\n", qPrintable(file));
    return false;
  }
  std::printf("Wrote %s\n", qPrintable(file));
  return true;
}

// Once the dialog is up (the one captioned `title`, or any): picture, then the button with
// this caption.
void ShootDialogThenPress(const QString& file, const QString& button, bool* ok, int delay_ms = 300,
                          const QString& title = QString()) {
  QTimer::singleShot(delay_ms, [file, button, ok, title] {
    QWidget* dialog = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets()) {
      if (top->isVisible() && qobject_cast<QDialog*>(top) != nullptr &&
          (title.isEmpty() || top->windowTitle() == title)) {
        dialog = top;
      }
    }
    if (!file.isEmpty()) *ok = Save(dialog, file) && *ok;
    if (dialog == nullptr) return;
    for (QPushButton* candidate : dialog->findChildren<QPushButton*>()) {
      if (candidate->text() == button) {
        candidate->click();
        return;
      }
    }
  });
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tamblin;
  QApplication application(argc, argv);
  QApplication::setQuitOnLastWindowClosed(false);
  if (argc < 2) {
    std::fputs("usage: tamblin-screenshots OUT_DIR [SETTINGS-FILE]\n", stderr);
    return 2;
  }
  const QString out_dir = QString::fromLocal8Bit(argv[1]);
  const std::string settings_file = argc > 2 ? argv[2] : "";
  QDir().mkpath(out_dir);

  common::QtMessageSink message_sink;
  const common::ScopedInstall<common::MessageSink> installed_sink(&message_sink);
  form::QtDialogHost dialog_host;
  const common::ScopedInstall<form::DialogHost> installed_host(&dialog_host);
  dialog::QtFileChooser file_chooser;
  const common::ScopedInstall<dialog::FileChooser> installed_chooser(&file_chooser);

  bool ok = true;
  int dialogs = 0;
  app::QtPlaybackMaker maker;
  app::CycleHooks hooks;
  hooks.run_dialog = [&](const std::string& command_line, settings::PlayState& state) {
    ++dialogs;
    if (dialogs == 1) {
      // The settings dialog, then its Frames dialog and its View dialog over it, then Start.
      ShootDialogThenPress(out_dir + "/dialog.png", QStringLiteral("Frames..."), &ok, 300,
                           QString::fromLatin1(common::kProgramCaption));
      ShootDialogThenPress(out_dir + "/frames_dialog.png", QStringLiteral("Cancel"), &ok, 600,
                           QStringLiteral("Frames"));
      ShootDialogThenPress(QString(), QStringLiteral("View..."), &ok, 900,
                           QString::fromLatin1(common::kProgramCaption));
      ShootDialogThenPress(out_dir + "/view_dialog.png", QStringLiteral("Cancel"), &ok, 1200,
                           QStringLiteral("View"));
      ShootDialogThenPress(QString(), QStringLiteral("Start"), &ok, 1500,
                           QString::fromLatin1(common::kProgramCaption));
    } else {
      ShootDialogThenPress(QString(), QStringLiteral("Exit"), &ok);
    }
    return app::RunDialogForCommandLine(command_line, state);
  };
  hooks.make_window = [&](settings::PlayState& state, display::AnimArea& area, std::int32_t width,
                          std::int32_t height) {
    std::unique_ptr<app::Playback> playback = maker.Make(state, area, width, height);
    app::PlaybackWindow* window = maker.current_window();
    if (window != nullptr) {
      QTimer::singleShot(200, window, [&ok, window, out_dir] {
        for (int i = 0; i < kSteps; ++i) engine::Tick(window->state(), window->area());
        ok = Save(window, out_dir + "/playback.png") && ok;
        window->close();
      });
    }
    return playback;
  };
  const int exit_code = app::RunCycle(settings_file, hooks);
  if (dialogs != 2 || exit_code != app::kExitDialogLeft) {
    std::fprintf(stderr, "tamblin-screenshots: the cycle ended with %d after %d dialogs\n",
                 exit_code, dialogs);
    return 1;
  }

  // The sample figure on its own at 4x: a few steps, then the pause with the onion skin and the
  // grid, as N, G and Pause give them.
  const char* const play_arguments[] = {"tamblin", "--play", "--zoom", "4", "Gehen.pcx"};
  const app::StartRequest play = app::ParseStart(5, play_arguments);
  app::CycleHooks play_hooks;
  bool shot = false;
  play_hooks.make_window = [&](settings::PlayState& state, display::AnimArea& area,
                               std::int32_t width, std::int32_t height) {
    std::unique_ptr<app::Playback> playback = maker.Make(state, area, width, height);
    app::PlaybackWindow* window = maker.current_window();
    if (window != nullptr) {
      QTimer::singleShot(200, window, [&ok, &shot, window, out_dir] {
        settings::PlayState& played = window->state();
        display::AnimArea& shown = window->area();
        for (int i = 0; i < 3; ++i) engine::Tick(played, shown);
        engine::ApplyKey(engine::Key::Pause, played, shown);
        engine::ApplyKey(engine::Key::G, played, shown);
        engine::ApplyKey(engine::Key::N, played, shown);
        window->FollowPlayState();
        ok = Save(window, out_dir + "/onion_grid.png") && ok;
        shot = true;
        window->close();
      });
    }
    return playback;
  };
  app::RunPlay(play, play_hooks);
  if (!shot) {
    std::fputs("tamblin-screenshots: the onion skin was not shown\n", stderr);
    return 1;
  }
  return ok ? 0 : 1;
}
