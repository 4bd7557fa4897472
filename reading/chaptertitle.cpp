#include "reading/chaptertitle.h"

#include "platform/contenterror.h"
#include "platform/contentfile.h"
#include "platform/contenttext.h"
#include "reading/pagetext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

#include <cstring>

namespace reading {
namespace {

// Positions in the comments below count from 1, as the rule is told.
bool IsTitleWord(const QString& word) {
  return word == QLatin1String("title") || word == QLatin1String("Title") ||
         word == QLatin1String("TITLE");
}

}  // namespace

std::optional<QString> TitleInLine(const QString& line) {
  if (auto match = MatchTitle(line)) return match->entry;
  return std::nullopt;
}

std::optional<TitleMatch> MatchTitle(const QString& line) {
  const QString s = TrimControls(line);
  const qsizetype L = s.size();
  qsizetype found = 0;
  // i = 1 .. L-1: s[i] is "<", more than five characters follow it, and the
  // five from i+1 are the tag word.
  for (qsizetype i = 1; i <= L - 1; ++i) {
    if (s.at(i - 1) != u'<' || L - i <= 5) continue;
    if (IsTitleWord(TrimControls(s.mid(i, 5)))) {
      found = i;
      break;
    }
  }
  if (found == 0) return std::nullopt;
  const qsizetype i = found;
  // The L-i-7 characters from i+7: past the seven of "<title>", and short
  // of the line's last character.
  const qsizetype count = L - i - 7;
  const QString t = count >= 1 ? TrimControls(s.mid(i + 6, count)) : QString();
  // A "<" at positions 1 .. length(t)-1 ends the entry.
  const qsizetype bracket = t.indexOf(u'<');
  if (bracket >= 0 && bracket <= t.size() - 2) return TitleMatch{t.left(bracket), true};
  return TitleMatch{s, false};
}

std::optional<QString> FindTitle(const QStringList& lines) {
  for (const QString& line : lines)
    if (auto entry = TitleInLine(line)) return entry;
  return std::nullopt;
}

std::optional<QString> FindPageTitle(const QByteArray& page) { return PageTitleReader()(page); }

std::optional<QString> PageTitleReader::operator()(const QByteArray& page) {
  const QByteArray encoding = PageEncoding(page);
  if (encoding.startsWith("UTF-16"))
    return FindTitle(platform::SplitContentLines(DecodePage(page)));
  // Windows-1251, most pages' encoding, by its own table.
  const bool cp1251 = platform::IsCp1251Name(encoding);
  if (!cp1251 && (encoding != FEncoding || !FDecoder.isValid())) {
    FEncoding = encoding;
    FDecoder = QStringDecoder(encoding.constData());
  }
  FDecoder.resetState();
  // Every other encoding a page may use keeps "<", CR and LF as single
  // bytes, so the bytes split into lines as they stand and only lines that
  // can hold a tag need decoding.
  const char* data = page.constData();
  const qsizetype size = page.size();
  qsizetype start = PageMarkSize(page);
  while (start < size) {
    qsizetype end = start;
    while (end < size && data[end] != '\r' && data[end] != '\n') ++end;
    if (std::memchr(data + start, '<', static_cast<size_t>(end - start))) {
      const QByteArrayView bytes(data + start, end - start);
      const QString line = cp1251 ? platform::DecodeCp1251(bytes) : QString(FDecoder.decode(bytes));
      if (auto entry = TitleInLine(line)) return entry;
    }
    if (end < size && data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return std::nullopt;
}

namespace {

// The whole of one page file. A FIFO or a device would block open() or
// never end, a sparse file of gigabytes would be read whole: refused by name.
QByteArray ReadPage(const QString& path) {
  platform::ContentFile file = platform::ReadContentFile(path);
  if (!file.read()) throw platform::ContentError(file.error);
  return std::move(file.bytes);
}

}  // namespace

ChapterList ScanChapters(const QString& folder, const QString& stem) {
  ChapterList list;
  // One listing of the folder serves every page name.
  QHash<QString, QString> byLowerName;
  const QStringList names = QDir(folder).entryList(
      QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
  byLowerName.reserve(names.size());
  for (const QString& name : names) {
    const QString key = name.toLower();
    // Names that differ only in case: the first in name order, as a lookup
    // of a single content path takes it.
    auto it = byLowerName.find(key);
    if (it == byLowerName.end())
      byLowerName.insert(key, name);
    else if (name < it.value())
      it.value() = name;
  }
  const QString lowerStem = stem.toLower();
  const QString prefix = folder + '/';
  PageTitleReader readTitle;
  for (int k = 1;; ++k) {
    const QString wanted =
        lowerStem + QString::number(k).rightJustified(3, '0') + QStringLiteral(".html");
    const auto it = byLowerName.constFind(wanted);
    if (it == byLowerName.constEnd()) break;
    list.pageCount = k;
    try {
      if (auto entry = readTitle(ReadPage(prefix + it.value()))) list.entries << *entry;
    } catch (const platform::ContentError& error) {
      // The page still counts: the pages after it keep their numbers.
      list.errors << error.message();
    }
  }
  return list;
}

}  // namespace reading
