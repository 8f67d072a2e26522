# Installation and the Debian package (cpack -G DEB), built by scripts/package.sh.
include(GNUInstallDirs)

install(TARGETS belexa belexa-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/belexa.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The PNGs are rendered from the SVG: rsvg-convert -w N -h N belexa.svg -o belexa-N.png
install(FILES ${CMAKE_CURRENT_LIST_DIR}/belexa.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${CMAKE_CURRENT_LIST_DIR}/belexa-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME belexa.png)
endforeach()

# The default journal layout, shipped beside the program's other data.
set(BELEXA_JOURNAL_LAYOUT ${CMAKE_SOURCE_DIR}/layouts/Report_Rechnungsbuch.fr3)
if(EXISTS ${BELEXA_JOURNAL_LAYOUT})
  install(FILES ${BELEXA_JOURNAL_LAYOUT} DESTINATION ${CMAKE_INSTALL_DATADIR}/belexa)
endif()

# Debian keeps a package's documents under its package name.
set(BELEXA_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/belexa)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${BELEXA_DOCDIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/docs/ DESTINATION ${BELEXA_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME belexa)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Belexa")
set(CPACK_PACKAGE_CONTACT "Belexa-Entwicklung")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Kalmora-Rechnungsbuch an den Steuerberater übergeben (DATEV)")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Belexa liest die Rechnungen aus den Kalmora-Dateien, zeigt sie nach Zeitraum und\n\
Richtung gefiltert, schreibt einen DATEV-Buchungsstapel und eine Adressdatei und\n\
markiert die exportierten Rechnungen in Kalmora.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
