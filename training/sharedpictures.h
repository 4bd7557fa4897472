#pragma once
// Items whose pictures are one and the same: the data set gives several
// signs one picture file (and some pictures are sheets of several signs),
// so after import their picture files hold the same bytes. A name drill
// must never offer two of them in one turn, where they would look alike.

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace training {

// Groups of two or more codes whose picture files hold the same bytes, in
// the order of `codes`; a code whose file cannot be read is in none.
std::vector<QStringList> SharedPictureGroups(
    const QStringList& codes, const std::function<QString(const QString&)>& pictureFile);

// Every code of the groups.
QSet<QString> CodesSharingPictures(const std::vector<QStringList>& groups);

}  // namespace training
