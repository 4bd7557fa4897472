cmake_minimum_required(VERSION 3.25)
# Copies the sample content tree SRC beside the program into DST.
# Pages, pictures, lists and banks are refreshed when they differ; the
# learners' own files (names, numbers, records, leaderboard) are copied
# only when missing, so a rebuild never wipes a learner's data.
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
set(user_files "base/spisok.000" "base/nomer.000" "base/base.000" "base/result1.cds")
foreach(rel IN LISTS files)
  string(TOLOWER "${rel}" lower)
  if(lower IN_LIST user_files AND EXISTS "${DST}/${rel}")
    continue()
  endif()
  get_filename_component(dir "${DST}/${rel}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}/${rel}" "${DST}/${rel}" ONLY_IF_DIFFERENT)
endforeach()
