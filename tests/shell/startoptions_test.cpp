// The program's command line.

#include "shell/startoptions.h"

#include <gtest/gtest.h>

namespace {

using shell::ParseStartOptions;
using Action = shell::StartOptions::Action;

TEST(StartOptionsTest, ReadsTheOptionsAndRefusesTheRest) {
  struct Case {
    QStringList arguments;
    Action action;
    QString contentDir;
    QString problem;
  };
  const Case cases[] = {
      {{}, Action::Run, "", ""},
      {{"--content", "/srv/zorban"}, Action::Run, "/srv/zorban", ""},
      {{"--content=/srv/zorban"}, Action::Run, "/srv/zorban", ""},
      {{"--version"}, Action::Version, "", ""},
      {{"--bogus", "--help"}, Action::Help, "", "unknown option \"--bogus\""},
      {{"--version", "-h"}, Action::Help, "", ""},
      {{"--bogus"}, Action::Refuse, "", "unknown option \"--bogus\""},
      {{"tree"}, Action::Refuse, "", "unknown argument \"tree\""},
      {{"--content"}, Action::Refuse, "", "--content needs a folder"},
  };
  for (const Case& c : cases) {
    const auto options = ParseStartOptions(c.arguments);
    const std::string label = c.arguments.join(' ').toStdString();
    EXPECT_EQ(options.action, c.action) << label;
    EXPECT_EQ(options.contentDir, c.contentDir) << label;
    EXPECT_EQ(options.problem, c.problem) << label;
  }
  EXPECT_TRUE(ParseStartOptions({"--quit-after-start"}).quitAfterStart);
  EXPECT_FALSE(shell::UsageText().contains("quit-after-start"));
}

}  // namespace
