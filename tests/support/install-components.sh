# Shell helpers for the tests that run inside run-sandboxed.sh; meant to be sourced.

# Empties /Library and /home, then installs all seven components for the home folder $1: each a
# folder holding a file and a ".DS_Store", the way the product's installer leaves them.
install_components() {
  local home=$1 path
  rm -rf /Library/* /home/* 2>/dev/null || true
  mkdir -p "$home"
  for path in \
    "/Library/Audio/Plug-Ins/VST3/Glintwave.vst3" \
    "/Library/Audio/Plug-Ins/Components/Glintwave.component" \
    "/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin" \
    "/Library/Application Support/[Korvane] Ulmstead/Glintwave" \
    "$home/Library/Application Support/Korvane Ulmstead/Glintwave" \
    "$home/Documents/[Korvane] Ulmstead/Presets/Glintwave" \
    "$home/Library/Audio/Presets/[Korvane] Ulmstead/Glintwave"; do
    mkdir -p "$path/Contents"
    echo data >"$path/Contents/file"
    echo finder >"$path/.DS_Store"
  done
}

# The privileged script the program composes when all four system components are selected.
# shellcheck disable=SC2034
all_privileged_script="/bin/rm -rf '/Library/Audio/Plug-Ins/VST3/Glintwave.vst3'
/bin/rm -rf '/Library/Audio/Plug-Ins/Components/Glintwave.component'
/bin/rm -rf '/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin'
/bin/rm -rf '/Library/Application Support/[Korvane] Ulmstead/Glintwave'
d='/Library/Application Support/[Korvane] Ulmstead'; [ -d \"\$d\" ] && [ -z \"\$(ls -A \"\$d\" 2>/dev/null | grep -Fvx .DS_Store)\" ] && { /bin/rm -f \"\$d/.DS_Store\"; /bin/rmdir \"\$d\" 2>/dev/null; } ; true"
