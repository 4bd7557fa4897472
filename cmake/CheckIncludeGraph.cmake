# The folders' include graph stays a tree of layers:
# - only shell/ includes shell/ (the main window is the top; the tests and
#   benchmarks of the whole program may include it too);
# - no folder reaches itself through the includes of other folders.
# A folder is the first part of a path ("users" for users/registration.cpp).
#
#   cmake -DSOURCE_DIR=<tree> -P CheckIncludeGraph.cmake
#   cmake -DSELF_TEST=ON -DWORK_DIR=<scratch> -P CheckIncludeGraph.cmake
cmake_minimum_required(VERSION 3.20)

# Folders whose files may include shell/.
set(SHELL_CLIENTS shell tests bench)

# Sets `out` to the list of problems found in the tree at `root`.
function(check_include_graph root out)
  file(GLOB_RECURSE files RELATIVE "${root}" "${root}/*.h" "${root}/*.cpp")
  set(problems "")
  set(folders "")
  foreach(file IN LISTS files)
    if(file MATCHES "^(build|\\.)" OR file MATCHES "(CMakeFiles|_autogen)/")
      continue()
    endif()
    string(REGEX MATCH "^[^/]+" from "${file}")
    if(from STREQUAL file)
      continue()  # a file at the top belongs to no folder
    endif()
    file(STRINGS "${root}/${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^/\"]+/")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[^\"]*\"([^/\"]+)/.*$" "\\1" to "${line}")
      if(to STREQUAL from OR NOT IS_DIRECTORY "${root}/${to}")
        continue()
      endif()
      if(to STREQUAL "shell" AND NOT from IN_LIST SHELL_CLIENTS)
        list(APPEND problems "${file} includes shell/ (only the main window's folder may)")
      endif()
      list(APPEND folders "${from}" "${to}")
      if(NOT DEFINED "edge_${from}_${to}")
        set("edge_${from}_${to}" "${file}")
        list(APPEND "next_${from}" "${to}")
      endif()
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES folders)

  # A folder on a cycle reaches itself; the cycle's edges are those between
  # folders that reach each other.
  foreach(folder IN LISTS folders)
    set(reached "")
    set(work ${next_${folder}})
    while(work)
      list(POP_FRONT work node)
      if(NOT node IN_LIST reached)
        list(APPEND reached "${node}")
        list(APPEND work ${next_${node}})
      endif()
    endwhile()
    set("reach_${folder}" ${reached})
  endforeach()
  foreach(folder IN LISTS folders)
    if(NOT folder IN_LIST "reach_${folder}")
      continue()
    endif()
    set(edges "")
    foreach(to IN LISTS "next_${folder}")
      if(folder IN_LIST "reach_${to}" OR to STREQUAL folder)
        list(APPEND edges "${to} (${edge_${folder}_${to}})")
      endif()
    endforeach()
    list(JOIN edges ", " edges)
    list(APPEND problems "${folder}/ is on an include cycle through ${edges}")
  endforeach()
  set(${out} "${problems}" PARENT_SCOPE)
endfunction()

function(write_tree root)
  file(REMOVE_RECURSE "${root}")
  foreach(pair IN LISTS ARGN)
    string(REPLACE "=" ";" parts "${pair}")
    list(GET parts 0 file)
    list(GET parts 1 target)
    file(WRITE "${root}/${file}" "#include \"${target}\"\n")
  endforeach()
endfunction()

if(SELF_TEST)
  # Layers in order pass; a cycle and an include of shell/ from below are found.
  write_tree("${WORK_DIR}/good" "shell/a.cpp=users/b.h" "users/b.h=platform/c.h"
             "platform/c.h=platform/d.h" "tests/t.cpp=shell/a.h")
  check_include_graph("${WORK_DIR}/good" found)
  if(found)
    message(FATAL_ERROR "a layered tree is refused: ${found}")
  endif()
  write_tree("${WORK_DIR}/bad" "shell/a.cpp=users/b.h" "users/b.cpp=shell/a.h"
             "reading/r.cpp=training/t.h" "training/t.cpp=reading/r.h" "platform/p.h=platform/q.h")
  check_include_graph("${WORK_DIR}/bad" found)
  list(JOIN found "\n" text)
  foreach(expected "users/b.cpp includes shell/" "users/ is on an include cycle"
                   "reading/ is on an include cycle through training" "training/ is on")
    string(FIND "${text}" "${expected}" at)
    if(at EQUAL -1)
      message(FATAL_ERROR "not found: ${expected}\nfound:\n${text}")
    endif()
  endforeach()
  if(text MATCHES "platform")
    message(FATAL_ERROR "a folder including itself counts as a cycle:\n${text}")
  endif()
  message(STATUS "include graph check finds what it should")
  return()
endif()

check_include_graph("${SOURCE_DIR}" found)
if(found)
  list(JOIN found "\n  " text)
  message(FATAL_ERROR "The folders' includes are not layered:\n  ${text}")
endif()
message(STATUS "include graph: layered, shell/ included only from above")
