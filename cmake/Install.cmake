# What `cmake --install` puts where, and the .deb that CPack builds from it.

install(TARGETS Tessaro tessaro-join tessaro_system tessaro_com tessaro_ui tessaro_media
        RUNTIME DESTINATION ${TESSARO_INSTALL_DIR}
        LIBRARY DESTINATION ${TESSARO_INSTALL_DIR})
install(TARGETS wavemux LIBRARY DESTINATION ${TESSARO_INSTALL_DIR})
# The registration file names the module relative to itself.
install(FILES ${CMAKE_BINARY_DIR}/bin/com-classes.txt DESTINATION ${TESSARO_INSTALL_DIR})
install(DIRECTORY ${CMAKE_RUNTIME_OUTPUT_DIRECTORY}/help/ DESTINATION ${TESSARO_INSTALL_DIR}/help)

# The commands on PATH are links into the program's folder; the programs look beside their
# real file, so the links need nothing else.
file(RELATIVE_PATH tessaro_link_target ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_PREFIX}/${TESSARO_INSTALL_DIR})
foreach(program Tessaro tessaro-join)
  install(CODE "
    set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(MAKE_DIRECTORY \"\${bin}\")
    message(STATUS \"Installing: \${bin}/${program}\")
    file(CREATE_LINK \"${tessaro_link_target}/${program}\" \"\${bin}/${program}\" SYMBOLIC)
  ")
endforeach()

configure_file(${PROJECT_SOURCE_DIR}/doc/tessaro-join.1.in ${CMAKE_BINARY_DIR}/doc/tessaro-join.1 @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/doc/tessaro-join.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/data/org.tessaro.Tessaro.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
configure_file(${PROJECT_SOURCE_DIR}/data/org.tessaro.Tessaro.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/data/org.tessaro.Tessaro.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/data/org.tessaro.Tessaro.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessaro)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Tessaro developers <tessaro@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "joins the sound of audio and video files into one .wma file")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessaro joins the sound of an ordered list of audio and video files into one Windows Media Audio file. tessaro-join does the same from a shell.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The platform libraries are the package's own, found through the programs' RPATH.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_INSTALL_PREFIX}/${TESSARO_INSTALL_DIR})
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# The media library opens the sound library only when something plays; the scan still finds it
# through the window library, which links it for the hover sound.
set(CPACK_STRIP_FILES ON)
include(CPack)
