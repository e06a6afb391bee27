# Installation in the freedesktop places, and the Debian package built from it with CPack.
include(GNUInstallDirs)

set(QUORVEL_APP_ID org.example.Quorvel)
set(QUORVEL_DIST ${PROJECT_SOURCE_DIR}/dist)
# Debian's place for the copyright file and changelogs, named after the package (GNUInstallDirs'
# DOCDIR would be named after the project, with a capital letter).
set(QUORVEL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/quorvel)

# The Debian changelog names the release: its newest entry must be this version, and its Debian
# revision becomes the package's.
file(STRINGS ${QUORVEL_DIST}/changelog QUORVEL_CHANGELOG_HEAD LIMIT_COUNT 1)
if(NOT QUORVEL_CHANGELOG_HEAD MATCHES "^quorvel \\(([^)-]+)-([^)]+)\\) ")
    message(FATAL_ERROR "dist/changelog does not begin with a \"quorvel (VERSION-REVISION) ...\" line")
endif()
if(NOT CMAKE_MATCH_1 STREQUAL PROJECT_VERSION)
    message(FATAL_ERROR "dist/changelog's newest entry is for ${CMAKE_MATCH_1}, the project is ${PROJECT_VERSION}")
endif()
set(QUORVEL_DEBIAN_REVISION ${CMAKE_MATCH_2})

# The manual page and the changelog are installed compressed as Debian policy asks: gzip -9, and
# -n so that the package does not change with the build time.
find_program(GZIP_EXECUTABLE gzip REQUIRED)
configure_file(${QUORVEL_DIST}/quorvel.1.in ${PROJECT_BINARY_DIR}/quorvel.1 @ONLY)
configure_file(${QUORVEL_DIST}/changelog ${PROJECT_BINARY_DIR}/changelog.Debian COPYONLY)
foreach(doc quorvel.1 changelog.Debian)
    add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/${doc}.gz
                       COMMAND ${GZIP_EXECUTABLE} -9nfk ${PROJECT_BINARY_DIR}/${doc}
                       DEPENDS ${PROJECT_BINARY_DIR}/${doc}
                       COMMENT "Compressing ${doc}" VERBATIM)
endforeach()
add_custom_target(quorvel_docs ALL DEPENDS ${PROJECT_BINARY_DIR}/quorvel.1.gz ${PROJECT_BINARY_DIR}/changelog.Debian.gz)

install(TARGETS quorvel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_BINARY_DIR}/quorvel.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${QUORVEL_DIST}/copyright ${PROJECT_BINARY_DIR}/changelog.Debian.gz DESTINATION ${QUORVEL_DOCDIR})
install(FILES ${QUORVEL_DIST}/${QUORVEL_APP_ID}.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${QUORVEL_DIST}/${QUORVEL_APP_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
foreach(size 16 32 48 64 128 256)
    install(FILES ${PROJECT_SOURCE_DIR}/resources/app-${size}.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
            RENAME ${QUORVEL_APP_ID}.png)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/resources/app.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${QUORVEL_APP_ID}.svg)

# The file managers' own context-menu entries, "Compute checksums with Quorvel" and "Check with
# Quorvel", each where that file manager looks for them in the system data folders. None of them is
# in share/applications, so none can become the default program for a file type.
# - Dolphin (KDE Frameworks 5.85 and later, and 6): a service menu with both actions. KIO trusts one
#   that root owns (as a package's files are); a copy that a user installs for himself must be
#   executable.
# - Nemo: an action each.
# - Thunar: a "Send To" entry each (its custom actions live only in each user's uca.xml).
# - GNOME Files: a nautilus-python extension, used when python3-nautilus is installed.
install(FILES ${QUORVEL_DIST}/file-managers/dolphin-servicemenu.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/kio/servicemenus RENAME ${QUORVEL_APP_ID}.desktop)
install(FILES ${QUORVEL_DIST}/file-managers/quorvel.nemo_action
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions RENAME ${QUORVEL_APP_ID}.nemo_action)
install(FILES ${QUORVEL_DIST}/file-managers/quorvel-check.nemo_action
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nemo/actions RENAME ${QUORVEL_APP_ID}-check.nemo_action)
install(FILES ${QUORVEL_DIST}/file-managers/thunar-sendto.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/Thunar/sendto RENAME ${QUORVEL_APP_ID}.desktop)
install(FILES ${QUORVEL_DIST}/file-managers/thunar-sendto-check.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/Thunar/sendto RENAME ${QUORVEL_APP_ID}-check.desktop)
install(FILES ${QUORVEL_DIST}/file-managers/quorvel_nautilus.py
        DESTINATION ${CMAKE_INSTALL_DATADIR}/nautilus-python/extensions RENAME quorvel.py)

set(CPACK_GENERATOR DEB)
# CPack copies these settings into a file of CMake code: have it escape the quotes in them.
set(CPACK_VERBATIM_VARIABLES ON)
set(CPACK_PACKAGE_NAME quorvel)
set(CPACK_PACKAGE_VENDOR "The Quorvel developers")
set(CPACK_PACKAGE_CONTACT "The Quorvel developers <quorvel@example.org>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_DEBIAN_PACKAGE_RELEASE ${QUORVEL_DEBIAN_REVISION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description, as Debian wants it: lines under 80 columns, " ." between paragraphs
# (CPack puts the summary above it, indents each line and turns an empty one into " .").
string(JOIN "\n" CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Quorvel computes and checks the MD5, SHA-1, SHA-224, SHA-256, SHA-384 and"
    "SHA-512 digests of files, and of short byte strings typed as hexadecimal text."
    ""
    "Its window computes the digests of one file, copies them or saves them, and"
    "compares them with a digest from elsewhere; makes a report of the digests,"
    "sizes and dates of many files; and hashes hexadecimal input as it is typed."
    "On the command line it checks checksum files such as SHA256SUMS and writes"
    "them, line for line as GNU coreutils does."
    ""
    "Dolphin, Nemo, Thunar and GNOME Files (with python3-nautilus) offer"
    "\"Compute checksums with Quorvel\" and \"Check with Quorvel\" for the files"
    "selected in them.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorvel)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://quorvel.example.org/")
# The libraries (Qt 6 widgets, libssl, the C++ runtime) are read off the program by dpkg-shlibdeps;
# the fonts the windows are drawn with are not linked, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-crosextra-carlito, fonts-inconsolata, fonts-noto-core | fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-nautilus")
include(CPack)
