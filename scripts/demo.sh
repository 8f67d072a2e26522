#!/usr/bin/env bash
# Installs what is missing, builds Belexa, creates demo data, runs the DATEV export on it and
# opens the window on the same data (under Xvfb when there is no display).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)" --target belexa belexa-cli
demo=${DEMO_DIR:-$PWD/demo}
year=${DEMO_YEAR:-2025}
rm -rf "$demo/data"
mkdir -p "$demo/datev" "$demo/protokoll" "$demo/config"
export XDG_CONFIG_HOME="$demo/config"
# Belexa follows the regional settings; the demo shows them as a German office has them.
german=(env "LC_ALL=${BELEXA_LOCALE:-de_DE.UTF-8}")
cli=("${german[@]}" build/cli/belexa-cli)
"${cli[@]}" make-demo "$demo/data" --invoices 400 --year "$year"
"${cli[@]}" configure --data "$demo/data" --export "$demo/datev" --protocol "$demo/protokoll" \
  --berater 29098 --mandant 55003 --datev-format "${DEMO_DATEV_FORMAT:-510}" --year "$year" --month 3 --direction A
"${cli[@]}" export --year "$year" --month 3 --direction A
# The print command reads its layout from the working directory: the demo works in its folder.
root=$PWD
cp layouts/Report_Rechnungsbuch.fr3 "$demo/"
(cd "$demo" && "${german[@]}" "$root/build/cli/belexa-cli" journal --pdf "$demo/Rechnungsbuch.pdf" --year "$year" \
  --direction A)
echo "Demodaten: $demo/data, Export: $demo/datev, Protokoll: $demo/protokoll, Journal: $demo/Rechnungsbuch.pdf"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${CI:-}" ]; then
  cd "$demo" && "${german[@]}" "$root/build/src/belexa"
else
  echo "Kein Bildschirm: das Fenster (build/src/belexa) braucht eine grafische Sitzung."
fi
