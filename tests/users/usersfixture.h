#pragma once
// A content tree with the user files, the main window (the record routine
// and its buffers live there) and a log of the notices a dialog sends.

#include "platform/contentpaths.h"
#include "platform/notices.h"
#include "shell/Ralv1.h"
#include "tests/support/contentfixture.h"

#include <QDialog>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

// Readable failure messages for texts and lists of texts.
inline void PrintTo(const QString& text, std::ostream* os) {
  *os << '"' << text.toStdString() << '"';
}

namespace users_tests {

// The box of a user file that would not open.
inline QString OpenFailure(const QString& fileName) {
  return "Ошибка 0 обнаружена при открытии файла \n" +
         platform::ResolveContentPath(ProgramDir(), fileName);
}

struct NoticeLog : platform::NoticeTarget {
  std::vector<int> notices;
  void receiveNotice(int message) override { notices.push_back(message); }
};

class UsersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::ClearSettings();
    tree.writeUserFiles();
    hub = std::make_unique<TRalver>();
  }
  void TearDown() override { hub.reset(); }

  platform::TestPlatform& platform() { return tree.platform(); }
  QStringList boxTexts() const { return const_cast<UsersTest*>(this)->platform().boxTexts(); }
  // `count` integers of the record file written with one value, so that a
  // test sees which of them the dialog cleared.
  void fillRecords(int count, int value) {
    QByteArray bytes(count * 4, '\0');
    for (int i = 0; i < count; ++i) memcpy(bytes.data() + 4 * i, &value, 4);
    tree.writeBytes("Base/base.000", bytes);
  }
  void makeReadOnly(const QString& relative) {
    QFile::setPermissions(tree.path(relative), QFileDevice::ReadOwner | QFileDevice::ReadUser |
                                                   QFileDevice::ReadGroup | QFileDevice::ReadOther);
  }

  testing_support::ContentTree tree;
  std::unique_ptr<TRalver> hub;
  NoticeLog log;
};

}  // namespace users_tests
