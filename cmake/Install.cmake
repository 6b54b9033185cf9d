# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules.
#
#   cmake --install build [--prefix /usr]        (DESTDIR is honoured)
#
# The Debian package (debian/, built by scripts/build-deb.sh) installs through
# these rules too.
#
# Installs the programs, the file type application/x-zeltra for *.zlt, and,
# with the window, its desktop entry, AppStream metadata, icons and the
# entries of the file managers' context menus; manual pages for both, the
# user's guide and the bash completion of zeltra-cli.

include(GNUInstallDirs)

set(ZELTRA_DIST_DIR ${PROJECT_SOURCE_DIR}/dist)
# The one name under which desktops and software centres know the window: the
# desktop entry, the AppStream metadata and the icon carry it.
set(ZELTRA_APP_ID org.example.zeltra)
set(ZELTRA_METAINFO ${ZELTRA_DIST_DIR}/${ZELTRA_APP_ID}.metainfo.xml)
set(ZELTRA_DIST_BUILD_DIR ${PROJECT_BINARY_DIR}/dist)
# 32 x 32 is what the window itself shows; the larger sizes serve menus,
# docks and file managers, the scalable form everything in between.
set(ZELTRA_ICON_SIZES 16 22 24 32 48 64 128 256)

install(TARGETS zeltra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The file type is useful to the command-line tool alone too: file managers
# name .zlt files by it.
install(FILES ${ZELTRA_DIST_DIR}/zeltra-mime.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
  RENAME zeltra.xml)

# The date of the newest release, from the AppStream metadata, where the
# releases are listed newest first; the manual pages carry it.
file(STRINGS ${ZELTRA_METAINFO} ZELTRA_RELEASE_LINE REGEX "<release " LIMIT_COUNT 1)
if(NOT ZELTRA_RELEASE_LINE MATCHES "date=\"([0-9]+-[0-9]+-[0-9]+)\"")
  message(FATAL_ERROR "${ZELTRA_METAINFO} names no release with a date")
endif()
set(ZELTRA_RELEASE_DATE ${CMAKE_MATCH_1})
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZELTRA_METAINFO})

# The user's guide (README.md), where the manual pages point to it; compressed
# as Debian ships a document of its size.
set(ZELTRA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/zeltra)
set(ZELTRA_GUIDE ${ZELTRA_DIST_BUILD_DIR}/README.md.gz)
set(ZELTRA_GUIDE_PATH ${CMAKE_INSTALL_FULL_DATADIR}/doc/zeltra/README.md.gz)
add_custom_command(OUTPUT ${ZELTRA_GUIDE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELTRA_DIST_BUILD_DIR}
  COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/README.md > ${ZELTRA_GUIDE}
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md
  COMMENT "User's guide README.md.gz")
install(FILES ${ZELTRA_GUIDE} DESTINATION ${ZELTRA_DOC_DIR})

# Manual pages: version and date filled in, compressed as Debian ships them.
# -n keeps the compressed file free of a time stamp, so that builds repeat.
# The pages are German: they go where man looks for German pages, and where
# it looks in every other language too, since there is no other version.
function(zeltra_manual_page name)
  set(page ${ZELTRA_DIST_BUILD_DIR}/man/${name}.1)
  configure_file(${ZELTRA_DIST_DIR}/man/${name}.1.in ${page} @ONLY)
  add_custom_command(OUTPUT ${page}.gz
    COMMAND gzip -9 -n -c ${page} > ${page}.gz
    DEPENDS ${page}
    COMMENT "Manual page ${name}(1)")
  set(ZELTRA_DIST_OUTPUTS ${ZELTRA_DIST_OUTPUTS} ${page}.gz PARENT_SCOPE)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)
endfunction()

set(ZELTRA_DIST_OUTPUTS ${ZELTRA_GUIDE})
zeltra_manual_page(zeltra-cli)

