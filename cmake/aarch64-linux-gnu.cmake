# Cross build for 64-bit ARM Linux (the phones' architecture), used by the race determinism
# check to run the same races the x86-64 race server runs. Libraries come from Debian's arm64
# packages installed beside the amd64 ones (multiarch), and from PITLUNE_AARCH64_SYSROOT for
# packages whose arm64 build cannot be installed beside the amd64 one (unpacked there).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(PITLUNE_AARCH64_SYSROOT "" CACHE PATH "Folder with unpacked arm64 packages (usr/...)")
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu / ${PITLUNE_AARCH64_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built here run under user-mode emulation, finding the arm64 loader and libraries.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/aarch64-linux-gnu)

# pkg-config (used by FindOpenSSL) must see the arm64 packages' files only.
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
