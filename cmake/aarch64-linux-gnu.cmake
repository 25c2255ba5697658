# Cross-compiles the tree for 64-bit ARM Linux (aarch64) on a Debian machine with the arm64 architecture added
# (dpkg --add-architecture arm64): the compiler is Debian's g++-aarch64-linux-gnu, the libraries are the :arm64
# packages installed beside the native ones (multiarch, under /usr/lib/aarch64-linux-gnu), and the programs the
# build and ctest run (the packer, the tests) go through qemu-user. scripts/test-arm64 installs all of that.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

# Multiarch: the target's libraries live in the native root, in their own architecture's folders. Programs
# (protoc, javac) are the build machine's own.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE BOTH)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(CMAKE_IGNORE_PREFIX_PATH /usr/lib/x86_64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# The target's programs run under qemu-user; the arm64 dynamic loader and libraries are found in the native root.
find_program(VELORA_QEMU_AARCH64 NAMES qemu-aarch64-static qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${VELORA_QEMU_AARCH64};-L;/")
