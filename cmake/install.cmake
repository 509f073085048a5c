# `cmake --install` and `cpack -G DEB` (scripts/build-deb.sh): the game, its whole data folder
# (new scenes and sprites under assets/ need no change here), a menu entry, icons drawn from the
# game's own art at the usual hicolor sizes, AppStream metadata, a manual page and the
# package's copyright and changelog.
include(GNUInstallDirs)

set(WD_APP_ID "com.westerndefense.game")       # AppStream id and desktop file name
set(WD_RELEASE_DATE "2026-12-24")             # the date of PROJECT_VERSION
set(WD_CHANGELOG_DATE "Thu, 24 Dec 2026 12:00:00 +0000")
set(WD_ICON_SIZES 16 22 24 32 48 64 128 256)
set(WD_PACKAGING_OUT ${CMAKE_BINARY_DIR}/packaging)

# Icons: the cowboy's portrait badge, redrawn at each size.
add_executable(make_icons ${PROJECT_SOURCE_DIR}/tools/make_icons.cpp)
target_link_libraries(make_icons PRIVATE wd_gfx wd_warnings)
set(WD_ICON_SPRITE ${PROJECT_SOURCE_DIR}/assets/sprites/player/portrait0.spr)
set(WD_ICON_FILES)
foreach(size IN LISTS WD_ICON_SIZES)
  list(APPEND WD_ICON_FILES ${WD_PACKAGING_OUT}/icons/${size}x${size}/westerndefense.png)
endforeach()
add_custom_command(OUTPUT ${WD_ICON_FILES}
                   COMMAND make_icons ${WD_ICON_SPRITE} ${PROJECT_SOURCE_DIR}/assets/sprites/palette.pal
                           ${WD_PACKAGING_OUT}/icons ${WD_ICON_SIZES}
                   DEPENDS make_icons ${WD_ICON_SPRITE} ${PROJECT_SOURCE_DIR}/assets/sprites/palette.pal
                   COMMENT "Drawing the menu icons" VERBATIM)

# Text files with the version in them; the changelog compressed as Debian wants it (gzip -9,
# no time stamp, so the package is reproducible). The manual page names the data folder, known
# only at install time: it is made then (below).
configure_file(${PROJECT_SOURCE_DIR}/packaging/metainfo.xml.in ${WD_PACKAGING_OUT}/${WD_APP_ID}.metainfo.xml @ONLY)
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${WD_PACKAGING_OUT}/changelog @ONLY)
find_program(WD_GZIP gzip REQUIRED)
add_custom_command(OUTPUT ${WD_PACKAGING_OUT}/changelog.gz
                   COMMAND ${WD_GZIP} -9 -n -c ${WD_PACKAGING_OUT}/changelog > ${WD_PACKAGING_OUT}/changelog.gz
                   DEPENDS ${WD_PACKAGING_OUT}/changelog VERBATIM)
add_custom_target(wd_install_files ALL DEPENDS ${WD_ICON_FILES} ${WD_PACKAGING_OUT}/changelog.gz)

# A `bin/westerndefense` link beside `games/`, so a prefix whose bin/ folder is on PATH
# (~/.local/bin on Debian) starts the game by name. The package leaves it out: Debian's PATH
# has /usr/games.
option(WD_INSTALL_BIN_LINK "Install <prefix>/bin/westerndefense, a link to the game" ON)

install(TARGETS westerndefense RUNTIME DESTINATION ${WD_INSTALL_BINDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/ DESTINATION ${WD_INSTALL_DATADIR}/assets)
foreach(size IN LISTS WD_ICON_SIZES)
  install(FILES ${WD_PACKAGING_OUT}/icons/${size}x${size}/westerndefense.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${WD_PACKAGING_OUT}/${WD_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${WD_PACKAGING_OUT}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/westerndefense)
# The menu entry names the installed executable by its full path, and the manual page the data
# folder, both known only at install time (`cmake --install --prefix`, or /usr inside the
# package). Each prefix gets its own copies: installs into several prefixes at once (the tests)
# must not hand each other their paths.
install(CODE "
  set(WD_EXEC \"\${CMAKE_INSTALL_PREFIX}/${WD_INSTALL_BINDIR}/westerndefense\")
  set(WD_MAN_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${WD_INSTALL_DATADIR}\")
  set(PROJECT_VERSION \"${PROJECT_VERSION}\")
  set(WD_RELEASE_DATE \"${WD_RELEASE_DATE}\")
  string(MD5 WD_PREFIX_KEY \"\${CMAKE_INSTALL_PREFIX}\")
  set(WD_OUT \"${WD_PACKAGING_OUT}/installed/\${WD_PREFIX_KEY}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/westerndefense.desktop.in\" \"\${WD_OUT}/${WD_APP_ID}.desktop\" @ONLY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\" TYPE FILE
       FILES \"\${WD_OUT}/${WD_APP_ID}.desktop\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/westerndefense.6.in\" \"\${WD_OUT}/westerndefense.6\" @ONLY)
  execute_process(COMMAND \"${WD_GZIP}\" -9 -n -f \"\${WD_OUT}/westerndefense.6\" COMMAND_ERROR_IS_FATAL ANY)
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man6\" TYPE FILE
       FILES \"\${WD_OUT}/westerndefense.6.gz\")
")
if(WD_INSTALL_BIN_LINK)
  file(RELATIVE_PATH WD_BIN_TO_GAME "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix/${WD_INSTALL_BINDIR}/westerndefense")
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"${WD_BIN_TO_GAME}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/westerndefense\" SYMBOLIC)
    message(STATUS \"Installing: \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/westerndefense -> ${WD_BIN_TO_GAME}\")
  ")
endif()

# The .deb: dependencies computed from the binary by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME westerndefense)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Western Defense developers <developers@westerndefense.com>")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# CPack writes the summary as the synopsis and indents the lines of the description under it.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "western arcade shooter against zombies")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Defend the house at the edge of a western town by tapping the attack zones
while zombies come out of its windows, its door, the bush, the cactus and
the skull. Waves follow a fixed table, bosses fight twice each, power-ups
come out of an item box, and the coins of every game buy upgrades in the
shop. Every text exists in Spanish and English.")
include(CPack)

# The package setup script, on stand-ins for apt-get and sudo.
if(WD_TESTS)
  add_test(NAME setup_script COMMAND bash ${PROJECT_SOURCE_DIR}/tests/scripts/setup_test.sh ${PROJECT_SOURCE_DIR}/scripts/setup.sh)
endif()
# The README followed on a fresh Debian 12 root file system (scripts/check-fresh.sh): the ci
# preset's suite runs it from scripts/test.sh (which sets WD_FRESH_SYSTEM_TEST=1) where root and
# Debian's archive are there; it skips, saying why, elsewhere and in a ctest run by hand (it
# takes minutes).
option(WD_FRESH_CHECK "Test the README on a fresh Debian 12 root file system (root and the archive)" OFF)
if(WD_TESTS AND WD_FRESH_CHECK)
  add_test(NAME fresh_system COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-fresh.sh --from-suite)
  set_tests_properties(fresh_system PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 2400 LABELS fresh
                       ENVIRONMENT "WD_FRESH_DIR=${CMAKE_BINARY_DIR}/fresh")
endif()
