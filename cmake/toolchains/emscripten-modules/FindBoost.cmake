# SPDX-License-Identifier: GPL-3.0-or-later
# Boost for the WebAssembly build. What the program uses of Boost is
# header-only, but emcc must not see the host's whole /usr/include, whose C
# library headers are not WebAssembly's: it gets a directory that holds only
# a link to Boost's headers, as the imported target Boost::headers.
find_path(VIMRA_BOOST_INCLUDE boost/version.hpp PATHS /usr/include
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH DOC "The host's Boost headers")
if(VIMRA_BOOST_INCLUDE)
  file(STRINGS ${VIMRA_BOOST_INCLUDE}/boost/version.hpp version_line
       REGEX "^#define BOOST_VERSION [0-9]+")
  string(REGEX MATCH "[0-9]+$" version_number "${version_line}")
  math(EXPR major "${version_number} / 100000")
  math(EXPR minor "${version_number} / 100 % 1000")
  math(EXPR patch "${version_number} % 100")
  set(Boost_VERSION "${major}.${minor}.${patch}")
  set(only_boost ${CMAKE_BINARY_DIR}/boost-headers)
  file(MAKE_DIRECTORY ${only_boost})
  file(CREATE_LINK ${VIMRA_BOOST_INCLUDE}/boost ${only_boost}/boost SYMBOLIC)
  if(NOT TARGET Boost::headers)
    add_library(Boost::headers INTERFACE IMPORTED)
    set_target_properties(Boost::headers PROPERTIES INTERFACE_INCLUDE_DIRECTORIES ${only_boost})
  endif()
endif()
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(Boost REQUIRED_VARS VIMRA_BOOST_INCLUDE VERSION_VAR Boost_VERSION)
