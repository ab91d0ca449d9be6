# Libraries beneath our layers, all from Debian's packages (scripts/setup.sh).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(nlohmann_json 3.11 REQUIRED)
find_package(glm REQUIRED)
find_package(OpenSSL REQUIRED)
find_package(CURL REQUIRED)
find_package(ZLIB REQUIRED)
# Debian's .so is built with these flags; the pkg-config target carries them,
# without which its class layouts do not match.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
find_package(CLI11 REQUIRED)
find_package(ZLIB REQUIRED)
# Debian's cpp-httplib is a compiled library whose header must see the same
# feature macros it was built with; its pkg-config target carries them.
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET cpp-httplib)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
pkg_check_modules(PQ REQUIRED IMPORTED_TARGET libpq)
# FFmpeg decodes the cross-promotion videos; only the engine sees it.
pkg_check_modules(AV REQUIRED IMPORTED_TARGET libavformat libavcodec libswscale libavutil)
# Boost.Beast (header-only) serves the project service's HTTP.
find_package(Boost 1.74 REQUIRED)
# Module mode on purpose: Debian's BulletConfig.cmake yields unusable paths.
find_package(Bullet MODULE REQUIRED)

if(SPINTOPS_BUILD_TESTS)
  find_package(GTest REQUIRED)
endif()
if(SPINTOPS_BUILD_BENCH)
  find_package(benchmark REQUIRED)
endif()
