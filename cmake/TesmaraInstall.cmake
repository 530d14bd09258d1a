# Install rules and packages (CPack).
#
# Linux:   bin/codex-tesmara, bin/codex-tesmara-audit, the program's own files in
#          share/codex-tesmara/ (assets/, internal/), desktop entry, icons, AppStream metainfo
#          and manual pages. Packages: codex-tesmara (window) and codex-tesmara-audit (the
#          auditor alone, Qt Core only), as .deb; everything in one .tar.gz.
# Windows: both programs and the program's own files in bin/, the Qt runtime beside them
#          (Qt's deployment script, windeployqt); package: one ZIP.
include(GNUInstallDirs)

# The version of the packages is the program's own version text.
file(STRINGS ${CMAKE_SOURCE_DIR}/src/app/constants.h tesmara_version_line REGEX "APP_VERSION = ")
string(REGEX MATCH "\"([^\"]+)\"" _ "${tesmara_version_line}")
set(TESMARA_APP_VERSION "${CMAKE_MATCH_1}")
if(NOT TESMARA_APP_VERSION)
  message(FATAL_ERROR "APP_VERSION not found in src/app/constants.h")
endif()
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             ${CMAKE_SOURCE_DIR}/src/app/constants.h)

if(WIN32)
  set(TESMARA_INSTALL_DATADIR ${CMAKE_INSTALL_BINDIR})
else()
  set(TESMARA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/codex-tesmara)
endif()

# The installed program finds its own files at this path relative to its own folder; the build
# folder (and Windows) keep them next to the program, which is looked at first.
if(WIN32)
  set(tesmara_data_from_bin "")
else()
  file(RELATIVE_PATH tesmara_data_from_bin ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_FULL_DATADIR}/codex-tesmara)
endif()
target_compile_definitions(tesmara_common PRIVATE TESMARA_INSTALLED_DATA_DIR="${tesmara_data_from_bin}")

# Each program with its manual page and documentation goes into the component (the Debian
# package) of its own.
set(tesmara_component_codex-tesmara gui)
set(tesmara_component_codex-tesmara-audit audit)
install(TARGETS codex-tesmara RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT gui)
install(TARGETS codex-tesmara-audit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT audit)
if(UNIX AND NOT APPLE AND CMAKE_OBJCOPY)
  # A stripped install (cpack, cmake --install --strip) also drops the compiler's .comment and
  # .note sections, as Debian's own packaging does.
  foreach(program codex-tesmara codex-tesmara-audit)
    install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
endif()" COMPONENT ${tesmara_component_${program}})
  endforeach()
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/assets ${CMAKE_SOURCE_DIR}/data/internal
        DESTINATION ${TESMARA_INSTALL_DATADIR} COMPONENT gui)

set(tesmara_pkg ${CMAKE_SOURCE_DIR}/packaging)
set(TESMARA_APP_ID org.example.CodexTesmara)

