# cmake --install: the launcher in the games directory, the binary beside nothing but
# itself, and everything the game reads in its data directory.
include(GNUInstallDirs)

set(TRAILS_GAMES_DIR games)
set(TRAILS_LIB_DIR ${CMAKE_INSTALL_LIBDIR}/games/trails)
set(TRAILS_DATA_DIR ${CMAKE_INSTALL_DATADIR}/games/trails)

install(TARGETS trails RUNTIME DESTINATION ${TRAILS_LIB_DIR})
install(FILES
  ${TRAILS_MEDIA_DIR}/title.pcx
  ${TRAILS_MEDIA_DIR}/title.mid
  ${TRAILS_MEDIA_DIR}/1.mid ${TRAILS_MEDIA_DIR}/2.mid ${TRAILS_MEDIA_DIR}/3.mid
  ${TRAILS_MEDIA_DIR}/4.mid ${TRAILS_MEDIA_DIR}/5.mid ${TRAILS_MEDIA_DIR}/6.mid
  ${TRAILS_MEDIA_DIR}/7.mid ${TRAILS_MEDIA_DIR}/8.mid
  ${TRAILS_MEDIA_DIR}/scream.wav
  ${TRAILS_MEDIA_DIR}/patches.cfg
  DESTINATION ${TRAILS_DATA_DIR})

# The prefix is known only when installing (--prefix may override the configured
# one), so the files that name installed paths are written then.
install(CODE "
  set(root \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}\")
  set(TRAILS_INSTALL_DATADIR \"\${CMAKE_INSTALL_PREFIX}/${TRAILS_DATA_DIR}\")
  set(TRAILS_INSTALL_BINARY \"\${CMAKE_INSTALL_PREFIX}/${TRAILS_LIB_DIR}/trails\")
  set(TRAILS_PATCH_INDEX \"\${TRAILS_INSTALL_DATADIR}/patches.cfg\")
  configure_file(\"${CMAKE_SOURCE_DIR}/tools/audio/allegro.cfg.in\"
    \"\${root}/${TRAILS_DATA_DIR}/allegro.cfg\" @ONLY)
  configure_file(\"${CMAKE_SOURCE_DIR}/dist/trails.in\"
    \"\${root}/${TRAILS_GAMES_DIR}/trails\" @ONLY
    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  message(STATUS \"Installing: \${root}/${TRAILS_GAMES_DIR}/trails\")
")
