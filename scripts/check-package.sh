#!/usr/bin/env bash
# Checks a built belexa_*.deb: its files, its computed dependencies, its desktop entry, and that
# the programs unpacked from it start and report the package's version.
set -euo pipefail
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
scripts/install-deps.sh desktop-file-utils
fail() { echo "Paketprüfung: $*" >&2; exit 1; }

version=$(dpkg-deb -f "$deb" Version)
depends=$(dpkg-deb -f "$deb" Depends)
for library in libqt6core6 libqt6widgets6 libsqlite3-0; do
  grep -q "$library" <<<"$depends" || fail "Abhängigkeit $library fehlt: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
expected=(./usr/bin/belexa ./usr/bin/belexa-cli ./usr/share/applications/belexa.desktop
          ./usr/share/icons/hicolor/scalable/apps/belexa.svg ./usr/share/icons/hicolor/48x48/apps/belexa.png
          ./usr/share/icons/hicolor/256x256/apps/belexa.png ./usr/share/doc/belexa/README.md)
# The default journal layout goes with the package once the project has one.
[ -z "$(git ls-files '*Report_Rechnungsbuch.fr3')" ] || expected+=(./usr/share/belexa/Report_Rechnungsbuch.fr3)
for path in "${expected[@]}"; do
  grep -qxF "$path" <<<"$contents" || fail "$path fehlt im Paket"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/belexa.desktop"
[ "$("$root/usr/bin/belexa-cli" --version)" = "belexa-cli $version" ] || fail "belexa-cli --version nennt nicht $version"
# The window must come up and keep running; timeout's 124 means it was still open after 3 s.
status=0
XDG_CONFIG_HOME="$root/config" QT_QPA_PLATFORM=offscreen timeout 3 "$root/usr/bin/belexa" || status=$?
[ "$status" -eq 124 ] || fail "belexa endete beim Start mit $status"
echo "Paket geprüft: $(basename "$deb") ($version)"
