#!/usr/bin/env bash
# Makes the README's pictures in docs/images/ from demo data: the main window with the invoices
# of a month, the closing message of the DATEV export and the preview of the invoice journal. Runs the window under Xvfb and works
# it through the keyboard, as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${SCREENSHOT_DISPLAY:-}" ]; then
  scripts/install-deps.sh imagemagick xdotool
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j"$(nproc)" --target belexa belexa-cli
  # The rest runs inside a virtual screen of its own.
  exec xvfb-run -a -s "-screen 0 1280x800x24" env SCREENSHOT_DISPLAY=1 "$0" "$@"
fi

# A fixed folder, since the export message shows the file paths.
work=/tmp/belexa-bilder
images=$PWD/docs/images
rm -rf "$work"
mkdir -p "$work/datev" "$work/protokoll" "$work/config" "$images"
export XDG_CONFIG_HOME="$work/config" LC_ALL=de_DE.UTF-8
cli=build/cli/belexa-cli
"$cli" make-demo "$work/daten" --invoices 1200 --year 2025 --seed 7 >/dev/null
"$cli" configure --data "$work/daten" --export "$work/datev" --protocol "$work/protokoll" \
  --berater 29098 --mandant 55003 --year 2025 --month 3 --direction A >/dev/null

build/src/belexa &
app=$!
trap 'kill "$app" 2>/dev/null || true' EXIT
window=$(xdotool search --sync --onlyvisible --name "Kalmora - DATEV - Schnittstelle" | head -1)
# There is no window manager to hand the window the keyboard.
xdotool windowfocus --sync "$window"
shoot() { # NAME: the main window and whatever lies over it
  eval "$(xdotool getwindowgeometry --shell "$window")"
  # 256 colours keep the pictures small without a visible change.
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage +dither -colors 256 -strip "PNG8:$images/$1.png"
}
waitForWindows() { # N: until N windows with the main window's caption are shown
  for _ in $(seq 100); do
    [ "$(xdotool search --onlyvisible --name "Kalmora - DATEV - Schnittstelle" | wc -l)" -ge "$1" ] && return
    sleep 0.1
  done
  echo "Fenster nicht erschienen" >&2
  exit 1
}

# "Bearbeiten" > "Rechnungen Öffnen"
xdotool key alt+b r
sleep 2
# A click on the third row takes the focus from the date picker to the grid.
xdotool mousemove --window "$window" 300 90 click 1
sleep 0.5
shoot hauptfenster
# "Bearbeiten" > "DATEV Export": its closing message lies over the window
xdotool key alt+b d
waitForWindows 2
sleep 1
shoot datev-export
xdotool key Return
sleep 1
# "Bearbeiten" > "Rechnungsbuch Drucken": the preview opens in a window of its own. The closed
# message took the keyboard with it.
xdotool windowfocus --sync "$window"
xdotool key alt+b e
preview=$(xdotool search --sync --onlyvisible --name "FormDruckVorschau" | head -1)
sleep 2
eval "$(xdotool getwindowgeometry --shell "$preview")"
import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage +dither -colors 256 -strip "PNG8:$images/rechnungsbuch.png"
xdotool key Escape
ls -l "$images"
