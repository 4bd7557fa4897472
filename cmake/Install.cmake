# Installation and the Debian package.
#
#   cmake --install build --prefix DIR
#   (cd build && cpack -G DEB)
#
# The program and the content tool go to bin/, the module of the progress
# windows to lib/zorban/plugins, the sample content tree to
# share/zorban (found from the executable, see platform/contentlocation.h),
# the desktop entry, icons and AppStream metainfo where desktops look.
include(GNUInstallDirs)

set(ZORBAN_APP_ID ru.kelmo.zorban)
set(ZORBAN_PACKAGING ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS zorban zorban-content RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The progress windows' module, in the program's own folder under lib/ (a
# folder below it, so that the package runs no ldconfig for a private module;
# progress/progresswindows.h looks for it there).
install(TARGETS zorban-progresswindows LIBRARY DESTINATION lib/zorban/plugins)
# From the repository, never from the build's copy, which holds a learner's
# files or an imported tree.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/zorban)
install(FILES ${ZORBAN_PACKAGING}/${ZORBAN_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${ZORBAN_PACKAGING}/${ZORBAN_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${ZORBAN_PACKAGING}/${ZORBAN_APP_ID}.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The PNG sizes of the icon, drawn from the SVG at build time.
add_executable(zorban-rendericon ${ZORBAN_PACKAGING}/rendericon.cpp)
target_link_libraries(zorban-rendericon PRIVATE Qt6::Gui Qt6::Svg)
set(icon_sizes 16 24 32 48 64 128 256)
set(icon_dir ${CMAKE_BINARY_DIR}/icons/hicolor)
set(icon_files)
foreach(size IN LISTS icon_sizes)
  list(APPEND icon_files ${icon_dir}/${size}x${size}/apps/${ZORBAN_APP_ID}.png)
endforeach()
add_custom_command(OUTPUT ${icon_files}
  COMMAND zorban-rendericon ${ZORBAN_PACKAGING}/${ZORBAN_APP_ID}.svg ${icon_dir} ${ZORBAN_APP_ID}
          ${icon_sizes}
  DEPENDS zorban-rendericon ${ZORBAN_PACKAGING}/${ZORBAN_APP_ID}.svg
  COMMENT "Drawing the icon's PNG sizes")
add_custom_target(icons ALL DEPENDS ${icon_files})
install(DIRECTORY ${icon_dir}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The manual pages, and what Debian asks of every package: its copyright and
# its changelog; compressed as dpkg does.
set(compressed)
foreach(file zorban.1 zorban-content.1 changelog)
  set(gz ${CMAKE_BINARY_DIR}/packaging/${file}.gz)
  add_custom_command(OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/packaging
    COMMAND gzip -9nc ${ZORBAN_PACKAGING}/${file} > ${gz}
    DEPENDS ${ZORBAN_PACKAGING}/${file}
    VERBATIM)
  list(APPEND compressed ${gz})
endforeach()
add_custom_target(compressed-docs ALL DEPENDS ${compressed})
install(FILES ${CMAKE_BINARY_DIR}/packaging/zorban.1.gz
              ${CMAKE_BINARY_DIR}/packaging/zorban-content.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${ZORBAN_PACKAGING}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME zorban)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kelmo <zorban@kelmo.ru>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "study aid for the Russian road traffic rules")
set(CPACK_PACKAGE_DESCRIPTION
    "Learners read the traffic rules, signs, markings and other documents, drill\n"
    "sign and marking names and rules, drill the vehicle-admission and first-aid\n"
    "questions, take an exam and compete for a leaderboard. Several learners\n"
    "share one installation.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Dependencies from the linked libraries: Debian's own Qt packages.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The progress store's SQL drivers (SQLite on one PC, PostgreSQL for a
# classroom server) and Qt's Russian translations are files Qt loads, and
# the search and the instructor's password open libstemmer and libsodium
# themselves: shlibdeps cannot see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6sql6-sqlite, libqt6sql6-psql, qt6-translations-l10n, libstemmer0d, libsodium23")
# The open exam data set's pictures are WebP; the import needs this reader.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS qt6-image-formats-plugins)
set(CPACK_DEBIAN_PACKAGE_GENERATE_MD5SUMS ON)
set(CPACK_GENERATOR DEB)
include(CPack)
