#pragma once
// Pictures of the data set (SVG, PNG, JPEG, WebP, GIF) made into the GIF
// files the program's picture controls show; pictures for HTML views are
// kept as they are where the program shows them.

#include <QImage>
#include <QSize>
#include <QString>

#include <functional>
#include <vector>

namespace tickets {
class ShowablePictures;
}

namespace content_tool {

// The size that fits `size` into `box`, keeping its proportions; never
// larger than `size` unless `enlarge`.
QSize FitInto(const QSize& size, const QSize& box, bool enlarge);

// Reads a picture file, scaled to fit `box` (SVG is drawn at that size, so
// it may grow; other pictures grow only when `enlarge`). A null image and
// the reason in `error` when the file cannot be read.
QImage LoadPicture(const QString& path, const QSize& box, bool enlarge, QString* error);

// The picture with at most `colours` opaque colours (median cut; pixels
// less than half opaque become fully transparent), so that a GIF of it
// keeps every colour exactly and its transparency.
QImage ReduceColours(const QImage& image, int colours = 255);

struct PictureJob {
  QString source;  // full path of the data set's picture
  QString target;  // full path of the GIF to write
  QSize box;
  bool enlarge = false;
  // A JPEG, PNG or WebP that fits `box` is copied as it is, under the
  // source's extension in place of the target's ".gif".
  bool keepShowable = false;
  // Filled by ConvertPictures; `target` names the file written.
  bool done = false;
  QString error{};
};

// Converts every job, on `threads` threads (0: one for each core), the
// pictures kept as they are read through `showable`; `progress` is called
// (from any thread, one call at a time) with the number of jobs finished.
void ConvertPictures(std::vector<PictureJob>& jobs, tickets::ShowablePictures& showable,
                     int threads, const std::function<void(int)>& progress);

}  // namespace content_tool
