# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, made by CPack's DEB generator from the install rules.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "ORVAN-VA-Zaror maintainers <maintainers@orvan-va-zaror.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "operator's console for the ORVAN-QM laser thru-beam gauge")
set(CPACK_PACKAGE_DESCRIPTION
    "ORVAN-VA-Zaror configures an ORVAN-QM laser thru-beam gauge over an RS-232
line and shows what it measures: it reads and writes the gauge's parameter
sets, shows live values against their tolerance band and the CCD video
profile, records measurements, teaches a set-point and calibrates.
.
orvan-va-cli makes the same commands from a shell, a script or a service,
without a window: identify, parameter sets to and from a file, live values
and profiles as text, CSV or JSON lines, recordings, teach, the baud-rate
change and the linearisation table.
.
The package also holds orvan-qm-sim, a simulated gauge on a
pseudo-terminal, for trying the console without hardware.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The libraries come from the binaries (dpkg-shlibdeps): Qt's GUI library
# brings its X11 platform plugin with it. Qt loads the Wayland plugin at run
# time, so no binary names it: it is listed here, as is the icon theme whose
# index lets the desktop and the window find the icon.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-wayland, hicolor-icon-theme")

include(CPack)
