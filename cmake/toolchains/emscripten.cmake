# SPDX-License-Identifier: GPL-3.0-or-later
# WebAssembly through Debian's emscripten (the browser edition, web/).
#   cmake -S . -B build-web -G Ninja -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/emscripten.cmake
# The tests run under Node.js, named here before Emscripten's own toolchain
# file would name it with a threads flag that Node 20 no longer knows. The
# loader that this emscripten writes takes a global fetch() for a browser's
# and fails to read the .wasm file with it; Node 18 and later have one
# unless told not to.
find_program(VIMRA_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VIMRA_NODE};--no-experimental-fetch"
    CACHE STRING "Runs the WebAssembly tests")
set(VIMRA_EMSCRIPTEN_ROOT /usr/share/emscripten CACHE PATH "Emscripten's installation")
include(${VIMRA_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimiser needs Debian's node-acorn, which lies in
# /usr/share/nodejs: Debian's Node.js looks there, a Node.js from elsewhere
# does not.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)

# Find modules for what the host has and emcc may use (Boost's headers).
list(APPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/emscripten-modules)
