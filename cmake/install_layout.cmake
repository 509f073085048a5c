# Where `cmake --install` and the .deb put the game, relative to the install prefix. Debian
# keeps games in /usr/games and their data in /usr/share/games/<name>.
set(WD_INSTALL_BINDIR "games" CACHE STRING "Folder of the game's executable, relative to the install prefix")
set(WD_INSTALL_DATADIR "share/games/westerndefense" CACHE STRING "Folder of the game's data, relative to the install prefix")
foreach(var WD_INSTALL_BINDIR WD_INSTALL_DATADIR)
  if(IS_ABSOLUTE "${${var}}")
    message(FATAL_ERROR "${var} must be relative to the install prefix (the game finds its data from its own file)")
  endif()
endforeach()
# The executable looks for its data at this path from its own folder.
file(RELATIVE_PATH WD_DATA_FROM_BINARY "/prefix/${WD_INSTALL_BINDIR}" "/prefix/${WD_INSTALL_DATADIR}/assets")
