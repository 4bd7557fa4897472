#include "platform/errorhandler.h"
#include "platform/contenterror.h"
#include "platform/testplatform.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

class Failing : public QPushButton {
 public:
  void fail() {
    ++calls;
    throw platform::ContentError("Не удается открыть файл /x/lists/med.html");
  }
  int calls = 0;
};

TEST(ErrorHandlerTest, AFailingHandlerStopsItsStepAndShowsTheMessage) {
  platform::ScopedTestPlatform os;
  Failing button;
  QObject::connect(&button, &QPushButton::clicked, &button,
                   platform::Guard(&button, &Failing::fail));
  button.click();
  button.click();
  EXPECT_EQ(button.calls, 2);  // the window goes on working
  ASSERT_EQ(os->boxes.size(), 2u);
  EXPECT_EQ(os->boxes[0].text, "Не удается открыть файл /x/lists/med.html");
  EXPECT_EQ(os->boxes[0].caption, platform::kApplicationTitle);
}

TEST(ErrorHandlerTest, RunGuardedTellsWhetherTheStepSucceeded) {
  platform::ScopedTestPlatform os;
  EXPECT_TRUE(platform::RunGuarded([] {}));
  EXPECT_FALSE(platform::RunGuarded([] { throw std::runtime_error("boom"); }));
  EXPECT_EQ(os->boxTexts(), QStringList{"boom"});
}

}  // namespace
