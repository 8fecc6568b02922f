# `cpack -G DEB` in the build folder: obd2vantrel_<version>_<arch>.deb, made
# from the same install as `cmake --install`, under /usr. Its dependencies are
# found from the libraries the programs link (dpkg-shlibdeps, package
# dpkg-dev), plus the Qt plugin the window's icon is drawn by. The desktop's
# file type and menu databases are Debian's triggers' to refresh: the package
# has no maintainer script.
set(CPACK_PACKAGE_NAME obd2vantrel)
# The program's "B1.0": Beta 1.0, before a 1.0.
set(CPACK_PACKAGE_VERSION "1.0~beta1")
set(CPACK_PACKAGE_VENDOR "OBD2Vantrel")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "records engine speed over OBD-II and exports a pull for a dyno program")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_PACKAGE_NAME obd2vantrel)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_CONTACT "OBD2Vantrel developers")
# The synopsis is the summary above; this is the text under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "OBD2Vantrel drives an OBD-II interface (ELM323, or the ELM327 family over
USB, Bluetooth or Wi-Fi), polls the engine speed as fast as the link
answers, records a full-load pull, draws it, and exports the interval
chosen as time;rpm lines for a dyno program. The simulated interfaces
(obd-sim) come with it.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded at run time, so not found from the links: the SVG icon's image plugin.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6")
# Qt's own dialogs (file choosers, question boxes) in French.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)
