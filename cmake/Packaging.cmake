# One Debian package with the four programs and what they need at run time:
#   cpack -G DEB   (in a configured and built tree; see the README)
# Paths the programs carry follow CMAKE_INSTALL_PREFIX (the foliantx desktop entry names its
# folder), so the package installs below that same prefix; the release preset sets /usr.
set(CPACK_PACKAGE_NAME "velox-qs")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Velox QS")
set(CPACK_PACKAGE_CONTACT "Velox QS maintainers <maintainers@veloxqs.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Viewer and analyzer of diesel engine cylinder-pressure measurements")
set(CPACK_PACKAGE_DESCRIPTION
    "velox_qs views and analyses the Velox QS analyzer's measurements (*.vav), vavtool works\n\
on measurement files from the command line, velox_sim simulates the instrument, and foliantx\n\
is the start dialog of the Scrivo v7 PDF printer.")
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "science")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# The shared libraries the programs link, the Qt platform plugins and the fonts the drawings
# name; printing to PDF goes through CUPS and cups-pdf.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6 (>= 2.34), libstdc++6 (>= 12), libgcc-s1, libqt6core6 (>= 6.4), libqt6gui6 (>= 6.4), \
libqt6widgets6 (>= 6.4), libqt6printsupport6 (>= 6.4), libqt6svg6 (>= 6.4), libqt6dbus6 (>= 6.4), \
qt6-qpa-plugins, libcups2, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, printer-driver-cups-pdf, xdg-utils")

include(CPack)
