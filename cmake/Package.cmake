# The Debian package (scripts/package.sh builds it): the files `cmake --install` installs, with the control
# data below. Depends is the shared-library scan of the program plus what it loads or uses by name at run
# time, which the scan cannot see.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ODLICZAK_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "${ODLICZAK_AUTHOR_NAME}")
set(CPACK_PACKAGE_CONTACT "${ODLICZAK_AUTHOR_NAME} <${ODLICZAK_AUTHOR_EMAIL}>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "countdown timer that acts when the time is up")
set(CPACK_PACKAGE_DESCRIPTION [[
Odliczak counts down a duration, or to a date and time, and does what you
chose when it reaches zero: it plays a sound file or an alert sound, shows a
picture or a text message on the whole screen, starts a program, or shuts
down, restarts or logs off the computer.

The remaining time is shown in the window, in the task bar and in the
notification area. The user interface is in Polish; the program runs on X11
and Wayland desktops.]])
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${ODLICZAK_WEBSITE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(odliczak_run_time_packages
  # sound files (SDL2 and SDL2_mixer) and alert sounds (libcanberra with the freedesktop sound theme)
  libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcanberra0 sound-theme-freedesktop
  # pictures: JPEG, WMF and EMF readers (EMF through Qt's SVG image plugin: a package of its own from Qt 6.8
  # in Debian 13 on, part of libqt6svg6 before), and the fonts of metafile text
  libjpeg62-turbo libwmf-0.2-7 libemf2svg1 libqt6svg6 "qt6-svg-plugins | libqt6svg6 (<< 6.5)" fonts-urw-base35
  # the fonts the windows name (docs/fonts.md)
  fonts-liberation2 fonts-dejavu-core fonts-dejavu-extra
  # Qt's Wayland platform plugin (X11's comes with libqt6gui6)
  qt6-wayland
  # Qt's own texts (its dialogs, edit menus, message box buttons) in Polish
  qt6-translations-l10n)
list(JOIN odliczak_run_time_packages ", " CPACK_DEBIAN_PACKAGE_DEPENDS)
# Web links, files that are not programs and the software centre (appstream: links) open with the desktop's
# default application.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
