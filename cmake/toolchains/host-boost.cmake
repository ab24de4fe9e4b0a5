# SPDX-License-Identifier: GPL-3.0-or-later
# Boost.Math is headers only, the same for every target, and Debian has no
# cross package of it: the cross builds read the build machine's
# (libboost-math-dev) through a directory that holds nothing else, so that no
# other header of the build machine comes before the target's own.
get_property(vimra_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(NOT vimra_in_try_compile)
  set(vimra_host_boost ${CMAKE_BINARY_DIR}/host-boost)
  if(NOT EXISTS ${vimra_host_boost}/boost)
    file(MAKE_DIRECTORY ${vimra_host_boost})
    file(CREATE_LINK /usr/include/boost ${vimra_host_boost}/boost SYMBOLIC)
  endif()
  set(Boost_INCLUDE_DIR ${vimra_host_boost} CACHE PATH "Boost's headers (the build machine's)")
endif()
