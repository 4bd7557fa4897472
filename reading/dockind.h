#pragma once

// The document collections of the reader.
enum DocKind : int {
  dkRules = 1,
  dkSigns = 2,
  dkMarkings = 3,
  dkFaults = 4,
  dkRecords = 5,
};
