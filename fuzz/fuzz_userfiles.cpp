// The user files as the program reads them: the names list, the number and
// record files through the record routine, and the password settings. The
// first byte picks the file the rest of the input becomes.

#include "fuzzsupport.h"

#include "platform/contenterror.h"
#include "platform/contentpaths.h"
#include "users/recordfileio.h"
#include "users/registration.h"
#include "users/userfiles.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const char* const files[] = {"Base/spisok.000", "Base/nomer.000", "Base/base.000",
                                      "Base/settings.ini"};
  fuzzing::WriteFile("Base/spisok.000", "Admin\r\n");
  fuzzing::WriteFile("Base/nomer.000", QByteArray(8, '\0'));
  fuzzing::WriteFile("Base/base.000", {});
  fuzzing::WriteFile("Base/settings.ini", {});
  fuzzing::WriteFile(QString::fromLatin1(files[fuzzing::Selector(data, size) % 4]),
                     fuzzing::Rest(data, size));

  QStringList names;
  try {
    names = ReadUserNames();
  } catch (const platform::ContentError&) {
  }
  for (qsizetype n = 0; n < names.size() && n < 100; ++n)
    (void)UserNameProblem(UserNameOf(names, static_cast<int>(n)));

  static auto records = std::make_unique<users::RecordFileIO>();
  int last = 0;
  if (const auto numbers = records->ReadInts(NomerFileName, 0, 2)) last = numbers->at(1);
  const int n = users::NumberToHandOut(last, names.size());
  if (n < 1 || n > 99) __builtin_trap();  // never a number outside 1 to 99
  (void)records->ReadInts(BaseFileName, n * kUserRecordSize, kUserRecordSize);
  (void)UserPassword(n, LoadPasswordSettings());
  return 0;
}
