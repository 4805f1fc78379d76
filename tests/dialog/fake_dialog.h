#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog/control_ids.h"
#include "dialog/file_chooser.h"
#include "form/dialog_host.h"
#include "form/dialog_template.h"
#include "form/dialog_window.h"
#include "form/radio_click.h"

namespace tamblin::test {

// The controls of one dialog in memory; the user's actions behave as the platform's controls do
// (check boxes toggle, a radio click applies the one-group rule) before the procedure hears them.
class FakeDialogWindow : public form::DialogWindow {
 public:
  FakeDialogWindow(const form::DialogTemplate& dialog_template, form::DialogProc proc)
      : template_(dialog_template), proc_(proc) {
    for (const auto& control : dialog_template.controls) {
      if (control.id != form::kLabelId)
        items_[control.id] = Item{control.kind, control.text, false, {}};
    }
  }

  form::OwnerWindow Handle() override { return this; }
  std::string GetItemText(int id) override { return Find(id) ? Find(id)->text : std::string(); }
  void SetItemText(int id, std::string_view text) override {
    Item* item = Find(id);
    if (item == nullptr) return;
    // A drop list takes only a text it lists.
    if (item->kind == form::ControlKind::DropList &&
        std::find(item->list.begin(), item->list.end(), text) == item->list.end()) {
      return;
    }
    item->text = std::string(text);
  }
  void SetListItems(int id, const std::vector<std::string>& items) override {
    Item* item = Find(id);
    if (item == nullptr || item->kind != form::ControlKind::DropList) return;
    item->list = items;
    item->text = items.empty() ? std::string() : items.front();
  }
  // The entries of a drop list.
  std::vector<std::string> ListItems(int id) {
    return Find(id) ? Find(id)->list : std::vector<std::string>();
  }
  bool IsButtonChecked(int id) override { return Find(id) && Find(id)->checked; }
  void CheckButton(int id, bool checked) override {
    if (Item* item = Find(id)) item->checked = checked;
  }
  void AcceptDroppedFiles(bool accept) override { accepts_drops = accept; }
  void EndDialog(int end_result) override {
    ended = true;
    result = end_result;
  }

  // The user's actions.
  void Type(int id, const std::string& text) { SetItemText(id, text); }
  void Click(int id) {
    const Item* item = Find(id);
    ASSERT_NE(item, nullptr) << "no control " << id;
    if (item->kind == form::ControlKind::CheckBox) CheckButton(id, !item->checked);
    if (item->kind == form::ControlKind::RadioButton) {
      form::ApplyRadioClick(*this, template_, id);
    }
    Send({form::DialogMessageKind::Command, id, {}});
  }
  void Command(int id) { Send({form::DialogMessageKind::Command, id, {}}); }
  void CloseBox() { Send({form::DialogMessageKind::Close, 0, {}}); }
  void Drop(std::vector<std::string> files) {
    ASSERT_TRUE(accepts_drops) << "the dialog refuses drops";
    Send({form::DialogMessageKind::DropFiles, 0, std::move(files)});
  }
  void Send(const form::DialogMessage& message) {
    ASSERT_FALSE(ended) << "message sent after the dialog ended";
    proc_(*this, message);
  }

  // Which of these buttons are checked, as a string of 0 and 1.
  std::string Checks(std::initializer_list<int> ids) {
    std::string marks;
    for (int id : ids) marks += IsButtonChecked(id) ? '1' : '0';
    return marks;
  }

  const form::DialogTemplate& dialog_template() const { return template_; }
  bool accepts_drops = false;
  bool ended = false;
  int result = -100;

 private:
  struct Item {
    form::ControlKind kind;
    std::string text;
    bool checked = false;
    std::vector<std::string> list;
  };
  Item* Find(int id) {
    auto found = items_.find(id);
    return found == items_.end() ? nullptr : &found->second;
  }

  const form::DialogTemplate& template_;
  form::DialogProc proc_;
  std::map<int, Item> items_;
};

// Plays one scripted user per dialog shown, in the order the dialogs open (a nested About box
// takes the next script). A script must end its dialog.
class ScriptedDialogHost : public form::DialogHost {
 public:
  using Script = std::function<void(FakeDialogWindow&)>;

  ~ScriptedDialogHost() override {
    EXPECT_TRUE(scripts.empty()) << scripts.size() << " dialog passes never shown";
  }

  int DialogBox(form::OwnerWindow owner, const form::DialogTemplate& dialog_template,
                form::DialogProc proc) override {
    shown.push_back(dialog_template.name);
    owners.push_back(owner);
    if (fail_dialogs) return -1;
    if (scripts.empty()) {
      ADD_FAILURE() << "no script for " << dialog_template.name;
      return -1;
    }
    Script script = std::move(scripts.front());
    scripts.pop_front();
    FakeDialogWindow window(dialog_template, proc);
    proc(window, {form::DialogMessageKind::InitDialog, 0, {}});
    script(window);
    EXPECT_TRUE(window.ended) << dialog_template.name << " left open by its script";
    return window.ended ? window.result : -1;
  }

  std::deque<Script> scripts;
  std::vector<std::string> shown;  // template names, in order
  std::vector<form::OwnerWindow> owners;
  bool fail_dialogs = false;

 private:
  common::ScopedInstall<form::DialogHost> installed_{this};
};

// Answers each chooser run from a queue and records what it was asked.
class FakeFileChooser : public dialog::FileChooser {
 public:
  struct Answer {
    bool chosen;  // `name` was chosen
    std::string name;
    std::int32_t error = 0;  // when nothing was chosen
    // The user's answer when the save chooser asks before naming an existing file; "no"
    // leaves the chooser to be cancelled, so nothing is chosen.
    bool replace = true;
  };
  struct Asked {
    form::OwnerWindow owner;
    std::string title;
    std::span<const dialog::FileFilter> filter;
    bool save;
    std::string initial_name;
    std::size_t max_file;
  };

  ~FakeFileChooser() override {
    EXPECT_TRUE(answers.empty()) << answers.size() << " chooser answers never used";
  }

  bool Run(dialog::FileNameRequest& request, bool save) override {
    asked.push_back(
        {request.owner, request.title, request.filter, save, request.file, request.max_file});
    if (answers.empty()) {
      ADD_FAILURE() << "no answer for chooser " << request.title;
      error_ = 0;
      return false;
    }
    Answer answer = answers.front();
    answers.pop_front();
    error_ = answer.error;
    // As the platform's save chooser does, an existing file is not named without asking.
    if (save && answer.chosen && std::filesystem::exists(answer.name)) {
      asked_to_replace.push_back(answer.name);
      if (!answer.replace) return false;
    }
    if (answer.chosen) {
      EXPECT_LT(answer.name.size(), request.max_file);
      std::memcpy(request.file, answer.name.c_str(), answer.name.size() + 1);
    }
    return answer.chosen;
  }
  std::int32_t ExtendedError() override { return error_; }

  std::deque<Answer> answers;
  std::vector<Asked> asked;
  std::vector<std::string> asked_to_replace;  // the existing files a save asked about

 private:
  std::int32_t error_ = 0;
  common::ScopedInstall<dialog::FileChooser> installed_{this};
};

}  // namespace tamblin::test