# bash-completion loads a command's completion from this folder, by the
# command's name, when it is first completed. Its lists of options come from
# zeltra-cli's option table.
set(ZELTRA_COMPLETION ${ZELTRA_DIST_BUILD_DIR}/completion/zeltra-cli.bash)
add_custom_command(OUTPUT ${ZELTRA_COMPLETION}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZELTRA_DIST_BUILD_DIR}/completion
  COMMAND zeltra-completion-lists ${ZELTRA_DIST_DIR}/completion/zeltra-cli.bash.in ${ZELTRA_COMPLETION}
  DEPENDS zeltra-completion-lists ${ZELTRA_DIST_DIR}/completion/zeltra-cli.bash.in
  COMMENT "bash completion of zeltra-cli")
list(APPEND ZELTRA_DIST_OUTPUTS ${ZELTRA_COMPLETION})
install(FILES ${ZELTRA_COMPLETION}
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
  RENAME zeltra-cli)

if(TARGET zeltra)
  install(TARGETS zeltra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

# The desktop entry, its icons and the window's manual page belong to a build
# with the window.
if(ZELTRA_BUILD_GUI)
  zeltra_manual_page(zeltra)

  install(FILES ${ZELTRA_DIST_DIR}/${ZELTRA_APP_ID}.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ZELTRA_METAINFO} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

  # "Mit Zeltra verschlüsseln" and "Mit Zeltra entschlüsseln" in the context
  # menus of the file managers, each where it reads them: the freedesktop
  # file-manager actions (PCManFM, PCManFM-Qt, Caja), KDE's service menus
  # (Dolphin), Nemo's actions and a nautilus-python extension (GNOME Files).
  set(menu_dir ${ZELTRA_DIST_DIR}/context-menu)
  install(FILES ${menu_dir}/file-manager/${ZELTRA_APP_ID}.encrypt.desktop
    ${menu_dir}/file-manager/${ZELTRA_APP_ID}.decrypt.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/file-manager/actions)
  # KIO runs a service menu that root does not own only when it is
  # executable, as in an installation of a user's own (~/.local).
  install(FILES ${menu_dir}/kio/${ZELTRA_APP_ID}.encrypt.desktop
    ${menu_dir}/kio/${ZELTRA_APP_ID}.decrypt.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus
    PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
  install(FILES ${menu_dir}/nemo/${ZELTRA_APP_ID}.encrypt.nemo_action
    ${menu_dir}/nemo/${ZELTRA_APP_ID}.decrypt.nemo_action
    DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
  install(PROGRAMS ${menu_dir}/nemo/${ZELTRA_APP_ID}.plain-file
    DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions)
  install(FILES ${menu_dir}/nautilus/zeltra_menu.py
    DESTINATION ${CMAKE_INSTALL_DATADIR}/nautilus-python/extensions)

  find_program(ZELTRA_RSVG_CONVERT rsvg-convert)
  if(NOT ZELTRA_RSVG_CONVERT)
    message(FATAL_ERROR "rsvg-convert (Debian package librsvg2-bin) renders the icons; "
      "scripts/install-deps.sh installs it.")
  endif()
  set(icon_svg ${ZELTRA_DIST_DIR}/icons/${ZELTRA_APP_ID}.svg)
  set(icon_dir ${ZELTRA_DIST_BUILD_DIR}/icons)
  set(icon_pngs "")
  foreach(size IN LISTS ZELTRA_ICON_SIZES)
    list(APPEND icon_pngs ${icon_dir}/${size}x${size}/${ZELTRA_APP_ID}.png)
    install(FILES ${icon_dir}/${size}x${size}/${ZELTRA_APP_ID}.png
      DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_command(OUTPUT ${icon_pngs}
    COMMAND ${CMAKE_COMMAND} -E env RSVG_CONVERT=${ZELTRA_RSVG_CONVERT}
      ${ZELTRA_DIST_DIR}/icons/render-icons.sh ${icon_svg} ${icon_dir} ${ZELTRA_ICON_SIZES}
    DEPENDS ${icon_svg} ${ZELTRA_DIST_DIR}/icons/render-icons.sh
    COMMENT "Icons from ${ZELTRA_APP_ID}.svg")
  list(APPEND ZELTRA_DIST_OUTPUTS ${icon_pngs})
  install(FILES ${icon_svg} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

add_custom_target(zeltra_dist ALL DEPENDS ${ZELTRA_DIST_OUTPUTS})
