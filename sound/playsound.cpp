// zorban-sound FILE.wav on Windows without Qt Multimedia: plays the WAV file
// through winmm and ends when it has played. Exit status 0 when it played,
// 1 when it could not, as the Qt Multimedia player.

#include <windows.h>

#include <mmsystem.h>
#include <shellapi.h>

int main() {
  int count = 0;
  // The file name as Windows passed it, in UTF-16: a Cyrillic folder stays
  // whole.
  wchar_t** arguments = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!arguments || count != 2) return 2;
  const bool played =
      ::PlaySoundW(arguments[1], nullptr, SND_FILENAME | SND_SYNC | SND_NODEFAULT) != FALSE;
  ::LocalFree(arguments);
  return played ? 0 : 1;
}
