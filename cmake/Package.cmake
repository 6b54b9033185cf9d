# The Debian package, built by CPack from the install rules:
#   cpack --config build/CPackConfig.cmake     (scripts/build-deb.sh does it all)
# gives zeltra_<version>_<arch>.deb.

set(ZELTRA_PACKAGE_MAINTAINER "Zeltra-Entwickler <zeltra@example.org>"
  CACHE STRING "Maintainer field of the Debian package: name and e-mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zeltra)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Zeltra")
set(CPACK_PACKAGE_CONTACT ${ZELTRA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dateien im zlt-Format verschlüsseln und entschlüsseln")
# The long description, wrapped as Debian's control file wants it; an empty
# line separates paragraphs.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
  "Zeltra verschlüsselt und entschlüsselt einzelne Dateien im zlt-Format:"
  "mit einem Fenster (zeltra) oder auf der Kommandozeile (zeltra-cli)."
  "Der Schlüssel entsteht aus sechs Walzenbuchstaben, sechs Walzennummern"
  "und einem Schlüsseltext. Die meisten falschen Walzenstellungen werden"
  "erkannt, bevor etwas geschrieben wird; ein kleiner Teil (etwa 1 von 400)"
  "und jede Umstellung der Zeichen desselben Schlüssels ergeben aber ohne"
  "Meldung falsche Daten. Deshalb ersetzt Zeltra eine vorhandene Datei nur"
  "nach Rückfrage."
  ""
  "Das zlt-Format hält neugierige Leser fern, ist aber keine Abwehr gegen"
  "einen entschlossenen Angreifer und erkennt keine veränderte Datei.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Release binaries without their symbol tables.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${ZELTRA_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Library dependencies (libc, libstdc++, Qt) from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
if(TARGET zeltra)
  # Qt's own texts in German: without them the standard buttons of the
  # window's dialogs read "Cancel" and "Open" beside German texts.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-translations-l10n")
  # The window's face where MS Sans Serif is missing, and the desktop's file
  # opener that shows a decrypted file.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation2, xdg-utils")
endif()
# No maintainer scripts: dpkg's triggers refresh the MIME, desktop-entry,
# icon and manual-page databases when files land in their folders.

include(CPack)
