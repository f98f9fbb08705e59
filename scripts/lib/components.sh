# The seven components of the product where the catalog looks for them, and a way to install
# them as the product's installer leaves them. Source this file; only ever use it inside the
# sandbox of tests/support/run-sandboxed.sh, whose /Library and home folder are throwaway.

# require_sandbox: ends the script unless it runs inside that sandbox. The sandbox has no
# session of its own, so it also makes the private runtime folder that Qt asks for.
require_sandbox() {
  if [ "${GLINTWAVE_SANDBOX:-}" != 1 ]; then
    echo "run this through tests/support/run-sandboxed.sh: it fills and empties /Library" >&2
    exit 1
  fi
  XDG_RUNTIME_DIR=$(mktemp -d)
  export XDG_RUNTIME_DIR
}

system_components=(
  "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3"
  "/Library/Audio/Plug-Ins/Components/Glintwave.component"
  "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin"
  "/Library/Application Support/[Korvane] Ulmstead/Glintwave"
)
settings_component="$HOME/Library/Application Support/Korvane Ulmstead/Glintwave"
user_presets_component="$HOME/Documents/[Korvane] Ulmstead/Presets/Glintwave"
au_presets_component="$HOME/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave"

# install_component PATH: a few files, a nested folder and a ".DS_Store".
install_component() {
  mkdir -p "$1/Contents/Resources"
  echo '<plist/>' >"$1/Contents/Info.plist"
  head -c 1024 /dev/zero >"$1/Contents/Resources/data.bin"
  echo finder >"$1/.DS_Store"
}

install_all_components() {
  local path
  for path in "${system_components[@]}" "$settings_component" "$user_presets_component" \
    "$au_presets_component"; do
    install_component "$path"
  done
}
