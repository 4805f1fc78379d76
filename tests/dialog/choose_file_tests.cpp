#include "dialog/choose_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "dialog/file_filter.h"
#include "fake_dialog.h"
#include "support/recording_message_sink.h"

namespace tamblin::dialog {
namespace {

TEST(ChooseFileTest, EveryChooserStartsWithAnEmptyName) {
  test::FakeFileChooser chooser;
  chooser.answers.push_back({true, "/home/u/first.tmb"});
  chooser.answers.push_back({true, "/home/u/second.tmb"});
  char name[1024];
  int owner = 0;
  ASSERT_NE(ChooseFile(&owner, name, "Load Settings", kSettingsFilter, false), 0);
  EXPECT_STREQ(name, "/home/u/first.tmb");
  ASSERT_NE(ChooseFile(&owner, name, "Load Settings", kSettingsFilter, false), 0);
  EXPECT_STREQ(name, "/home/u/second.tmb");
  ASSERT_EQ(chooser.asked.size(), 2u);
  EXPECT_EQ(chooser.asked[1].initial_name, "");
  EXPECT_EQ(chooser.asked[1].owner, &owner);
  EXPECT_EQ(chooser.asked[1].max_file, kChosenNameBytes);
}

TEST(ChooseFileTest, CancelShowsNothingAndFailureShowsTheCodeWithoutABlank) {
  test::RecordingMessageSink messages;
  test::FakeFileChooser chooser;
  chooser.answers.push_back({false, ""});
  chooser.answers.push_back({false, "", 2});
  chooser.answers.push_back({false, "", -7});
  char name[1024];
  EXPECT_EQ(ChooseFile(nullptr, name, "Open Animation", kPictureFilter, false), 0);
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_EQ(ChooseFile(nullptr, name, "Save Settings", kSettingsFilter, true), 0);
  EXPECT_EQ(ChooseFile(nullptr, name, "Open Animation", kPictureFilter, false), 0);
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
  ASSERT_NE(ChooseFile(nullptr, small, "Open Animation", kPictureFilter, false), 0);
  EXPECT_EQ(chooser.asked.at(0).max_file, sizeof small);
  EXPECT_EQ(ChooseFile(nullptr, std::span<char>(), "Open Animation", kPictureFilter, false), 0);
  EXPECT_EQ(chooser.asked.size(), 1u);
}

TEST(ChooseFileTest, WithoutAChooserNothingIsChosen) {
  char name[16] = "old";
  EXPECT_EQ(ChooseFile(nullptr, name, "Open Animation", kPictureFilter, false), 0);
  EXPECT_STREQ(name, "");
}

TEST(FileFilterTest, DescriptionsAndPatterns) {
  ASSERT_EQ(kPictureFilter.size(), 5u);
  EXPECT_STREQ(kPictureFilter[0].description, "PCX,BMP ");
  EXPECT_STREQ(kPictureFilter[0].pattern, "*.pcx;*.bmp");
  EXPECT_STREQ(kPictureFilter[1].description, "PCX");
  EXPECT_STREQ(kPictureFilter[2].pattern, "*.bmp");
  EXPECT_STREQ(kPictureFilter[3].description, "PNG");
  EXPECT_STREQ(kPictureFilter[3].pattern, "*.png");
  EXPECT_STREQ(kPictureFilter[4].description, "PCX,BMP,PNG ");
  EXPECT_STREQ(kPictureFilter[4].pattern, "*.pcx;*.bmp;*.png");
  ASSERT_EQ(kSettingsFilter.size(), 1u);
  EXPECT_STREQ(kSettingsFilter[0].description, ".TMB Tamblin Settings ");
  EXPECT_STREQ(kSettingsFilter[0].pattern, "*.tmb");
}

}  // namespace
}  // namespace tamblin::dialog
