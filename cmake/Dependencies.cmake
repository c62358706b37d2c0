# Every third-party library comes from a Debian package (scripts/install-deps).
find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
find_package(GTest REQUIRED)
find_package(benchmark REQUIRED)
find_package(SQLite3 REQUIRED)
find_package(spdlog REQUIRED)
find_package(nlohmann_json REQUIRED)
find_package(CLI11 CONFIG QUIET)
find_package(Bullet REQUIRED)
find_package(SDL2 REQUIRED)
find_package(OpenGL REQUIRED)
find_package(OpenAL REQUIRED)
find_package(CURL REQUIRED)
find_package(Boost REQUIRED)
pkg_check_modules(ENET REQUIRED IMPORTED_TARGET libenet)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET libsodium)
pkg_check_modules(PQXX REQUIRED IMPORTED_TARGET libpqxx)
pkg_check_modules(IMGUI REQUIRED IMPORTED_TARGET imgui)

# CMake's FindBullet sets plain variables; wrap them in one target.
add_library(rl_bullet INTERFACE)
target_include_directories(rl_bullet SYSTEM INTERFACE ${BULLET_INCLUDE_DIRS})
target_link_libraries(rl_bullet INTERFACE ${BULLET_LIBRARIES})

# CLI11 is header-only; Debian 12 ships no config for every version.
if(NOT TARGET CLI11::CLI11)
  add_library(CLI11::CLI11 INTERFACE IMPORTED)
endif()
