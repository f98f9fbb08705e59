# The configuration of build/ that scripts/run.sh and scripts/test.sh share: the same flags, so
# running the program and then the tests compiles it once. Source this from the project folder.

configure_build() {
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLINTWAVE_WERROR=ON >/dev/null
}
