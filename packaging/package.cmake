# The Debian package (`make package`): CPack's DEB generator over the install rules, with the
# licence as a machine-readable copyright file and a changelog made from the metainfo's
# releases, so that neither is written twice.
set(TAMBLIN_MAINTAINER "The Tamblin developers <tamblin@users.noreply.github.com>" CACHE STRING
    "The Maintainer of the Debian package")
set(TAMBLIN_HOMEPAGE "https://github.com/tamblin/tamblin")
set(package_dir ${PROJECT_BINARY_DIR}/packaging)

# copyright: the LICENSE text in Debian's copyright format (1.0), as the licence Expat, which is
# Debian's name for this MIT licence.
file(STRINGS ${PROJECT_SOURCE_DIR}/LICENSE licence_lines)
set(holder "")
set(licence_text "")
set(in_text FALSE)
foreach(line IN LISTS licence_lines)
  if(line MATCHES "^Copyright \\(c\\) (.+)$")
    set(holder ${CMAKE_MATCH_1})
    set(in_text TRUE)
  elseif(in_text)
    if(line STREQUAL "")
      if(NOT licence_text STREQUAL "")
        string(APPEND licence_text " .\n")
      endif()
    else()
      string(APPEND licence_text " ${line}\n")
    endif()
  endif()
endforeach()
if(holder STREQUAL "" OR licence_text STREQUAL "")
  message(FATAL_ERROR "LICENSE has no 'Copyright (c)' line followed by the licence text")
endif()
file(WRITE ${package_dir}/copyright
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"
  "Upstream-Name: Tamblin\n"
  "Source: ${TAMBLIN_HOMEPAGE}\n\n"
  "Files: *\n"
  "Copyright: ${holder}\n"
  "License: Expat\n"
  "${licence_text}")

# changelog: one entry per release of the metainfo, newest first; the newest must be this
# version, so the two cannot part.
file(READ ${PROJECT_SOURCE_DIR}/data/io.github.tamblin.Tamblin.metainfo.xml metainfo)
string(REGEX MATCHALL "<release version=\"[^\"]+\" date=\"[0-9-]+\"" releases "${metainfo}")
set(changelog "")
set(newest "")
foreach(release IN LISTS releases)
  string(REGEX MATCH "version=\"([^\"]+)\" date=\"([0-9-]+)\"" _ "${release}")
  set(version ${CMAKE_MATCH_1})
  set(date ${CMAKE_MATCH_2})
  if(newest STREQUAL "")
    set(newest ${version})
  endif()
  execute_process(COMMAND date -u -R -d "${date} 00:00:00 UTC"
                  OUTPUT_VARIABLE stamp OUTPUT_STRIP_TRAILING_WHITESPACE
                  COMMAND_ERROR_IS_FATAL ANY)
  string(APPEND changelog
    "tamblin (${version}) unstable; urgency=medium\n\n"
    "  * Release ${version}; what it brings is in\n"
    "    /usr/share/metainfo/io.github.tamblin.Tamblin.metainfo.xml.\n\n"
    " -- ${TAMBLIN_MAINTAINER}  ${stamp}\n\n")
endforeach()
if(NOT newest STREQUAL PROJECT_VERSION)
  message(FATAL_ERROR "The newest release in the metainfo is '${newest}', the project's "
                      "version ${PROJECT_VERSION}: add a <release> for it")
endif()
string(REGEX REPLACE "\n\n$" "\n" changelog "${changelog}")
file(WRITE ${package_dir}/changelog "${changelog}")
execute_process(COMMAND gzip -9nf ${package_dir}/changelog COMMAND_ERROR_IS_FATAL ANY)
install(FILES ${package_dir}/copyright ${package_dir}/changelog.gz DESTINATION share/doc/tamblin)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tamblin)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The Tamblin developers")
set(CPACK_PACKAGE_CONTACT ${TAMBLIN_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "sprite animation player over a background picture")
# Wrapped here: the extended description's lines are taken as they stand.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Tamblin plays a sprite animation, cut from one frame sheet, over a background\n"
  "picture. The frames are drawn inside one-pixel borders or in the cells of a\n"
  "grid on a PCX, BMP or PNG picture, listed in a JSON sheet description with\n"
  "their durations and tags, or read from a pixel editor's own .aseprite file,\n"
  "its layers composed and its frames played with their durations and tags.\n"
  "Everything shown is 8 bits per pixel with one\n"
  "256-colour palette, drawn exactly, pixel for pixel; speed, step, play mode,\n"
  "tags and zoom are steered from the keyboard, and every save of the pictures is\n"
  "played at once.\n"
  "\n"
  "The package also holds tamblin-cli, the same core without a window: it decodes\n"
  "and cuts pictures, exports an animation as an animated GIF and makes the\n"
  "thumbnails that file managers show for settings files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package is staged with DESTDIR, so that install rules see its prefix, /usr.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR})
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${TAMBLIN_HOMEPAGE})
# The libraries it links, found by dpkg-shlibdeps; Qt's platform plugins are in libqt6gui6.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
