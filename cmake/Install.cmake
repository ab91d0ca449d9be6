# What `cmake --install` puts where, and the .deb CPack makes of the game.
#
#   component "game": bin/spintops, bin/spotlight-load and the resources they
#                     read (share/spintops/resources), found from the binary.
#   component "kits": the engine, the shell kit (Playframe) and the mediation
#                     kit (Adwick) as static libraries with their headers under
#                     include/spintops, and CMake packages for
#                     find_package(Playframe CONFIG) / find_package(Adwick CONFIG).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

install(TARGETS spintops spotlight-load RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT game)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/ DESTINATION ${CMAKE_INSTALL_DATADIR}/spintops/resources
  COMPONENT game)
# Debian's place for a package's licence.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/spintops RENAME copyright
  COMPONENT game)

set(SPINTOPS_PACKAGE_Playframe_LAYERS engine backend_null backend_desktop sdk shared shell)
set(SPINTOPS_PACKAGE_Adwick_LAYERS mediation)
set(SPINTOPS_CMAKE_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake)

foreach(package Playframe Adwick)
  set(targets "")
  foreach(layer IN LISTS SPINTOPS_PACKAGE_${package}_LAYERS)
    set_target_properties(spintops_${layer} PROPERTIES EXPORT_NAME ${layer})
    list(APPEND targets spintops_${layer})
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/${SPINTOPS_LAYER_${layer}_DIR}/
      DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/spintops/${SPINTOPS_LAYER_${layer}_PREFIX}
      COMPONENT kits FILES_MATCHING PATTERN "*.h")
  endforeach()
  install(TARGETS ${targets} EXPORT ${package}Targets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT kits)
  install(EXPORT ${package}Targets NAMESPACE ${package}:: DESTINATION ${SPINTOPS_CMAKE_PACKAGE_DIR}/${package}
    COMPONENT kits)
  configure_package_config_file(${CMAKE_CURRENT_LIST_DIR}/package/${package}Config.cmake.in
    ${CMAKE_BINARY_DIR}/package/${package}Config.cmake
    INSTALL_DESTINATION ${SPINTOPS_CMAKE_PACKAGE_DIR}/${package}
    PATH_VARS CMAKE_INSTALL_DATADIR)
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/${package}ConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
  install(FILES ${CMAKE_BINARY_DIR}/package/${package}Config.cmake
    ${CMAKE_BINARY_DIR}/package/${package}ConfigVersion.cmake
    DESTINATION ${SPINTOPS_CMAKE_PACKAGE_DIR}/${package} COMPONENT kits)
endforeach()

# The game as a Debian package: its shared-library dependencies are read off
# the binaries by dpkg-shlibdeps; the font it draws with is named by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME spintops)
set(CPACK_PACKAGE_VENDOR "Aldova Games")
set(CPACK_PACKAGE_CONTACT "Aldova Games <games@aldova.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${SPINTOPS_PRODUCT_NAME}: a last-one-standing battle of spinning tops")
set(CPACK_PACKAGE_INSTALL_DIRECTORY spintops)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_COMPONENTS_ALL game)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING ALL_COMPONENTS_IN_ONE)
set(CPACK_DEBIAN_PACKAGE_NAME spintops)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xvfb")
# Players get the binaries without their debug info; gzip keeps packing quick.
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE gzip)
include(CPack)
