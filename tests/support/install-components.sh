# Shell helpers for the tests that run inside run-sandboxed.sh; meant to be sourced.

# Empties /Library and the home folder $1, then installs all seven components for that home: each a
# folder holding a file and a ".DS_Store", the way the product's installer leaves them. The rest of
# /home stays: the checkout under test may lie there.
install_components() {
  local home=$1 path
  rm -rf /Library/* "$home" 2>/dev/null || true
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

# The script the program composes for all four system-wide components: one removal line each,
# then the prune line of the factory presets' vendor folder.
full_admin_script="/bin/rm -rf '/Library/Audio/Plug-Ins/VST3/Glintwave.vst3'
/bin/rm -rf '/Library/Audio/Plug-Ins/Components/Glintwave.component'
/bin/rm -rf '/Library/Application Support/Avid/Audio/Plug-Ins/Glintwave.aaxplugin'
/bin/rm -rf '/Library/Application Support/[Korvane] Ulmstead/Glintwave'
d='/Library/Application Support/[Korvane] Ulmstead'; [ -d \"\$d\" ] && [ -z \"\$(ls -A \"\$d\" 2>/dev/null | grep -Fvx .DS_Store)\" ] && { /bin/rm -f \"\$d/.DS_Store\"; /bin/rmdir \"\$d\" 2>/dev/null; } ; true"

# Every entry below the folders given, with its kind, size and modification time.
listing() {
  find "$@" -printf '%p %y %s %T@\n' | sort
}

# Every row as the driver prints it ("title<TAB>status<TAB>message"): the four system-wide
# components with the outcome $1, the user's three with the outcome $2.
outcome_lines() {
  printf '%s\n' "VST3 plug-in	$1" "Audio Unit (AU)	$1" "AAX plug-in	$1" "Factory presets	$1" \
    "Settings & license	$2" "User presets	$2" "Audio Unit presets	$2"
}
