# The Debian package of the application: `cpack -G DEB` in the build folder gives vorla_<version>_<arch>.deb with
# what `cmake --install` lays out under /usr.
set(CPACK_PACKAGE_NAME vorla)
set(CPACK_PACKAGE_VENDOR drumwettle)
set(CPACK_PACKAGE_CONTACT "drumwettle <vorla-feedback@drumwettle.com>")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://vorla.drumwettle.com/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "editor for layered app icons")
# Debian wraps the extended description at 80 columns: one line per line here.
string(JOIN "\n" CPACK_PACKAGE_DESCRIPTION
    "Vorla opens, edits and saves layered app icons (.icon bundles): a background"
    "fill and groups of layers of vector artwork, each with its own look in the"
    "light, dark and tinted appearances. It previews every appearance and exports"
    "PNG images at the sizes an app needs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The first packaging of each version; data/debian/changelog names the same.
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
# The libraries the programs link come from dpkg-shlibdeps; it cannot see what the editor loads while it runs: Qt's
# SVG and TIFF image plugins and libheif, opened on the first HEIC picture.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, qt6-image-formats-plugins, libheif1")
# Without Qt's Wayland plugin a Wayland session runs the editor through XWayland, with a warning at each start.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland")
include(CPack)
