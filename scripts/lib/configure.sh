# The configuration of build/ that the scripts in scripts/ share: the same flags, so
# running the program and then the tests compiles it once. Source this from the project folder.

configure_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTWAVE_WERROR=ON >/dev/null
}

# build_program: installs what is missing, configures build/ and builds the program alone; sets
# program to the built program's path.
build_program() {
  bash scripts/deps.sh
  configure_build
  cmake --build build -j "$(nproc)" --target glintwave-uninstaller
  program="$PWD/build/src/app/glintwave-uninstaller"
}
