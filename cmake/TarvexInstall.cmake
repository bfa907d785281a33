include(CMakePackageConfigHelpers)
install(EXPORT tarvexTargets NAMESPACE tarvex::
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarvex)
configure_package_config_file(${CMAKE_SOURCE_DIR}/cmake/tarvexConfig.cmake.in
  ${CMAKE_BINARY_DIR}/tarvexConfig.cmake
  INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarvex)
write_basic_package_version_file(${CMAKE_BINARY_DIR}/tarvexConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${CMAKE_BINARY_DIR}/tarvexConfig.cmake
  ${CMAKE_BINARY_DIR}/tarvexConfigVersion.cmake
  ${CMAKE_SOURCE_DIR}/cmake/TarvexDependencies.cmake
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/tarvex)

# The Python package, where Debian's interpreter looks for packages.
if(TARGET _tarvex)
  set(TARVEX_PYTHON_INSTALL_DIR lib/python3/dist-packages/tarvex CACHE STRING
    "Where the Python package tarvex is installed, under the prefix")
  install(TARGETS _tarvex LIBRARY DESTINATION ${TARVEX_PYTHON_INSTALL_DIR})
  install(FILES ${TARVEX_PYTHON_SOURCES} DESTINATION ${TARVEX_PYTHON_INSTALL_DIR})
endif()
