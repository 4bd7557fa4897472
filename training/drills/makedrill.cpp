#include "training/drills/makedrill.h"

#include "training/drills/examdrills.h"
#include "training/drills/namedrill.h"
#include "training/drills/placementdrill.h"
#include "training/drills/questiondrill.h"

namespace training {

namespace {

// A window not set up yet, or set up for a number that is no mode: it lays
// out as the names drill and takes no answer.
class NoDrill : public Drill {
 public:
  NoDrill(int mode, DrillScreen& screen) : Drill(training::Mode(mode), screen) {
    SetMode(static_cast<TrainingMode>(mode));
  }
  void Setup() override {}
  DrillLayout Layout() const override { return {}; }
  int RightPosition() const override { return 0; }

 protected:
  void RemoveLearnt() override {}
};

}  // namespace

std::unique_ptr<Drill> MakeDrill(int mode, DrillScreen& screen) {
  const ModeRow& row = Mode(mode);
  switch (row.kind) {
    case ModeKind::Names:
      return std::make_unique<NameDrill>(row, screen);
    case ModeKind::Placement:
      return std::make_unique<PlacementDrill>(row, screen);
    case ModeKind::Competition:
      return std::make_unique<CompetitionDrill>(row, screen);
    case ModeKind::Exam:
      return std::make_unique<ExamDrill>(row, screen);
    case ModeKind::BankDrill:
      return std::make_unique<BankDrill>(row, screen);
    case ModeKind::None:
      break;
  }
  return std::make_unique<NoDrill>(mode, screen);
}

}  // namespace training
