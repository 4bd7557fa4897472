#pragma once

// The modes of the training window.
enum TrainingMode : int {
  tmSignNames = 1,
  tmMarkingNames = 2,
  tmSignPlacement = 3,
  tmMarkingRules = 4,
  tmCompetition = 5,
  tmVehicleAdmission = 6,
  tmExam = 7,
  tmFirstAid = 8,
  // Questions run out or a competition stopped; not a mode of its own.
  tmFinished = 100,
};
