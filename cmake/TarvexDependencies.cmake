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
if(NOT TARGET ZLIB::ZLIB)
  tarvex_dependency(ZLIB)
endif()
# NIfTI files: nifticlib's NIfTI-2 library (it reads both versions) and
# libdeflate for their gzip compression. Debian's configuration file for
# nifticlib names its libraries outside the folder the package installs them
# in, so the targets are made here from the files themselves.
if(NOT TARGET NIFTI::nifti2)
  find_path(TARVEX_NIFTI_INCLUDE_DIR nifti2_io.h PATH_SUFFIXES nifti)
  find_library(TARVEX_NIFTI2_LIBRARY nifti2)
  find_library(TARVEX_ZNZ_LIBRARY znz)
  if(NOT TARVEX_NIFTI_INCLUDE_DIR OR NOT TARVEX_NIFTI2_LIBRARY OR NOT TARVEX_ZNZ_LIBRARY)
    if(NOT CMAKE_FIND_PACKAGE_NAME)
      message(FATAL_ERROR "nifticlib (nifti2_io.h, libnifti2, libznz) was not found")
    endif()
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "nifticlib (nifti2_io.h, libnifti2, libznz) was not found")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    return()
  endif()
  if(NOT TARGET NIFTI::znz)
    add_library(NIFTI::znz UNKNOWN IMPORTED)
    set_target_properties(NIFTI::znz PROPERTIES
      IMPORTED_LOCATION "${TARVEX_ZNZ_LIBRARY}"
      INTERFACE_INCLUDE_DIRECTORIES "${TARVEX_NIFTI_INCLUDE_DIR}"
      INTERFACE_LINK_LIBRARIES ZLIB::ZLIB)
  endif()
  add_library(NIFTI::nifti2 UNKNOWN IMPORTED)
  set_target_properties(NIFTI::nifti2 PROPERTIES
    IMPORTED_LOCATION "${TARVEX_NIFTI2_LIBRARY}"
    INTERFACE_INCLUDE_DIRECTORIES "${TARVEX_NIFTI_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "NIFTI::znz;m")
endif()
if(NOT TARGET libdeflate::libdeflate)
  tarvex_dependency(PkgConfig)
  pkg_check_modules(TARVEX_LIBDEFLATE QUIET IMPORTED_TARGET libdeflate)
  if(NOT TARVEX_LIBDEFLATE_FOUND)
    if(NOT CMAKE_FIND_PACKAGE_NAME)
      message(FATAL_ERROR "libdeflate was not found through pkg-config (libdeflate.pc)")
    endif()
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE
        "libdeflate was not found through pkg-config (libdeflate.pc)")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    return()
  endif()
  add_library(libdeflate::libdeflate INTERFACE IMPORTED)
  set_target_properties(libdeflate::libdeflate PROPERTIES
    INTERFACE_LINK_LIBRARIES PkgConfig::TARVEX_LIBDEFLATE)
endif()
if(NOT TARGET Coin::Coin)
  tarvex_dependency(Coin CONFIG)
endif()
# The volume readers and the scan conversion share work with a second thread.
if(NOT TARGET Threads::Threads)
  set(THREADS_PREFER_PTHREAD_FLAG ON)
  tarvex_dependency(Threads)
endif()
