#pragma once
// `zorban-content import DATASET DIR`: builds a content tree from a folder
// in the layout of the open exam data set (signs/signs.json,
// markup/markup.json, penalties/penalties.json, questions/<category>/...,
// images/...). What the data set lacks comes from a sample tree. The
// learners' files of an existing tree are never touched.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <utility>
#include <vector>

namespace content_tool {

struct ImportOptions {
  QString dataset;
  QString target;
  QString sample;                                // the sample tree of the parts the data set lacks
  QString category = QStringLiteral("A_B");      // questions/<category>
  bool allTopics = false;                        // every other topic into the exam bank too
  std::function<void(const QString&)> progress;  // one line of progress at a time
  QList<QByteArray> readableFormats;  // picture formats to take as readable; empty: this Qt's
  int threads = 0;  // for the pictures and the pages; 0: one for each core, 1: one after another
};

struct ImportReport {
  std::vector<std::pair<QString, int>> imported;
  std::vector<std::pair<QString, int>> skipped;  // by reason
  QStringList notes;                             // files kept, parts taken from the sample
  int skippedCount(const QString& reason) const;
  int importedCount(const QString& what) const;
  QString text() const;
};

// Throws platform::ContentError when the data set or the target cannot be
// used at all; anything smaller is skipped and counted in the report.
ImportReport ImportDataset(const ImportOptions& options);

// The sample tree of the running tool: beside it after a build, the
// installed tree after an installation.
QString DefaultSampleTree();

}  // namespace content_tool
