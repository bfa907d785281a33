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

# A dependency that is missing stops the toolkit's configuration, or makes
# find_package fail with the text (ending the file that calls this).
macro(tarvex_missing_dependency text)
  if(NOT CMAKE_FIND_PACKAGE_NAME)
    message(FATAL_ERROR "${text}")
  endif()
  set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE "${text}")
  set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
  return()
endmacro()

# tarvex_pkg_config_target(NAME TARGET PREFIX MODULES...): TARGET, an imported
# target over the first of the pkg-config MODULES that is installed.
macro(tarvex_pkg_config_target name target prefix)
  if(NOT TARGET ${target})
    tarvex_dependency(PkgConfig)
    foreach(module ${ARGN})
      if(NOT TARGET PkgConfig::${prefix})
        pkg_check_modules(${prefix} QUIET IMPORTED_TARGET ${module})
      endif()
    endforeach()
    if(NOT TARGET PkgConfig::${prefix})
      tarvex_missing_dependency("${name} was not found through pkg-config (${ARGV3}.pc)")
    endif()
    add_library(${target} INTERFACE IMPORTED)
    set_target_properties(${target} PROPERTIES INTERFACE_LINK_LIBRARIES PkgConfig::${prefix})
  endif()
endmacro()

tarvex_pkg_config_target(HDF5 HDF5::HDF5 TARVEX_HDF5 hdf5 hdf5-serial)
# Voxel arithmetic's expressions (Debian's libmuparser-dev).
tarvex_pkg_config_target(muparser tarvex_muparser TARVEX_MUPARSER muparser)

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
# NIfTI files: nifticlib's NIfTI-2 library (it reads both versions) and
# libdeflate for their gzip compression. Debian's configuration file for
# nifticlib names its libraries outside the folder the package installs them
# in, so the targets are made here from the files themselves.
if(NOT TARGET NIFTI::nifti2)
  find_path(TARVEX_NIFTI_INCLUDE_DIR nifti2_io.h PATH_SUFFIXES nifti)
  find_library(TARVEX_NIFTI2_LIBRARY nifti2)
  find_library(TARVEX_ZNZ_LIBRARY znz)
  if(NOT TARVEX_NIFTI_INCLUDE_DIR OR NOT TARVEX_NIFTI2_LIBRARY OR NOT TARVEX_ZNZ_LIBRARY)
    tarvex_missing_dependency("nifticlib (nifti2_io.h, libnifti2, libznz) was not found")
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
tarvex_pkg_config_target(libdeflate libdeflate::libdeflate TARVEX_LIBDEFLATE libdeflate)
if(NOT TARGET Coin::Coin)
  tarvex_dependency(Coin CONFIG)
endif()
# The volume readers and the scan conversion share work with a second thread.
if(NOT TARGET Threads::Threads)
  set(THREADS_PREFER_PTHREAD_FLAG ON)
  tarvex_dependency(Threads)
endif()
# The GIFTI library (zavmeshio's GIFTI files) ships neither a CMake nor a
# pkg-config file: its header, its library, the NIfTI header it includes and
# the XML parser it and our own scan of a file use are found by hand.
if(NOT TARGET TarvexGifti::giftiio)
  find_path(TARVEX_GIFTI_INCLUDE_DIR gifti_io.h PATH_SUFFIXES gifti)
  find_path(TARVEX_NIFTI1_INCLUDE_DIR nifti1_io.h PATH_SUFFIXES nifti)
  find_library(TARVEX_GIFTI_LIBRARY giftiio)
  if(NOT TARGET EXPAT::EXPAT)
    tarvex_dependency(EXPAT)
  endif()
  if(NOT TARVEX_GIFTI_INCLUDE_DIR OR NOT TARVEX_NIFTI1_INCLUDE_DIR OR NOT TARVEX_GIFTI_LIBRARY)
    set(gifti_missing "the GIFTI library (gifti_io.h, nifti1_io.h and libgiftiio) was not found")
    if(NOT CMAKE_FIND_PACKAGE_NAME)
      message(FATAL_ERROR "${gifti_missing}")
    endif()
    set(${CMAKE_FIND_PACKAGE_NAME}_NOT_FOUND_MESSAGE "${gifti_missing}")
    set(${CMAKE_FIND_PACKAGE_NAME}_FOUND FALSE)
    return()
  endif()
  add_library(TarvexGifti::giftiio INTERFACE IMPORTED)
  set_target_properties(TarvexGifti::giftiio PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TARVEX_GIFTI_INCLUDE_DIR};${TARVEX_NIFTI1_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${TARVEX_GIFTI_LIBRARY};EXPAT::EXPAT;ZLIB::ZLIB")
endif()
# DICOM files, through GDCM (Debian's libgdcm-dev). Its GDCMConfig.cmake also
# imports the programs of the separate tools package and prints a paragraph
# for each one missing, and its targets carry no namespace; so, as for
# nifticlib, one target is made here from the headers and libraries
# themselves (the ones our code calls into directly).
if(NOT TARGET TarvexGdcm::gdcm)
  find_path(TARVEX_GDCM_INCLUDE_DIR gdcmReader.h PATH_SUFFIXES gdcm-3.0)
  set(TARVEX_GDCM_LIBRARIES "")
  foreach(part MSFF IOD DSED DICT Common)
    find_library(TARVEX_GDCM_${part}_LIBRARY gdcm${part})
    if(NOT TARVEX_GDCM_${part}_LIBRARY)
      set(TARVEX_GDCM_INCLUDE_DIR TARVEX_GDCM_INCLUDE_DIR-NOTFOUND)
    endif()
    list(APPEND TARVEX_GDCM_LIBRARIES "${TARVEX_GDCM_${part}_LIBRARY}")
  endforeach()
  if(NOT TARVEX_GDCM_INCLUDE_DIR)
    tarvex_missing_dependency("GDCM (gdcm-3.0/gdcmReader.h, libgdcmMSFF and its parts) was not found")
  endif()
  add_library(TarvexGdcm::gdcm INTERFACE IMPORTED)
  set_target_properties(TarvexGdcm::gdcm PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${TARVEX_GDCM_INCLUDE_DIR}"
    INTERFACE_LINK_LIBRARIES "${TARVEX_GDCM_LIBRARIES}")
endif()
