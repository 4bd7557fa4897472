#pragma once
// A PC of a school's server: the scratch database prepared by "classroom
// init" as its owner (the instructor's password left as it is), and the
// learners' role the PCs log in as.

#include "tests/support/testserver.h"
#include "tools/zorban-content/classroomsetup.h"

#include <gtest/gtest.h>

namespace classroom_testing {

inline classroom::ServerSettings AsLearnerPC(const testing_support::ScratchDatabase& database) {
  const content_tool::ClassroomReport init = content_tool::InitClassroom(database.settings());
  EXPECT_TRUE(init.ok) << init.lines.join('\n').toStdString();
  classroom::ServerSettings learner = database.settings();
  learner.user = QLatin1String(classroom::kLearnerRole);
  return learner;
}

}  // namespace classroom_testing
