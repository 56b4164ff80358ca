# The Debian package of `cpack`: the installed programs, data and docs, plus
# what a Debian package carries besides: a manual page per program made from
# its own --help and --version text (help2man), the changelog and the
# copyright file of tools/package/. Included by the top-level CMakeLists.txt.

set(ZEL_PACKAGE_DIR ${CMAKE_SOURCE_DIR}/tools/package)
set(ZEL_PACKAGE_OUT ${CMAKE_BINARY_DIR}/package-files)
find_program(ZEL_HELP2MAN help2man)
find_program(ZEL_GZIP gzip REQUIRED)

# Manual pages, section 1, gzipped with no time stamp (as Debian wants them).
set(ZEL_MANPAGE_NAMES
  zelmora "generate synthetic landscapes, show them in a window or export them (400 x 400 grid)"
  zelmora-medium "the zelmora landscape generator with a 200 x 200 grid"
  zelmora-small "the zelmora landscape generator with a 100 x 100 grid")
set(ZEL_MANPAGES)
if(ZEL_HELP2MAN)
  while(ZEL_MANPAGE_NAMES)
    list(POP_FRONT ZEL_MANPAGE_NAMES program what)
    set(page ${ZEL_PACKAGE_OUT}/${program}.1.gz)
    add_custom_command(OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_PACKAGE_OUT}
      COMMAND ${ZEL_PACKAGE_DIR}/manpage.sh $<TARGET_FILE:${program}> ${program} ${what} ${page}
      DEPENDS ${program} ${ZEL_PACKAGE_DIR}/manpage.sh
      COMMENT "Manual page of ${program}"
      VERBATIM)
    list(APPEND ZEL_MANPAGES ${page})
  endwhile()
else()
  message(STATUS "help2man not found: no manual pages in the package (tools/setup.sh installs it)")
endif()

set(ZEL_CHANGELOG ${ZEL_PACKAGE_OUT}/changelog.gz)
add_custom_command(OUTPUT ${ZEL_CHANGELOG}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${ZEL_PACKAGE_OUT}
  COMMAND ${ZEL_GZIP} -9nc ${ZEL_PACKAGE_DIR}/changelog > ${ZEL_CHANGELOG}
  DEPENDS ${ZEL_PACKAGE_DIR}/changelog
  COMMENT "Package changelog")
add_custom_target(zelpackagefiles ALL DEPENDS ${ZEL_MANPAGES} ${ZEL_CHANGELOG})

if(ZEL_MANPAGES)
  install(FILES ${ZEL_MANPAGES} DESTINATION share/man/man1)
endif()
install(FILES ${ZEL_CHANGELOG} ${ZEL_PACKAGE_DIR}/copyright DESTINATION share/doc/zelmora)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zelmora)
set(CPACK_PACKAGE_VERSION 2.0.0)
set(CPACK_PACKAGE_CONTACT "Zelmora developers <zelmora@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "synthetic landscape generator and real-time viewer, with engine exports")
# The extended description, one paragraph after another ("." between), lines
# under 80 characters as Debian wants them.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Zelmora builds landscapes from noise, hills, valleys, filters, rain and\n"
  "rivers, colours them by height and slope, casts sun shadows and grows\n"
  "plants, all driven by plain-text scripts. The viewer flies a camera over\n"
  "the land and edits it through menus and keys.\n"
  ".\n"
  "Without a display, the batch mode writes the land for game engines and\n"
  "other tools: height maps (16-bit PNG, raw, EXR), colour and normal maps,\n"
  "binary glTF and OBJ meshes, splat maps and masks, plant lists and a\n"
  "NURBS surface, at any grid side from 2 to 8193 vertices.\n"
  ".\n"
  "Three programs differ only in their own grid side: zelmora (400),\n"
  "zelmora-medium (200) and zelmora-small (100).")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the library packages the programs link against
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libgl1-mesa-dri")  # the viewer's renderer without a GPU driver
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
