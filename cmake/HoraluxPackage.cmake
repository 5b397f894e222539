# The Debian package, built from the install rules by CPack:
#   cmake --build build --target horalux && cpack --config build/CPackConfig.cmake -B build/package
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME horalux)
set(CPACK_PACKAGE_VENDOR Brightfen)
set(CPACK_PACKAGE_CONTACT "Horalux developers <horalux@brightfen.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop clock with large outlined digits")
set(CPACK_PACKAGE_DESCRIPTION "Large outlined digits with a soft halo and a gradient fill float over the desktop in
a borderless, always-on-top window. Its menu (in Chinese) shows the weather, the horoscope and
the Chinese almanac, arms a scheduled power action and opens the settings. It checks the time
against an SNTP server and leaves the clock to the system's time service when one runs.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION x11)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The menu and the face ask for Chinese faces by their Windows names; any of these serves.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-arphic-uming | fonts-wqy-zenhei, fonts-dejavu-core")
# Only the program: the tests, benchmarks and static libraries have no install rules.
set(CPACK_STRIP_FILES ON)
include(CPack)
