# Finds the outside libraries the toolkit links, for its own build and for
# projects that use the installed package. Nothing here needs a language
# enabled, so a consumer that enables only C++ finds everything.
#
# HDF5 comes from its pkg-config file (CMake's own HDF5 module try-compiles C);
# the others from the CMake files their packages ship, or from CMake's modules
# that only search for files.

include(CMakeFindDependencyMacro)

# Inside the package's configuration a missing dependency makes find_package
# fail with a message; in the toolkit's own build it stops the configuration.
macro(tarvex_dependency)
  if(CMAKE_FIND_PACKAGE_NAME)
    find_dependency(${ARGN})
  else()
    find_package(${ARGN} REQUIRED)
  endif()
endmacro()

if(NOT TARGET HDF5::HDF5)
  tarvex_dependency(PkgConfig)
  pkg_check_modules(TARVEX_HDF5 QUIET IMPORTED_TARGET hdf5)
  if(NOT TARVEX_HDF5_FOUND)
    pkg_check_modules(TARVEX_HDF5 QUIET IMPORTED_TARGET hdf5-serial)
  endif()
  if(NOT TARVEX_HDF5_FOUND)
    if(NOT CMAKE_FIND_PACKAGE_NAME)
      message(FATAL_ERROR "HDF5 was not found through pkg-config (hdf5.pc)")
    endif()
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "HDF5 was not found through pkg-config (hdf5.pc)")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    return()
  endif()
  add_library(HDF5::HDF5 INTERFACE IMPORTED)
  set_target_properties(HDF5::HDF5 PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::TARVEX_HDF5)
endif()

# Voxel arithmetic's expressions (Debian's libmuparser-dev), through its
# pkg-config file.
if(NOT TARGET tarvex_muparser)
  tarvex_dependency(PkgConfig)
  pkg_check_modules(TARVEX_MUPARSER QUIET IMPORTED_TARGET muparser)
  if(NOT TARVEX_MUPARSER_FOUND)
    if(NOT CMAKE_FIND_PACKAGE_NAME)
      message(FATAL_ERROR "muparser was not found through pkg-config (muparser.pc)")
    endif()
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "muparser was not found through pkg-config (muparser.pc)")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    return()
  endif()
  add_library(tarvex_muparser INTERFACE IMPORTED)
  set_target_properties(tarvex_muparser PROPERTIES INTERFACE_LINK_LIBRARIES
                                                   PkgConfig::TARVEX_MUPARSER)
endif()

if(NOT TARGET netCDF::netcdf)
  tarvex_dependency(netCDF CONFIG)
endif()
# The pictures' text: FreeType draws it, fontconfig finds the font.
if(NOT TARGET PkgConfig::TARVEX_FREETYPE)
  tarvex_dependency(PkgConfig)
  pkg_check_modules(TARVEX_FREETYPE QUIET IMPORTED_TARGET freetype2)
  pkg_check_modules(TARVEX_FONTCONFIG QUIET IMPORTED_TARGET fontconfig)
  if(NOT TARVEX_FREETYPE_FOUND OR NOT TARVEX_FONTCONFIG_FOUND)
    if(NOT CMAKE_FIND_PACKAGE_NAME)
      message(FATAL_ERROR "FreeType and fontconfig were not found through pkg-config")
    endif()
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "FreeType and fontconfig were not found through pkg-config")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    return()
  endif()
endif()
if(NOT TARGET ZLIB::ZLIB)
  tarvex_dependency(ZLIB)
endif()
if(NOT TARGET Coin::Coin)
  tarvex_dependency(Coin CONFIG)
endif()
# The volume readers and the scan conversion share work with a second thread.
if(NOT TARGET Threads::Threads)
  set(THREADS_PREFER_PTHREAD_FLAG ON)
  tarvex_dependency(Threads)
endif()