if(UNIX AND NOT APPLE)
  install(FILES ${tesmara_pkg}/linux/${TESMARA_APP_ID}.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT gui)
  # The release entry is the program's version; its date is the version's first three parts.
  string(REGEX REPLACE "^([0-9]+)\\.([0-9]+)\\.([0-9]+).*" "\\1-\\2-\\3" TESMARA_RELEASE_DATE "${TESMARA_APP_VERSION}")
  configure_file(${tesmara_pkg}/linux/${TESMARA_APP_ID}.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/packaging/${TESMARA_APP_ID}.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/packaging/${TESMARA_APP_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT gui)
  foreach(size 16 22 24 32 48 64 128 256)
    install(FILES ${tesmara_pkg}/icons/${size}/codex-tesmara.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT gui)
  endforeach()
  install(FILES ${tesmara_pkg}/icons/scalable/codex-tesmara.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT gui)

  # Manual pages and the Debian changelogs, compressed as Debian wants them (gzip -9n: no name,
  # no time stamp, so the same input gives the same bytes).
  find_program(TESMARA_GZIP gzip REQUIRED)
  set(tesmara_gz_dir ${CMAKE_BINARY_DIR}/packaging)
  set(tesmara_gz_files)
  function(tesmara_gzip source output)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -DGZIP=${TESMARA_GZIP} -DIN=${source} -DOUT=${output}
              -P ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/gzip_file.cmake VERBATIM)
    set(tesmara_gz_files ${tesmara_gz_files} ${output} PARENT_SCOPE)
  endfunction()

  foreach(page codex-tesmara codex-tesmara-audit)
    tesmara_gzip(${tesmara_pkg}/man/${page}.1 ${tesmara_gz_dir}/man/${page}.1.gz)
    tesmara_gzip(${tesmara_pkg}/man/de/${page}.1 ${tesmara_gz_dir}/man/de/${page}.1.gz)
  endforeach()
  install(FILES ${tesmara_gz_dir}/man/codex-tesmara.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT gui)
  install(FILES ${tesmara_gz_dir}/man/de/codex-tesmara.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1 COMPONENT gui)
  install(FILES ${tesmara_gz_dir}/man/codex-tesmara-audit.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT audit)
  install(FILES ${tesmara_gz_dir}/man/de/codex-tesmara-audit.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1 COMPONENT audit)

  # Every Debian package carries its copyright file and changelog in /usr/share/doc/<name>.
  string(TIMESTAMP tesmara_changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
  foreach(name codex-tesmara codex-tesmara-audit)
    set(TESMARA_PACKAGE_NAME ${name})
    set(TESMARA_CHANGELOG_DATE "${tesmara_changelog_date}")
    configure_file(${tesmara_pkg}/debian/changelog.in ${tesmara_gz_dir}/${name}/changelog @ONLY)
    tesmara_gzip(${tesmara_gz_dir}/${name}/changelog ${tesmara_gz_dir}/${name}/changelog.gz)
    install(FILES ${tesmara_pkg}/debian/copyright ${tesmara_gz_dir}/${name}/changelog.gz
            DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${name} COMPONENT ${tesmara_component_${name}})
  endforeach()
  # The proposal instruction is data the window shows, not documentation of the package.
  install(FILES ${tesmara_pkg}/debian/codex-tesmara.lintian-overrides
          DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME codex-tesmara COMPONENT gui)
  add_custom_target(tesmara_packaging_files ALL DEPENDS ${tesmara_gz_files})
endif()

if(WIN32 AND Qt6_VERSION VERSION_GREATER_EQUAL 6.5)
  # Qt's own deployment (windeployqt) puts the Qt DLLs and plugins next to the programs.
  qt_generate_deploy_app_script(TARGET codex-tesmara OUTPUT_SCRIPT tesmara_deploy_script
                                NO_TRANSLATIONS NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${tesmara_deploy_script} COMPONENT gui)
endif()

# ---------------------------------------------------------------------------------------------
# CPack. The Debian descriptions begin with their one-line summary; a package-wide
# CPACK_PACKAGE_DESCRIPTION_SUMMARY would be put in front of them.

set(CPACK_PACKAGE_NAME codex-tesmara)
set(CPACK_PACKAGE_VENDOR "Codex-Tesmara")
set(CPACK_PACKAGE_VERSION ${TESMARA_APP_VERSION})
set(CPACK_PACKAGE_HOMEPAGE_URL "https://example.org/codex-tesmara")
set(CPACK_PACKAGE_CONTACT "Codex-Tesmara <kontakt@example.org>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY codex-tesmara)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
if(WIN32)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_SYSTEM_NAME windows-x64)
else()
  set(CPACK_GENERATOR TGZ DEB)
endif()

# Archives hold everything; the Debian generator makes one package per component.
set(CPACK_ARCHIVE_COMPONENT_INSTALL OFF)
set(CPACK_DEB_COMPONENT_INSTALL ON)
# Only these two; an install rule without a component of its own would make a third package.
set(CPACK_COMPONENTS_ALL gui audit)
set(CPACK_COMPONENT_GUI_DISPLAY_NAME "Codex-Tesmara")
set(CPACK_COMPONENT_AUDIT_DISPLAY_NAME "Codex-Tesmara auditor")
set(CPACK_COMPONENT_GUI_DEPENDS audit)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# Dependencies from the shared libraries the programs really link (dpkg-shlibdeps).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_GUI_PACKAGE_NAME codex-tesmara)
set(CPACK_DEBIAN_GUI_PACKAGE_SECTION editors)
set(CPACK_DEBIAN_GUI_DESCRIPTION
"editor for the standing instructions of the Codex coding agent
Codex-Tesmara loads the central instruction files of an instruction folder
and the instruction files of its project folders, and shows them in one
window with a file tree and an editor. It lists the rule lines of a project
file that repeat a central line, detects known contradictions with evidence
and a recommendation that can be carried out and undone, rewrites a file
into a normalised working instruction and compares the two, and offers
built-in rule proposals. Every change is preceded by a backup copy.
.
German and English interface.")
set(CPACK_DEBIAN_AUDIT_PACKAGE_NAME codex-tesmara-audit)
set(CPACK_DEBIAN_AUDIT_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_AUDIT_DESCRIPTION
"headless auditor for the standing instructions of the Codex coding agent
codex-tesmara-audit runs the audit of the Codex-Tesmara instruction editor
without a window and without a display: a report per instruction file as
text, JSON, CSV or HTML, the detected contradictions, and a check whose
exit code fails a CI job when a file turns red or a contradiction appears.
It needs no GUI libraries.")

include(CPack)
