cmake_minimum_required(VERSION 3.25)
# Copies the sample content tree SRC beside the program into DST.
# A file is copied when it is missing there or when the sample's copy is
# newer, so a page rewritten in the repository reaches the program while
# files the program or a learner wrote later stay. The learners' own files
# (names, numbers, records, leaderboard) are only ever copied when missing,
# and a tree that zorban-content imported is left alone entirely.
if(EXISTS "${DST}/.zorban-imported")
  message(STATUS "Content beside the program was imported; the sample is not copied over it")
  return()
endif()
file(GLOB_RECURSE files RELATIVE "${SRC}" "${SRC}/*")
set(user_files "base/spisok.000" "base/nomer.000" "base/base.000" "base/result1.cds")
foreach(rel IN LISTS files)
  set(target "${DST}/${rel}")
  if(EXISTS "${target}")
    string(TOLOWER "${rel}" lower)
    if(lower IN_LIST user_files OR NOT "${SRC}/${rel}" IS_NEWER_THAN "${target}")
      continue()
    endif()
  endif()
  get_filename_component(dir "${target}" DIRECTORY)
  file(MAKE_DIRECTORY "${dir}")
  file(COPY_FILE "${SRC}/${rel}" "${target}")
endforeach()
