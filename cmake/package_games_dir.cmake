# Run by CPack on what it is about to package: Debian keeps a game's
# program in /usr/games. The game finds its data from there as from
# /usr/bin, in ../share/tarnwyk.
set(root ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(EXISTS ${root}/bin/tarnwyk)
  file(MAKE_DIRECTORY ${root}/games)
  file(RENAME ${root}/bin/tarnwyk ${root}/games/tarnwyk)
  file(REMOVE_RECURSE ${root}/bin)
endif()
