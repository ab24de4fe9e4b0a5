# SPDX-License-Identifier: GPL-3.0-or-later
# Debian's clang for x86-64, against the system's libstdc++.
#   cmake -S . -B build-clang -G Ninja --toolchain cmake/toolchains/clang.cmake
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
