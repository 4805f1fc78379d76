/*
 * Checks how a file name is asked for and which filter entries the chooser offers. ChooseFile
 * turns its arguments into a request for the installed chooser, here a fake that replays queued
 * answers, records each request and fails the test if answers are left over. A result of 0 means
 * nothing was chosen, and only a nonzero extended error also raises a box. The filter lists are
 * derived from the table of picture formats, so they are compared entry by entry.
 */
#include "dialog/choose_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialog/file_filter.h"
#include "fake_dialog.h"
#include "picture/picture_formats.h"
#include "support/recording_message_sink.h"

namespace tamblin::dialog {
namespace {

TEST(ChooseFileTest, EveryChooserStartsWithAnEmptyName) {
  test::FakeFileChooser chooser;
  chooser.answers.push_back({true, "/home/u/first.tmb"});
  chooser.answers.push_back({true, "/home/u/second.tmb"});
  char name[1024];
  // Only the address matters: it must reach the chooser unchanged as the owner.
  int owner = 0;
  ASSERT_NE(ChooseFile(&owner, name, "Load Settings", SettingsFilter(), false), 0);
  EXPECT_STREQ(name, "/home/u/first.tmb");
  // The buffer still holds the first path here, yet the request must start with an empty name, so
  // ChooseFile clears the buffer before asking.
  ASSERT_NE(ChooseFile(&owner, name, "Load Settings", SettingsFilter(), false), 0);
  EXPECT_STREQ(name, "/home/u/second.tmb");
  ASSERT_EQ(chooser.asked.size(), 2u);
  EXPECT_EQ(chooser.asked[1].initial_name, "");
  EXPECT_EQ(chooser.asked[1].owner, &owner);
  EXPECT_EQ(chooser.asked[1].max_file, kChosenNameBytes);
}

TEST(ChooseFileTest, CancelShowsNothingAndFailureShowsTheCodeWithoutABlank) {
  test::RecordingMessageSink messages;
  test::FakeFileChooser chooser;
  // An answer without a name and with error 0 stands for a cancel; the next two carry the codes 2
  // and -7.
  chooser.answers.push_back({false, ""});
  chooser.answers.push_back({false, "", 2});
  chooser.answers.push_back({false, "", -7});
  char name[1024];
  EXPECT_EQ(ChooseFile(nullptr, name, "Open Animation", PictureFilter(), false), 0);
  EXPECT_TRUE(messages.boxes.empty());
  // A failed save is reported with the same caption and text as a failed open.
  EXPECT_EQ(ChooseFile(nullptr, name, "Save Settings", SettingsFilter(), true), 0);
  EXPECT_EQ(ChooseFile(nullptr, name, "Open Animation", PictureFilter(), false), 0);
  ASSERT_EQ(messages.boxes.size(), 2u);
  EXPECT_EQ(messages.boxes[0].kind, common::BoxKind::Error);
  EXPECT_EQ(messages.boxes[0].caption, "ERROR Open File");
  EXPECT_EQ(messages.boxes[0].text, "GetOpenFileName returns Error #2");
  EXPECT_EQ(messages.boxes[1].text, "GetOpenFileName returns Error #-7");
}

TEST(ChooseFileTest, SmallBufferLimitsTheRequestAndEmptyBufferAsksNothing) {
  test::FakeFileChooser chooser;
  chooser.answers.push_back({true, "/a.pcx"});
  char small[8];
  // "/a.pcx" takes 7 bytes with its terminator, so it fits into 8. The request must carry the
  // smaller size, because the chooser writes the name straight into the buffer.
  ASSERT_NE(ChooseFile(nullptr, small, "Open Animation", PictureFilter(), false), 0);
  EXPECT_EQ(chooser.asked.at(0).max_file, sizeof small);
  // With no room even for a terminator the chooser must not run; the fake has no answer left and
  // would fail the test.
  EXPECT_EQ(ChooseFile(nullptr, std::span<char>(), "Open Animation", PictureFilter(), false), 0);
  EXPECT_EQ(chooser.asked.size(), 1u);
}

TEST(ChooseFileTest, WithoutAChooserNothingIsChosen) {
  // Old content shows that the name is emptied even when there is no chooser to ask.
  char name[16] = "old";
  EXPECT_EQ(ChooseFile(nullptr, name, "Open Animation", PictureFilter(), false), 0);
  EXPECT_STREQ(name, "");
}

TEST(FileFilterTest, DescriptionsAndPatterns) {
  // Order and spelling both count, including the blanks that end some descriptions. The PCX and
  // BMP pair comes first, then each format alone, then all of them together.
  const std::vector<FileFilter> pictures = {
      {"PCX,BMP ", "*.pcx;*.bmp"},
      {"PCX", "*.pcx"},
      {"BMP", "*.bmp"},
      {"PNG", "*.png"},
      {"Aseprite", "*.aseprite;*.ase"},
      {"PCX,BMP,PNG,Aseprite ", "*.pcx;*.bmp;*.png;*.aseprite;*.ase"}};
  EXPECT_EQ(std::vector<FileFilter>(PictureFilter().begin(), PictureFilter().end()), pictures);
  std::vector<FileFilter> animations = pictures;
  animations.push_back({"JSON sheet description", "*.json"});
  animations.push_back({"PCX,BMP,PNG,Aseprite,JSON ", "*.pcx;*.bmp;*.png;*.aseprite;*.ase;*.json"});
  EXPECT_EQ(std::vector<FileFilter>(AnimationFilter().begin(), AnimationFilter().end()),
            animations);
  ASSERT_EQ(SettingsFilter().size(), 1u);
  EXPECT_EQ(SettingsFilter()[0].description, ".TMB Tamblin Settings ");
  EXPECT_EQ(SettingsFilter()[0].pattern, "*.tmb");
}

// A format added to the table is offered alone and among all pictures; the chooser still opens
// on the first entry as it always did.
TEST(FileFilterTest, ANewFormatJoinsTheLists) {
  constexpr picture::PictureEnding kEndings[] = {{"webp"}};
  std::vector<picture::PictureFormat> formats(picture::PictureFormats().begin(),
                                              picture::PictureFormats().end());
  // The null members do no harm, since the lists need only the format's name and endings.
  formats.push_back({"WebP", kEndings, "WebP-Image", 0, nullptr, nullptr, nullptr});
  const std::vector<FileFilter> pictures = PictureFilterOf(formats);
  // Seven entries are the fixed pair, five single formats and the joint one. The new format lands
  // at index 5, after the four existing ones, and the pair at index 0 does not take it in.
  ASSERT_EQ(pictures.size(), 7u);
  EXPECT_EQ(pictures[0], (FileFilter{"PCX,BMP ", "*.pcx;*.bmp"}));
  EXPECT_EQ(pictures[5], (FileFilter{"WebP", "*.webp"}));
  EXPECT_EQ(pictures[6], (FileFilter{"PCX,BMP,PNG,Aseprite,WebP ",
                                     "*.pcx;*.bmp;*.png;*.aseprite;*.ase;*.webp"}));
  // JSON is added after the pictures, so it stays last in the joint entry however many formats the
  // table has.
  EXPECT_EQ(AnimationFilterOf(formats).back(),
            (FileFilter{"PCX,BMP,PNG,Aseprite,WebP,JSON ",
                        "*.pcx;*.bmp;*.png;*.aseprite;*.ase;*.webp;*.json"}));
}

}  // namespace
}  // namespace tamblin::dialog
