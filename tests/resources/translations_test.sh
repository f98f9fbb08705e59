#!/usr/bin/env bash
# The translations keep up with the code and with each other:
#   1. lupdate, run over the views, the application shell and the command line as
#      `--target update_translations` runs it, changes none of the committed .ts files (no text
#      was added, changed or dropped without them), and every message of every language is
#      translated;
#   2. the gettext catalogues of the desktop entry and the AppStream metadata hold every text
#      that xgettext finds in the two, all translated, and none that the two no longer have, for
#      each language in LINGUAS: the same four languages as the window's;
#   3. the desktop entry calls the program in each language what the window calls it: its
#      generic name is the window's subtitle, and its name holds that word too.
# Usage: translations_test.sh LUPDATE SOURCE_DIR
set -euo pipefail
lupdate=$1 source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

shopt -s nullglob
files=("$source_dir"/resources/translations/glintwave_*.ts)
[ ${#files[@]} -ge 4 ] || fail "expected the German, Spanish, French and Japanese files"
for ts in "${files[@]}"; do
  name=$(basename "$ts")
  copy="$work/$name"
  cp "$ts" "$copy"
  "$lupdate" -silent -no-obsolete -locations none "$source_dir/src/ui" "$source_dir/src/app" \
    "$source_dir/src/cli" -ts "$copy"
  diff -u "$ts" "$copy" ||
    fail "$name is behind the code: cmake --build build --target update_translations"
  messages=$(grep -c '<message>' "$copy" || true)
  [ "$messages" -gt 0 ] || fail "$name holds no message"
  if grep -n -E 'type="(unfinished|vanished|obsolete)"|<translation/>|<translation></translation>' \
    "$copy"; then
    fail "$name has messages without a translation"
  fi
  echo "$name: $messages messages, all translated"
done

resources=$source_dir/resources
xgettext --from-code=UTF-8 -o "$work/metadata.pot" \
  "$resources"/com.korvaneulmstead.GlintwaveUninstaller.{desktop,metainfo.xml}.in
read -r -a languages <<<"$(tr '\n' ' ' <"$resources/po/LINGUAS")"
[ "$(printf '%s\n' "${languages[@]}" | sort | tr '\n' ' ')" = "de es fr ja " ] ||
  fail "po/LINGUAS names ${languages[*]}, not the window's languages de es fr ja"
for language in "${languages[@]}"; do
  po=$resources/po/$language.po
  msgfmt --check -o /dev/null "$po" || fail "$language.po is not a valid catalogue"
  msgcmp "$po" "$work/metadata.pot" || fail "$language.po lacks a translation of the metadata"
  msgmerge --quiet --no-fuzzy-matching "$po" "$work/metadata.pot" -o "$work/$language.po"
  if [ -n "$(msgattrib --only-obsolete "$work/$language.po")" ]; then
    fail "$language.po holds texts the metadata no longer has"
  fi
done

python3 - "$resources" "${languages[@]}" <<'SAME_WORDS' || fail "the entry and the window differ"
import re, sys, xml.etree.ElementTree as tree

resources, languages = sys.argv[1], sys.argv[2:]


def catalogue(language):
    """The po file's translations, by message."""
    text = open(f"{resources}/po/{language}.po", encoding="utf-8").read()
    pairs = re.findall(r'^msgid ((?:".*"\n)+)msgstr ((?:".*"\n)+)', text, re.M)
    join = lambda lines: "".join(re.findall(r'"(.*)"', lines)).replace('\\"', '"')
    return {join(source): join(translation) for source, translation in pairs}


ok = True
for language in languages:
    window = tree.parse(f"{resources}/translations/glintwave_{language}.ts")
    subtitle = next(m.findtext("translation") for m in window.iter("message")
                    if m.findtext("source") == "Uninstaller")
    entry = catalogue(language)
    generic, name = entry["Uninstaller"], entry["Glintwave Uninstaller"]
    if generic != subtitle or subtitle not in name:
        print(f"{language}: the entry's GenericName \"{generic}\" and Name \"{name}\" do not "
              f"say the window's \"{subtitle}\"")
        ok = False
sys.exit(0 if ok else 1)
SAME_WORDS
[ "$failures" -eq 0 ]
